// Worker program for the automation tests: methods that let a test drive every road of
// the server side (answers, events inside and outside calls, release, misbehaviour).
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/automation/AutomationServer.h"

using automation::AutomationServer;
using automation::GetInt;
using automation::GetString;
using automation::Values;

namespace {

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Behaviour {
    std::string marker;        // written when the channel closes
    bool ignoreClose = false;  // keep running after the channel closed
};

void AddMethods(AutomationServer& server, Behaviour& behaviour) {
    server.AddMethod("Echo", [](const Values& args) { return std::optional<Values>(args); });
    // Refuses the printer "missing" like the print worker: the event goes out during the call.
    // "output-then-end" answers, then tells of an output and ends at once, as a worker killed
    // right after its word.
    server.AddMethod("Config", [&server](const Values& args) -> std::optional<Values> {
        auto printer = GetString(args, 0);
        if (!printer) return std::nullopt;
        if (*printer == "output-then-end") {
            QTimer::singleShot(50, [&server] {
                server.RaiseEvent("Output", {std::string("i1:2:3.4:5.6")});
                ::_exit(0);
            });
            return Values{true};
        }
        if (*printer != "missing") return Values{true};
        server.RaiseEvent("Progress", {std::string("Print Config  Err!")});
        return Values{false};
    });
    server.AddMethod("RaiseNow", [&server](const Values& args) -> std::optional<Values> {
        const int count = GetInt(args, 0).value_or(0);
        const std::string text = GetString(args, 1).value_or("");
        for (int i = 0; i < count; ++i) server.RaiseEvent("Progress", {text + std::to_string(i)});
        return Values{count};
    });
    // Raises count events, one every ms milliseconds, after the call has been answered.
    server.AddMethod("RaiseLater", [&server](const Values& args) -> std::optional<Values> {
        const int ms = GetInt(args, 0).value_or(0);
        const std::string text = GetString(args, 1).value_or("");
        const int count = GetInt(args, 2).value_or(1);
        for (int i = 0; i < count; ++i)
            QTimer::singleShot(ms * (i + 1), [&server, text, i] {
                server.RaiseEvent("Progress", {text + std::to_string(i)});
            });
        return Values{};
    });
    // An event of that many bytes, which the channel may not carry.
    server.AddMethod("RaiseLarge", [&server](const Values& args) -> std::optional<Values> {
        server.RaiseEvent("Progress", {std::string(std::size_t(GetInt(args, 0).value_or(0)), 'x')});
        return Values{};
    });
    server.AddMethod("Pid", [](const Values&) { return std::optional<Values>(Values{int(::getpid())}); });
    server.AddMethod("FdTarget", [](const Values& args) -> std::optional<Values> {
        std::error_code ec;
        auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(GetInt(args, 0).value_or(-1)), ec);
        return Values{ec ? std::string() : target.string()};
    });
    server.AddMethod("SecretVisible", [](const Values& args) -> std::optional<Values> {
        const std::string secret = GetString(args, 0).value_or("");
        const bool seen = ReadAll("/proc/self/cmdline").find(secret) != std::string::npos ||
                          ReadAll("/proc/self/environ").find(secret) != std::string::npos;
        return Values{seen};
    });
    server.AddMethod("SetMarker", [&behaviour](const Values& args) -> std::optional<Values> {
        behaviour.marker = GetString(args, 0).value_or("");
        return Values{};
    });
    server.AddMethod("IgnoreClose", [&behaviour](const Values& args) -> std::optional<Values> {
        behaviour.ignoreClose = true;
        if (automation::GetBool(args, 0).value_or(false)) ::signal(SIGTERM, SIG_IGN);
        return Values{};
    });
    server.AddMethod("Hang", [](const Values&) -> std::optional<Values> {
        for (;;) ::pause();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (!AutomationServer::EndWithClient(argc, argv)) return 3;
    auto server = AutomationServer::FromArguments(argc, argv);
    if (!server) return 2;
    QCoreApplication app(argc, argv);
    Behaviour behaviour;
    AddMethods(*server, behaviour);
    server->SetClosedHandler([&behaviour] {
        if (!behaviour.marker.empty()) std::ofstream(behaviour.marker) << "closed";
        if (!behaviour.ignoreClose) QCoreApplication::quit();
    });
    if (!server->Start()) return 3;
    return app.exec();
}
