#include "platform/automation/AutomationObject.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace automation {

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kReleaseGraceMs = 2000;
constexpr int kTerminateGraceMs = 1000;
// Without process descriptors, how often a waiting call looks whether the worker still runs.
constexpr int kProcessPollMs = 200;

std::string ProgramPath(const std::string& folder, const std::string& exeName) {
    if (folder.empty() || folder.back() == '/') return folder + exeName;
    return folder + "/" + exeName;
}

}  // namespace

std::shared_ptr<AutomationObject> AutomationObject::Create(const std::string& programFolder,
                                                           const std::string& exeName, std::string* errInfo) {
    const std::string path = ProgramPath(programFolder, exeName);
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        if (errInfo) *errInfo = "Cannot start " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    UniqueFd mine(sv[0]);
    UniqueFd theirs(sv[1]);
    auto child = ChildProcess::Spawn(path,
                                     {"--automation-fd", std::to_string(ChildProcess::kPassedFd),
                                      "--automation-client", std::to_string(::getpid())},
                                     theirs.Get(), errInfo);
    theirs.Reset();  // only the child may hold the other end, or its end would never be seen
    if (!child) return nullptr;

    std::shared_ptr<AutomationObject> object(new AutomationObject(std::move(*child), Channel(std::move(mine))));
    if (!object->AwaitHello(errInfo, path)) {
        object->released_ = true;
        object->channel_.Close();
        object->child_.Kill();
        return nullptr;
    }
    object->StartWatches();
    // The caller's references are counted apart from those that running calls and
    // dispatches hold: dropping the last of them releases the object like Release(), so
    // no event reaches the handler afterwards, even while a call is still running.
    return std::shared_ptr<AutomationObject>(object.get(), [object](AutomationObject* self) { self->Release(); });
}

AutomationObject::AutomationObject(ChildProcess child, Channel channel)
    : child_(std::move(child)), channel_(std::move(channel)) {}

AutomationObject::~AutomationObject() { DoRelease(); }

void AutomationObject::SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }

bool AutomationObject::AwaitHello(std::string* errInfo, const std::string& path) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    bool ended = false;
    for (;;) {
        Message m;
        const auto r = channel_.TryRead(m);
        if (r == Channel::ReadResult::Message) {
            if (m.kind == MessageKind::Hello) return true;
            if (errInfo) *errInfo = path + " is not an automation server";
            return false;
        }
        if (r == Channel::ReadResult::Closed || ended) {
            if (errInfo) *errInfo = path + " ended before it was ready";
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            if (errInfo) *errInfo = path + " did not get ready";
            return false;
        }
        const int pidfd = child_.PidFd();
        channel_.WaitReadable(pidfd >= 0 ? static_cast<int>(left) : std::min<int>(left, kProcessPollMs), pidfd);
        ended = !child_.IsAlive();  // read once more: it may have written before it ended
    }
}

void AutomationObject::StartWatches() {
    std::weak_ptr<AutomationObject> weak = weak_from_this();
    socketWatch_ = FdWatch::Create(channel_.Fd(), [weak] {
        if (auto self = weak.lock()) self->OnSocketReadable();
    });
    processWatch_ = FdWatch::Create(child_.PidFd(), [weak] {
        if (auto self = weak.lock()) self->OnProcessEnded();
    });
}

void AutomationObject::OnSocketReadable() {
    if (busy_ > 0) {
        // A handler runs a nested event loop: keep the data for the running call or
        // dispatch instead of being woken for it again and again.
        if (socketWatch_) socketWatch_->SetEnabled(false);
        return;
    }
    Pump();
}

void AutomationObject::OnProcessEnded() {
    if (processWatch_) processWatch_->SetEnabled(false);  // stays readable from now on
    child_.IsAlive();  // reaps; the channel's end is read by the socket watch
}

void AutomationObject::LoseChannel() {
    socketWatch_.reset();
    channel_.Close();
    child_.IsAlive();
}

void AutomationObject::Dispatch(const Message& message) {
    if (!handler_ || releasePending_ || released_) return;
    auto handler = handler_;  // the handler may replace itself
    handler(message.name, message.values);
}

std::optional<Values> AutomationObject::Call(const std::string& method, const Values& args) {
    auto self = shared_from_this();  // the handler may drop the owner's reference
    if (released_ || releasePending_ || inCall_ || !channel_.IsOpen()) return std::nullopt;
    ++busy_;
    inCall_ = true;
    const std::uint32_t id = ++lastCallId_;
    std::optional<Values> result;
    if (channel_.Send(Message{MessageKind::Call, id, method, args})) result = AwaitAnswer(id);
    inCall_ = false;
    EndBusy();
    return result;
}

std::optional<Values> AutomationObject::AwaitAnswer(std::uint32_t id) {
    bool ended = false;
    for (;;) {
        Message m;
        switch (channel_.TryRead(m)) {
        case Channel::ReadResult::Message:
            if (m.kind == MessageKind::Event) {
                Dispatch(m);
                continue;
            }
            if (m.kind == MessageKind::Answer && m.id == id) return std::move(m.values);
            if (m.kind == MessageKind::Fault && m.id == id) return std::nullopt;
            LoseChannel();  // the server broke the protocol
            return std::nullopt;
        case Channel::ReadResult::Closed:
            LoseChannel();
            return std::nullopt;
        case Channel::ReadResult::Empty:
            break;
        }
        if (ended) {  // gone without answering, though something still holds its end
            LoseChannel();
            return std::nullopt;
        }
        const int pidfd = child_.PidFd();
        channel_.WaitReadable(pidfd >= 0 ? -1 : kProcessPollMs, pidfd);
        ended = !child_.IsAlive();  // read once more: it may have answered before it ended
    }
}

int AutomationObject::Pump() {
    auto self = shared_from_this();
    if (released_ || busy_ > 0) return 0;
    ++busy_;
    int handed = 0;
    while (!releasePending_) {
        Message m;
        const auto r = channel_.TryRead(m);
        if (r == Channel::ReadResult::Empty) break;
        if (r == Channel::ReadResult::Closed || m.kind != MessageKind::Event) {
            LoseChannel();  // ended, or an answer nobody asked for
            break;
        }
        Dispatch(m);
        ++handed;
    }
    EndBusy();
    return handed;
}

void AutomationObject::EndBusy() {
    if (--busy_ > 0) return;
    if (releasePending_) {
        DoRelease();
        return;
    }
    if (!socketWatch_) return;
    socketWatch_->SetEnabled(true);
    // Events read together with an answer wait in the buffer, where the socket watch
    // cannot see them.
    if (channel_.HasBuffered()) {
        socketWatch_->Post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->Pump();
        });
    }
}

void AutomationObject::Release() {
    if (busy_ > 0) {
        releasePending_ = true;
        return;
    }
    DoRelease();
}

void AutomationObject::DoRelease() {
    if (released_) return;
    released_ = true;
    releasePending_ = false;
    handler_ = nullptr;
    socketWatch_.reset();
    processWatch_.reset();
    channel_.Close();  // the server sees the end of its channel and ends its job
    child_.End(kReleaseGraceMs, kTerminateGraceMs);
}

}  // namespace automation
