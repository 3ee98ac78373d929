// The real Quorvel program, started as an operator starts it, on a virtual X server.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ProgramRun.h"
#include "core/LocalDate.h"
#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"
#include "tools/DatabasePlaces.h"

namespace fs = std::filesystem;
using namespace programtest;

namespace {

// Every file and folder below Root, as relative paths.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> all;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        all.insert(fs::relative(it->path(), root).string());
    return all;
}

std::string DayLog(std::chrono::days back, const std::string& suffix) {
    const std::chrono::year_month_day d{std::chrono::sys_days{LocalToday()} - back};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text + suffix;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        if (x.Display().empty() || !fs::exists("/usr/bin/xdotool")) {
            if (testsupport::InCi()) FAIL() << "Xvfb and xdotool are needed (scripts/deps)";
            GTEST_SKIP() << "no Xvfb or xdotool; run scripts/deps";
        }
        fs::create_directories(program);
        fs::create_directories(home);
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        // A program folder of the test's own, so that the folders the program makes in it are seen.
        for (const char* name : {"Quorvel", "libquorvel_picture_use.so"}) {
            std::error_code ec;
            fs::create_hard_link(testdb::ProgramFolder() + "/" + name, program / name, ec);
            if (ec) fs::copy_file(testdb::ProgramFolder() + "/" + name, program / name);
        }
        fs::copy_file(testdb::ProgramFolder() + "/Language.ini", program / "Language.ini");
    }
    void MakeDatabase() { ASSERT_EQ(testdb::RunInitDb(data().string()).exitCode, 0); }
    fs::path data() const { return home / "Quorvel"; }
    std::map<std::string, std::string> Environment() const {
        return {{"DISPLAY", x.Display()},
                {"QT_QPA_PLATFORM", "xcb"},
                {"XDG_DATA_HOME", home.string()},
                {"XDG_RUNTIME_DIR", runtime.string()}};
    }
    std::unique_ptr<Child> Start(const std::string& log = "log") {
        auto child = std::make_unique<Child>((program / "Quorvel").string(), std::vector<std::string>{}, Environment(),
                                             tmp.file(log));
        EXPECT_TRUE(child->Started());
        return child;
    }
    // The desktop entry's command as the desktop runs it: its words, the first found on PATH,
    // which holds the program folder. Unprivileged, it runs as the user nobody, bound by
    // permission bits, with the test's folders open to it.
    std::unique_ptr<Child> StartDesktopEntry(bool unprivileged = false) {
        std::ifstream entry(QUORVEL_DESKTOP_ENTRY);
        std::string line, command;
        while (std::getline(entry, line))
            if (line.rfind("Exec=", 0) == 0) command = line.substr(5);
        EXPECT_FALSE(command.empty()) << "no Exec line in " << QUORVEL_DESKTOP_ENTRY;
        std::string exe = "/usr/bin/env";
        std::vector<std::string> words;
        if (unprivileged && ::geteuid() == 0) {
            exe = "/usr/bin/setpriv";
            words = {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/env"};
            fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            for (const fs::path& folder : {home, runtime}) OpenTo(folder, 65534);
        }
        std::istringstream split(command);
        for (std::string word; split >> word;) words.push_back(word);
        auto env = Environment();
        env["PATH"] = program.string() + ":/usr/bin:/bin";
        auto child = std::make_unique<Child>(exe, words, env, tmp.file("log"));
        EXPECT_TRUE(child->Started());
        return child;
    }
    // Gives the user every folder of the tree, leaving the files as they are.
    static void OpenTo(const fs::path& tree, uid_t user) {
        if (::chown(tree.c_str(), user, static_cast<gid_t>(-1)) != 0) ADD_FAILURE() << tree;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec) && ::chown(it->path().c_str(), user, static_cast<gid_t>(-1)) != 0)
                ADD_FAILURE() << it->path();
    }
    // The main window of a program with a database: its one visible window, named by the product.
    ::testing::AssertionResult ShowsMainWindow(Child& child) {
        const std::string id = x.WaitWindow(child.pid(), "Quorvel");
        if (id.empty()) return ::testing::AssertionFailure() << "no window; log: " << testsupport::ReadFile(tmp.file("log"));
        if (x.Windows(child.pid()).size() != 1) return ::testing::AssertionFailure() << "more than one window";
        return ::testing::AssertionSuccess();
    }

    // Presses Return on the window until the program has ended: a key that arrives before the
    // dialog has settled its focus is simply pressed again. The exit code, or nothing.
    std::optional<int> CloseWithReturn(Child& child, const std::string& window) { return CloseWith(child, window, "Return"); }
    std::optional<int> CloseWith(Child& child, const std::string& window, const std::string& key) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            x.PressKey(window, key);
            if (const auto code = child.WaitExit(1s)) return code;
        }
        return std::nullopt;
    }

    testsupport::TempDir tmp;
    XServer x;
    fs::path program = tmp.path() / "program";
    fs::path home = tmp.path() / "home";
    fs::path runtime = tmp.path() / "run";
};

