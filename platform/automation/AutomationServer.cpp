#include "platform/automation/AutomationServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace automation {

namespace {

constexpr std::string_view kFdOption = "--automation-fd";
constexpr std::string_view kClientOption = "--automation-client";

// The whole text as a number of at least 0; -1 otherwise.
long long ParseNumber(std::string_view text) {
    long long n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && n >= 0 ? n : -1;
}

// The number given as "option N" or "option=N"; -1 when the option is missing or no number.
long long OptionNumber(int argc, const char* const* argv, std::string_view option) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == option) return i + 1 < argc ? ParseNumber(argv[i + 1]) : -1;
        if (arg.size() > option.size() && arg.substr(0, option.size()) == option && arg[option.size()] == '=')
            return ParseNumber(arg.substr(option.size() + 1));
    }
    return -1;
}

}  // namespace

int AutomationServer::FdFromArguments(int argc, const char* const* argv) {
    const long long n = OptionNumber(argc, argv, kFdOption);
    if (n < 0 || n > std::numeric_limits<int>::max()) return -1;
    const int fd = static_cast<int>(n);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    return fd;
}

pid_t AutomationServer::ClientFromArguments(int argc, const char* const* argv) {
    const long long n = OptionNumber(argc, argv, kClientOption);
    return n > 0 && n <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(n) : 0;
}

bool AutomationServer::EndWithClient(int argc, const char* const* argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A client that died before the line above is no longer this process's parent.
    const pid_t client = ClientFromArguments(argc, argv);
    return client == 0 || ::getppid() == client;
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
    // An event is never dropped without a word: one that cannot be sent (too large to frame, or the
    // socket failed) ends the channel, so the client sees its object end.
    Lose();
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
