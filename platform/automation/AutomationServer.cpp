#include "platform/automation/AutomationServer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace automation {

namespace {

constexpr std::string_view kFdOption = "--automation-fd";

int ParseFd(std::string_view text) {
    int fd = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (ec != std::errc() || end != text.data() + text.size() || fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    return fd;
}

}  // namespace

int AutomationServer::FdFromArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == kFdOption) return i + 1 < argc ? ParseFd(argv[i + 1]) : -1;
        if (arg.size() > kFdOption.size() && arg.substr(0, kFdOption.size()) == kFdOption &&
            arg[kFdOption.size()] == '=')
            return ParseFd(arg.substr(kFdOption.size() + 1));
    }
    return -1;
}

std::unique_ptr<AutomationServer> AutomationServer::FromArguments(int argc, const char* const* argv) {
    const int fd = FdFromArguments(argc, argv);
    if (fd < 0) return nullptr;
    return std::make_unique<AutomationServer>(fd);
}

AutomationServer::AutomationServer(int fd) : channel_(UniqueFd(fd)) {}

AutomationServer::~AutomationServer() {
    watch_.reset();
    channel_.Close();
}

void AutomationServer::AddMethod(const std::string& name, Method method) { methods_[name] = std::move(method); }

void AutomationServer::SetClosedHandler(std::function<void()> handler) { closedHandler_ = std::move(handler); }

bool AutomationServer::Start() {
    if (started_) return channel_.IsOpen();
    watch_ = FdWatch::Create(channel_.Fd(), [this] { OnReadable(); });
    if (!watch_) return false;
    started_ = true;
    if (!channel_.Send(Message{MessageKind::Hello, 0, {}, {}})) {
        Lose();
        return false;
    }
    return true;
}

bool AutomationServer::RaiseEvent(const std::string& name, const Values& values) {
    if (!started_ || !channel_.IsOpen()) return false;
    if (channel_.Send(Message{MessageKind::Event, 0, name, values})) return true;
    if (!channel_.IsOpen()) Lose();
    return false;
}

void AutomationServer::OnReadable() {
    if (inCall_) return;  // a method runs a nested event loop; its call is answered first
    for (;;) {
        Message m;
        const auto r = channel_.TryRead(m);
        if (r == Channel::ReadResult::Empty) return;
        if (r == Channel::ReadResult::Closed || m.kind != MessageKind::Call) {
            Lose();
            return;
        }
        HandleCall(m);
        if (!channel_.IsOpen()) {
            Lose();
            return;
        }
    }
}

void AutomationServer::HandleCall(const Message& call) {
    std::optional<Values> result;
    const auto it = methods_.find(call.name);
    if (it != methods_.end()) {
        watch_->SetEnabled(false);
        inCall_ = true;
        auto method = it->second;  // the method may re-register itself
        result = method(call.values);
        inCall_ = false;
        if (!channel_.IsOpen()) return;
        watch_->SetEnabled(true);
    }
    // An answer too large to send still ends the call, as a fault.
    if (result && channel_.Send(Message{MessageKind::Answer, call.id, {}, std::move(*result)})) return;
    if (channel_.IsOpen()) channel_.Send(Message{MessageKind::Fault, call.id, {}, {}});
}

void AutomationServer::Lose() {
    if (watch_) watch_->SetEnabled(false);
    channel_.Close();
    if (closedTold_) return;
    closedTold_ = true;
    if (auto handler = closedHandler_) handler();
}

}  // namespace automation