TEST_F(Program, SecondStartEndsAtOnceWithoutAWindow) {
    MakeDatabase();
    auto first = Start();
    ASSERT_TRUE(ShowsMainWindow(*first));
    auto second = Start("second.log");
    const auto code = second->WaitExit(60s);
    ASSERT_TRUE(code.has_value()) << "the second program is still running";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(testsupport::ReadFile(tmp.file("second.log")), "");
    EXPECT_TRUE(first->Running());
    EXPECT_EQ(x.Windows(first->pid()).size(), 1u);
}

TEST_F(Program, LockOfAKilledProgramIsTakenOver) {
    MakeDatabase();
    auto first = Start();
    ASSERT_TRUE(ShowsMainWindow(*first));
    first->Signal(SIGKILL);
    ASSERT_TRUE(first->WaitExit(60s).has_value());
    auto again = Start();
    EXPECT_TRUE(ShowsMainWindow(*again));
}

TEST_F(Program, MissingLanguageFileShowsTheFixedMessageAndTouchesNothing) {
    MakeDatabase();
    fs::remove(program / "Language.ini");
    const std::string oldLog = DayLog(std::chrono::days{10}, "PicSave.txt");
    fs::create_directory(data() / "Info");
    ASSERT_TRUE(testsupport::WriteFile((data() / "Info" / oldLog).string(), "log"));
    const auto dataBefore = Tree(home), programBefore = Tree(program);

    auto child = Start();
    const std::string box = x.WaitWindow(child->pid(), "System");
    ASSERT_FALSE(box.empty()) << testsupport::ReadFile(tmp.file("log"));
    EXPECT_EQ(x.Windows(child->pid()).size(), 1u);
    const auto code = CloseWithReturn(*child, box);
    ASSERT_TRUE(code.has_value()) << "still running after the message was closed";
    EXPECT_NE(*code, 0);
    EXPECT_EQ(Tree(home), dataBefore);  // no folder made, no log deleted
    EXPECT_EQ(Tree(program), programBefore);
}

// A language file made to the published key list lacks the keys the program added of its own:
// the program starts all the same.
TEST_F(Program, LanguageFileWithoutTheProgramsOwnKeysStarts) {
    MakeDatabase();
    const std::string file = (program / "Language.ini").string();
    std::string text = testsupport::ReadFile(file);
    for (const char* key : {"F_Device_BhRange", "F_SysParameters_SaveErr", "F_Typeseting_LostPics",
                            "F_Typeseting_SizeOverflow"}) {
        const std::size_t at = text.find(std::string("\n") + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        text.erase(at, text.find('\n', at + 1) - at);
    }
    ASSERT_TRUE(testsupport::WriteFile(file, text));
    auto child = Start();
    EXPECT_TRUE(ShowsMainWindow(*child));  // and no "System" message
}

TEST_F(Program, OldDayLogsArePurgedAtStartUp) {
    MakeDatabase();
    fs::create_directory(data() / "Info");
    // Dates a day away from the limit, so that a midnight during the test changes nothing.
    const std::vector<std::pair<std::string, bool>> files = {
        {DayLog(std::chrono::days{1}, "PicPrint.txt"), true},
        {DayLog(std::chrono::days{4}, "PicSave.txt"), false},
        {DayLog(std::chrono::days{4}, ""), false},
        {DayLog(std::chrono::days{4}, "picsave.txt"), true},
        {"readme.txt", true},
    };
    std::set<std::string> expected;
    for (const auto& [name, stays] : files) {
        ASSERT_TRUE(testsupport::WriteFile((data() / "Info" / name).string(), "log"));
        if (stays) expected.insert(name);
    }
    auto child = Start();
    ASSERT_TRUE(ShowsMainWindow(*child));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(data() / "Info")) left.insert(e.path().filename().string());
    EXPECT_EQ(left, expected);
    for (const char* folder : {"Layout", "DeviceP"}) EXPECT_TRUE(fs::is_directory(data() / folder)) << folder;
    EXPECT_TRUE(fs::is_directory(program / "Icc"));
}

