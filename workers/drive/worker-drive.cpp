// Drives one job of a worker program the way the main program's job queue does: creates the
// worker object, configures it, starts the job and prints the first Progress text; each Output
// event before it goes to the standard error as "Output <identity>", each Notice event as
// "Notice <text>".
//
//   worker-drive Halvisk|Marlosk --db FILE --data-dir DIR --layout ID [--printer NAME]
//                [--note-font F] [--len-unit N] [--hold N] [--work-model N] [--work-disk DIR]
//
// Exit status: 0 when the text is empty (success), 1 for an error text, 2 for a usage error
// or a worker that could not be started or ended without a report. The database password
// comes from the installation's setting and reaches the worker over its channel only.
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "core/AppPath.h"
#include "core/TextTrim.h"
#include "core/mdlMainDb.h"
#include "platform/automation/AutomationObject.h"

using automation::AutomationObject;
using automation::Values;

namespace {

int Usage(const char* why) {
    std::fprintf(stderr,
                 "worker-drive: %s\nusage: worker-drive Halvisk|Marlosk --db FILE --data-dir DIR --layout ID "
                 "[--printer NAME] [--note-font F] [--len-unit N] [--hold N] [--work-model N] [--work-disk DIR]\n",
                 why);
    return 2;
}

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Options {
    std::string worker;
    std::map<std::string, std::string> values;
    std::string Get(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
};

std::optional<Options> Parse(int argc, char** argv, std::string& why) {
    static const char* known[] = {"--db",       "--data-dir", "--layout",     "--printer",  "--note-font",
                                  "--len-unit", "--hold",     "--work-model", "--work-disk"};
    Options o;
    if (argc < 2) return why = "no worker named", std::nullopt;
    o.worker = argv[1];
    if (o.worker != "Halvisk" && o.worker != "Marlosk") return why = "the worker is Halvisk or Marlosk", std::nullopt;
    for (int i = 2; i < argc; i += 2) {
        const std::string key = argv[i];
        if (std::find(std::begin(known), std::end(known), key) == std::end(known) || i + 1 >= argc)
            return why = "unknown or incomplete option " + key, std::nullopt;
        o.values[key] = argv[i + 1];
    }
    for (const char* needed : {"--db", "--data-dir", "--layout"})
        if (!o.values.count(needed)) return why = std::string("missing ") + needed, std::nullopt;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    auto options = Parse(argc, argv, why);
    if (!options) return Usage(why.c_str());
    const Options& o = *options;
    auto layout = Number(o.Get("--layout"));
    auto lenUnit = Number(o.Get("--len-unit", "0"));
    auto hold = Number(o.Get("--hold", "0"));
    auto workModel = Number(o.Get("--work-model", "0"));
    if (!layout || !lenUnit || !hold || !workModel) return Usage("a number is expected");

    QCoreApplication app(argc, argv);
    auto object = AutomationObject::Create(AppPath(), o.worker, &why);
    if (!object) {
        std::fprintf(stderr, "worker-drive: %s\n", why.c_str());
        return 2;
    }
    std::optional<std::string> report;
    object->SetEventHandler([&report](const std::string& name, const Values& values) {
        if ((name == "Output" || name == "Notice") && !report)
            std::fprintf(stderr, "%s %s\n", name.c_str(), automation::GetString(values, 0).value_or("").c_str());
        if (name != "Progress" || report) return;
        report = automation::GetString(values, 0).value_or("");
        QCoreApplication::quit();
    });
    const std::string font = o.Get("--note-font", "Tahoma");
    const std::string dataDir = o.Get("--data-dir");
    if (o.worker == "Marlosk") {
        auto configured = object->Call("Config", {o.Get("--printer"), font, dataDir, o.Get("--work-disk")});
        if (!configured || !automation::GetBool(*configured, 0).value_or(false)) {
            if (!report) report = std::string("Config failed");
        }
    } else {
        object->Call("Config", {font, *workModel, o.Get("--work-disk"), dataDir});
    }
    if (!report) {
        if (!object->Call("SavePic", {*layout, o.Get("--db"), *lenUnit, *hold, mdlMain::DatabasePassword()})) {
            std::fprintf(stderr, "worker-drive: SavePic was refused\n");
            return 2;
        }
        // Watches the worker like the job queue does: a worker that is gone ends the wait.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&object] {
            if (!object->IsProcessAlive()) QCoreApplication::exit(2);
        });
        watch.start(200);
        if (QCoreApplication::exec() != 0 && !report) {
            std::fprintf(stderr, "worker-drive: the worker ended without a report\n");
            return 2;
        }
    }
    object->Release();
    std::printf("%s\n", report->c_str());
    return TrimBlanks(*report).empty() ? 0 : 1;
}
