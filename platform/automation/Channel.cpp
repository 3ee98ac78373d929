/*
 * Wraps a connected stream socket that carries framed messages. The constructor makes the
 * descriptor non-blocking and close-on-exec. Send encodes a message with EncodeFrame and loops
 * until every byte is written, waiting in poll whenever the socket is full. TryRead first drains
 * frames the FrameReader already holds and only then pulls one chunk from the socket, so messages
 * that arrived before a close or a malformed frame are still handed out. readDone_ and sendFailed_
 * record the end of each direction separately, and Close sets both.
 */
#include "platform/automation/Channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace automation {

namespace {

// Blocks without a timeout until the socket has room. EINTR retries, and POLLERR or POLLNVAL count
// as failure, so Send gives up instead of spinning.
bool WaitWritable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        int r = ::poll(&p, 1, -1);
        if (r > 0) return (p.revents & (POLLERR | POLLNVAL)) == 0;
        if (r < 0 && errno != EINTR) return false;
    }
}

}  // namespace

Channel::Channel(UniqueFd fd) : fd_(std::move(fd)) {
    if (!fd_.Valid()) return;
    int flags = ::fcntl(fd_.Get(), F_GETFL);
    // If the socket cannot be made non-blocking, both directions are marked finished, so IsOpen is
    // false and TryRead reports Closed at once.
    if (flags < 0 || ::fcntl(fd_.Get(), F_SETFL, flags | O_NONBLOCK) < 0) readDone_ = sendFailed_ = true;
    ::fcntl(fd_.Get(), F_SETFD, FD_CLOEXEC);
}

bool Channel::Send(const Message& message) {
    if (!IsOpen()) return false;
    auto frame = EncodeFrame(message);
    // A message that cannot be framed leaves sendFailed_ untouched, so the channel stays open.
    if (!frame) return false;
    std::size_t sent = 0;
    while (sent < frame->size()) {
        // MSG_NOSIGNAL: a vanished peer gives EPIPE instead of killing this process.
        ssize_t n = ::send(fd_.Get(), frame->data() + sent, frame->size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A full send buffer waits here; the loop then resends from offset sent.
            if (!WaitWritable(fd_.Get())) {
                sendFailed_ = true;
                return false;
            }
        } else {
            // A zero return or any other errno, such as EPIPE, ends sending only; reading can go
            // on.
            sendFailed_ = true;
            return false;
        }
    }
    return true;
}

// Reads what the socket holds now. False once the peer closed or the socket failed.
bool Channel::FillFromSocket() {
    char chunk[4096];
    for (;;) {
        ssize_t n = ::recv(fd_.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            reader_.Append(chunk, static_cast<std::size_t>(n));
            // Returns after one chunk so TryRead can try to decode before reading more.
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        // EAGAIN means nothing is there yet, which is not an end; any other error is.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

Channel::ReadResult Channel::TryRead(Message& out) {
    if (!fd_.Valid() || readDone_) return ReadResult::Closed;
    for (;;) {
        switch (reader_.Next(out)) {
        case FrameReader::Status::Message:
            return ReadResult::Message;
        case FrameReader::Status::Malformed:
            readDone_ = true;
            return ReadResult::Closed;
        case FrameReader::Status::NeedMore:
            break;
        }
        // Comparing the buffered size before and after tells an empty socket apart from newly
        // arrived data.
        const std::size_t before = reader_.Buffered();
        if (!FillFromSocket()) {
            readDone_ = true;
            return ReadResult::Closed;
        }
        if (reader_.Buffered() == before) return ReadResult::Empty;
    }
}

bool Channel::WaitReadable(int timeoutMs, int extraFd) const {
    // Without a descriptor this reports readable, so the caller's TryRead sees Closed at once.
    if (!fd_.Valid()) return true;
    pollfd p[2] = {{fd_.Get(), POLLIN, 0}, {extraFd, POLLIN, 0}};
    // With extraFd < 0, only the first entry is passed to poll.
    const nfds_t count = extraFd >= 0 ? 2 : 1;
    for (;;) {
        int r = ::poll(p, count, timeoutMs);
        if (r >= 0) return r > 0;
        if (errno != EINTR) return true;  // let the caller's read find the failure
    }
}

void Channel::Close() {
    fd_.Reset();
    readDone_ = sendFailed_ = true;
}

}  // namespace automation