// Without its data folder the program still comes to its main window, whose load then reports
// that the database cannot be reached (the database lives in the data folder) and ends the
// program; no folder is made in the missing data folder's place.
TEST_F(Program, MissingDataFolderStillReachesTheMainWindow) {
    auto child = Start();
    const std::string dialog = x.WaitWindow(child->pid(), "Quorvel");
    ASSERT_FALSE(dialog.empty()) << testsupport::ReadFile(tmp.file("log"));
    EXPECT_EQ(x.Windows(child->pid()).size(), 1u);
    EXPECT_TRUE(child->Running());
    const auto code = CloseWithReturn(*child, dialog);
    ASSERT_TRUE(code.has_value()) << "still running after the error was closed";
    EXPECT_EQ(*code, 1);
    EXPECT_FALSE(fs::exists(data()));
    EXPECT_TRUE(fs::is_directory(program / "Icc"));
}

// The desktop entry starts the program through the launcher beside it, as scripts/run does: on a
// first start the installation helper makes the data folder and the database, and the main window
// opens, as it does for a database there (or a link to one). Anything else at the database's path
// is left exactly as it is: the helper says on the launcher's output what stands there and what to
// do, and the program says the same in its message, which Return or Escape closes, and ends with 1.
TEST_F(Program, TheDesktopEntryMakesTheDatabaseOrSaysWhatStandsAtItsPath) {
    for (const char* name : {"quorvel-start", "quorvel-initdb"}) fs::copy_file(testdb::ProgramFolder() + "/" + name, program / name);
    const fs::path file = data() / "data" / "Quorvel.mdb";
    bool escape = false;
    for (const auto& c : testdb::DatabasePlaceCases()) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::create_directories(file.parent_path());
        const std::string target = c.make(file.string());
        ASSERT_NE(target, "?");
        const std::string before = testdb::PlacePicture(file.string());
        auto child = StartDesktopEntry(c.barred);
        if (std::string(c.what) == "nothing" || !*c.says) {
            ASSERT_TRUE(ShowsMainWindow(*child));
            // The main window, not a message, which has the same name.
            EXPECT_GT(x.Width(x.WaitWindow(child->pid(), "Quorvel")), 600);
            db::Connection made(db::ConnectionSettings{file.string(), mdlMain::DatabasePassword()});
            ASSERT_TRUE(made.Open()) << made.LastError();
            EXPECT_TRUE(made.Query("SELECT count(*) AS n FROM Devices")) << made.LastError();
            continue;
        }
        const std::string message = x.WaitWindow(child->pid(), "Quorvel");
        ASSERT_FALSE(message.empty()) << testsupport::ReadFile(tmp.file("log"));
        EXPECT_LT(x.Width(message), 600);
        const std::string said = "quorvel-initdb: " + testdb::Says(c, file.string(), target, "") + "\n";
        EXPECT_EQ(testsupport::ReadFile(tmp.file("log")).substr(0, said.size()), said);
        escape = !escape;
        const auto code = CloseWith(*child, message, escape ? "Escape" : "Return");
        ASSERT_TRUE(code.has_value()) << "still running after the message was closed";
        EXPECT_EQ(*code, 1);
        EXPECT_EQ(testdb::PlacePicture(file.string()), before);
    }
}

TEST_F(Program, WithoutADisplayEndsWithOneLine) {
    Child child((program / "Quorvel").string(), {},
                {{"DISPLAY", Child::kUnset}, {"WAYLAND_DISPLAY", Child::kUnset}, {"QT_QPA_PLATFORM", Child::kUnset},
                 {"XDG_DATA_HOME", home.string()}, {"XDG_RUNTIME_DIR", runtime.string()}},
                tmp.file("nodisplay.log"));
    const auto code = child.WaitExit(60s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 2);
    const std::string out = testsupport::ReadFile(tmp.file("nodisplay.log"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("DISPLAY"), std::string::npos) << out;
}

}  // namespace
