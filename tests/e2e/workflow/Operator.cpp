/*
 * Sets up and drives one end-to-end test of the program as an operator would. SetUp makes the
 * test's folders, a Desktop, a printer queue and the database through the installation helper. A
 * test then calls StartProgram, finds windows with Window, sends input with Do or Press, reads
 * results with Rows or WaitRows, and ends with CloseProgram. TearDown saves a screenshot and the
 * program log on failure and kills a program still running.
 */
#include "Operator.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// Fails the test in CI, where every service is part of the setup; skips it elsewhere.
#define E2E_REQUIRE(ok, why)                                               \
    do {                                                                   \
        if (!(ok)) {                                                       \
            if (testsupport::InCi()) FAIL() << (why);                      \
            GTEST_SKIP() << (why);                                         \
        }                                                                  \
    } while (0)

}  // namespace

void Operator::SetUp() {
    for (const std::string& folder : {home, dataHome, runtime, photos, output}) fs::create_directories(folder);
    ::chmod(runtime.c_str(), 0700);
    fs::create_directories(home + "/cups");
    shots = (fs::path(testdb::ProgramFolder()).parent_path() / "e2e").string();
    fs::create_directories(shots);
    // Removing the old shot keeps a stale one from being taken for this run's failure.
    fs::remove(shots + "/failure.png");  // from an earlier run

    desktop = std::make_unique<Desktop>(home);
    // Both branches of E2E_REQUIRE return from SetUp, so the test body does not run.
    E2E_REQUIRE(desktop->Ready(), desktop->Problem());
    E2E_REQUIRE(cupstest::PdfQueueReady(), "CUPS with the queue QuorvelPDF is needed (run scripts/start-cups)");
    ASSERT_TRUE(queue.ok()) << "cannot add the queue " << queue.name();

    // As scripts/run does on a first start: the installation helper makes the database in the
    // data folder the XDG folders give.
    testsupport::ScopedEnv h("HOME", home), d("XDG_DATA_HOME", dataHome);
    // The helper inherits the HOME and XDG_DATA_HOME values set just above, and so writes the
    // database under dataHome.
    const auto made = testdb::RunProgram(testdb::ProgramFolder() + "/quorvel-initdb", {});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(fs::exists(dataHome + "/Quorvel/data/Quorvel.mdb"));
}

void Operator::TearDown() {
    // A screenshot needs a working display; on a SetUp skip the desktop may not be ready.
    if (HasFailure() && desktop && desktop->Ready()) {
        Shot("failure");
        std::cerr << "Screen at the failure: " << shots << "/failure.png\nProgram log:\n" << ProgramLog() << "\n";
    }
    program_.reset();  // a program still running is killed
}

void Operator::StartProgram() {
    // Each start gets its own numbered log, so a restart does not overwrite the last one.
    // ProgramLog reads the latest.
    const std::string log = tmp.file("program" + std::to_string(++starts_) + ".log");
    program_ = std::make_unique<programtest::Child>(testdb::ProgramFolder() + "/Quorvel", std::vector<std::string>{},
                                                    std::map<std::string, std::string>{
                                                        {"DISPLAY", desktop->Display()},
                                                        {"QT_QPA_PLATFORM", "xcb"},
                                                        {"HOME", home},
                                                        {"XDG_DATA_HOME", dataHome},
                                                        {"XDG_CONFIG_HOME", home + "/.config"},
                                                        {"XDG_CACHE_HOME", home + "/.cache"},
                                                        {"XDG_RUNTIME_DIR", runtime},
                                                        // Printer defaults the program sets stay in the test's folder.
                                                        {"CUPS_SERVERROOT", home + "/cups"},
                                                    },
                                                    log);
    ASSERT_TRUE(program_->Started());
}

void Operator::CloseProgram() {
    // The program must end by itself within 120 s with exit code 0. mainWindow is cleared so a
    // later start must look the window up again.
    ASSERT_NO_FATAL_FAILURE(Do(mainWindow, {Key{"alt+F4"}}));
    const auto code = program_->WaitExit(120s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 0);
    mainWindow.clear();
}

// Polls the windows of the running program for an exact title, skipping ids in others, so a second
// window with the same title can be found. After limit it records a failure and returns an empty
// id, which Do rejects.
std::string Operator::Window(const std::string& title, const std::vector<std::string>& others,
                             std::chrono::seconds limit) {
    std::string found;
    const auto shown = [&] {
        for (const auto& [id, name] : desktop->Windows(Pid()))
            if (name == title && std::find(others.begin(), others.end(), id) == others.end()) {
                found = id;
                return true;
            }
        return false;
    };
    if (!PollUntil(shown, limit)) ADD_FAILURE() << "no window \"" << title << "\"";
    return found;
}

void Operator::Do(const std::string& window, const std::vector<Input>& inputs) {
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(desktop->Activate(window)) << "the window does not take the focus";
    Press(inputs);
}

void Operator::Press(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        if (const Key* key = std::get_if<Key>(&input)) {
            // A Key with times n sends its chord n times in one xdotool call.
            ASSERT_TRUE(desktop->KeysToFocus(std::vector<std::string>(key->times, key->chord))) << key->chord;
        } else {
            ASSERT_TRUE(desktop->TypeToFocus(std::get<Text>(input).text)) << std::get<Text>(input).text;
        }
    }
}

// A failed screenshot is recorded but does not stop the test.
void Operator::Shot(const std::string& name, const std::string& window) {
    EXPECT_TRUE(desktop->Screenshot(shots + "/" + name + ".png", window)) << name;
}

// Opens a new connection on each call. On a failure it records it and returns an empty set.
db::RecordSet Operator::Rows(const std::string& sql) {
    db::Connection c(db::ConnectionSettings{dataHome + "/Quorvel/data/Quorvel.mdb", mdlMain::DatabasePassword()});
    if (!c.Open()) {
        ADD_FAILURE() << "cannot open the database: " << c.LastError();
        return {};
    }
    auto rows = c.Query(sql);
    if (!rows) ADD_FAILURE() << sql << ": " << c.LastError();
    return rows ? std::move(*rows) : db::RecordSet{};
}

db::RecordSet Operator::WaitRows(const std::string& sql, const std::function<bool(const db::RecordSet&)>& check,
                                 std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    db::RecordSet rows = Rows(sql);
    // Checks once before waiting, then every 200 ms. The last rows are returned even if check
    // never held, so the caller must test them again.
    while (!check(rows) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(200ms);
        rows = Rows(sql);
    }
    return rows;
}

std::string Operator::ProgramLog() const {
    return testsupport::ReadFile(tmp.file("program" + std::to_string(starts_) + ".log"));
}

}  // namespace e2e
