/*
 * Turns a worker process into one automation object. Run checks the client link, prepares a
 * screenless font setup, builds the server from the command line and starts the imaging service.
 * Serve then makes the print or save object and runs the Qt event loop. Each remote method
 * converts the untyped argument list into checked values, and a missing, mistyped or out-of-range
 * argument or a wrong count makes the call fail (nullopt). Progress, Output and Notice from the
 * object become server events, and closing the channel ends the object before the loop quits.
 */
#include "workers/WorkerServer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "core/AppPath.h"
#include "core/mdlGdip.h"
#include "core/mdlMainDb.h"
#include "platform/automation/AutomationServer.h"
#include "workers/clsPicPrint.h"
#include "workers/clsPicSave.h"

using automation::AutomationServer;
using automation::GetInt;
using automation::GetString;
using automation::Values;

namespace WorkerServer {
namespace {

// Looked for beside the program (AppPath) and used only when it exists and FONTCONFIG_FILE is not
// already set.
constexpr const char* kFontConfig = "Quorvel-fonts.conf";

// The note fonts resolve through the program's own font configuration (which includes the
// system's), and the worker draws without a screen.
void PrepareEnvironment() {
    // A QT_QPA_PLATFORM the parent set is kept; only an unset or empty one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) {
        const std::string file = AppPath() + "/" + kFontConfig;
        std::error_code ec;
        // The error_code overload keeps an unreadable path from throwing, and such a file counts
        // as absent.
        if (std::filesystem::is_regular_file(file, ec)) qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(file));
    }
}

// Accepts argument i only inside -32768..32767, so 40000 fails the whole call instead of wrapping
// to a negative value.
std::optional<int16_t> GetInt16(const Values& args, std::size_t i) {
    auto v = GetInt(args, i);
    if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max()) return std::nullopt;
    return static_cast<int16_t>(*v);
}

struct JobArgs {
    int32_t id;
    std::string dbFile;
    int16_t lenUnit, hold;
    std::string password;
};

// Four arguments are required, and a fifth (the password) is optional; six or more fail. With
// four, the installation's password from mdlMain is used.
std::optional<JobArgs> SavePicArgs(const Values& args) {
    auto id = GetInt(args, 0);
    auto file = GetString(args, 1);
    auto unit = GetInt16(args, 2);
    auto hold = GetInt16(args, 3);
    if (!id || !file || !unit || !hold || args.size() > 5) return std::nullopt;
    std::string password;
    if (args.size() == 5) {
        auto given = GetString(args, 4);
        if (!given) return std::nullopt;
        password = *given;
    } else {
        password = mdlMain::DatabasePassword();
    }
    return JobArgs{*id, *file, *unit, *hold, std::move(password)};
}

template <typename Object>
void AddSavePic(AutomationServer& server, Object& object) {
    // The object is captured by reference; it lives in Serve's frame until exec returns. An empty
    // Values means success with no result.
    server.AddMethod("SavePic", [&object](const Values& args) -> std::optional<Values> {
        auto a = SavePicArgs(args);
        if (!a) return std::nullopt;
        object.SavePic(a->id, a->dbFile, a->lenUnit, a->hold, a->password);
        return Values{};
    });
}

void AddMethods(AutomationServer& server, clsPicSave& object) {
    server.AddMethod("Config", [&object](const Values& args) -> std::optional<Values> {
        auto font = GetString(args, 0);
        auto model = GetInt16(args, 1);
        auto disk = GetString(args, 2);
        auto data = GetString(args, 3);
        if (!font || !model || !disk || !data || args.size() != 4) return std::nullopt;
        object.Config(*font, *model, *disk, *data);
        return Values{};
    });
    AddSavePic(server, object);
}

void AddMethods(AutomationServer& server, clsPicPrint& object) {
    server.AddMethod("Config", [&object](const Values& args) -> std::optional<Values> {
        auto printer = GetString(args, 0);
        auto font = GetString(args, 1);
        auto data = GetString(args, 2);
        // Starts as "" so the three-argument form passes the !disk test; with four, a non-string
        // fourth argument fails the call.
        std::optional<std::string> disk = std::string();
        if (args.size() == 4) disk = GetString(args, 3);
        if (!printer || !font || !data || !disk || args.size() < 3 || args.size() > 4) return std::nullopt;
        return Values{object.Config(*printer, *font, *data, *disk)};
    });
    AddSavePic(server, object);
}

template <typename Object>
int Serve(AutomationServer& server) {
    auto progress = [&server](const std::string& errInfo) { server.RaiseEvent("Progress", {errInfo}); };
    auto output = [&server](const std::string& identity) { server.RaiseEvent("Output", {identity}); };
    auto notice = [&server](const std::string& text) { server.RaiseEvent("Notice", {text}); };
    Object object(progress, output, notice);
    AddMethods(server, object);
    // Closing the channel ends the object first, then quits the loop so that exec returns.
    server.SetClosedHandler([&object] {
        object.End();
        QCoreApplication::quit();
    });
    // Each start-up failure after the argument check exits with 3.
    if (!server.Start()) return 3;
    return QCoreApplication::exec();
}

}  // namespace

int Run(int argc, char** argv, Worker worker) {
    // A job of a program that has ended is not finished: its sheet is not written, its page
    // not sent (the layout's state at the next start is then the truth).
    if (!AutomationServer::EndWithClient(argc, argv)) return 3;
    PrepareEnvironment();
    auto server = AutomationServer::FromArguments(argc, argv);
    if (!server) {
        std::fprintf(stderr, "%s is started by the main program only.\n", worker == Worker::Print ? "Marlosk" : "Halvisk");
        return 2;
    }
    // Made after PrepareEnvironment, so that the application reads the platform and font settings
    // put in place above.
    QGuiApplication app(argc, argv);
    // Without the imaging service the object cannot be made: end at once, without an event.
    if (!mdlGdip::StartGdiPlus()) return 3;
    return worker == Worker::Print ? Serve<clsPicPrint>(*server) : Serve<clsPicSave>(*server);
}

}  // namespace WorkerServer
