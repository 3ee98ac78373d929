#pragma once
#include "platform/automation/FrameReader.h"
#include "platform/automation/Message.h"
#include "platform/automation/UniqueFd.h"

namespace automation {

// One end of a connected stream socket carrying framed messages. The socket is made
// non-blocking; Send waits for room itself. Nothing here logs what a message holds.
class Channel {
public:
    enum class ReadResult { Message, Empty, Closed };

    Channel() = default;
    explicit Channel(UniqueFd fd);

    // Open while both directions work.
    bool IsOpen() const { return fd_.Valid() && !readDone_ && !sendFailed_; }
    int Fd() const { return fd_.Get(); }

    // Writes the whole frame. False when the message cannot be framed (the channel stays
    // usable) or the peer is gone or the socket failed (the channel is then no longer open,
    // but what the peer sent before it went can still be read).
    bool Send(const Message& message);
    // The next message already received or readable now, without blocking. Closed when the
    // peer has closed its end, the socket failed or the peer sent a malformed frame; the
    // messages received before that are still handed out first.
    ReadResult TryRead(Message& out);
    // True when a complete message (or a malformed frame) is already buffered.
    bool HasBuffered() const { return reader_.HasFrame(); }
    // Waits until the socket (or extraFd, when >= 0) is readable; timeoutMs < 0 waits without limit.
    // Returns false on timeout.
    bool WaitReadable(int timeoutMs, int extraFd = -1) const;
    // Closes the descriptor. Callers stop any watch on Fd() first.
    void Close();

private:
    bool FillFromSocket();

    UniqueFd fd_;
    FrameReader reader_;
    bool readDone_ = false;
    bool sendFailed_ = false;
};

}  // namespace automation
