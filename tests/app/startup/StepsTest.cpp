// The start-up's own steps: old day logs, the data folders and the display check.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/DisplayCheck.h"
#include "app/mdlMainStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Collects the entry names directly inside folder, one level deep. The error_code overloads keep a
// missing or unreadable folder from throwing: the loop stops at the first error and whatever was
// gathered so far is returned. A folder that does not exist therefore gives an empty set, which
// the data-folder test relies on.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// Each test gets a fresh temporary folder holding an empty Info folder. Run passes a fixed date,
// so what counts as old never depends on the clock.
class Purge : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(info()); }
    fs::path info() const { return tmp.path() / "Info"; }
    void Make(const std::string& name) { ASSERT_TRUE(testsupport::WriteFile((info() / name).string(), "log")); }
    // The folder is passed as its path with a trailing "/" appended.
    void Run(year_month_day today) { mdlMain::PurgeOldWorkerLogs(info().string() + "/", today); }

    testsupport::TempDir tmp;
};

// Today 2010-10-20: the logs of today and the two days before stay; older dates go, also a file
// whose whole name is a date; a remainder that is not a date stays.
TEST_F(Purge, LogsMoreThanTwoDaysOldGo) {
    // Each file name is paired with whether it should survive the purge. With today 2010-10-20,
    // the cut falls between the 18th, two days back, which stays, and the 17th, three days back,
    // which goes.
    const std::vector<std::pair<std::string, bool>> files = {
        {"2010-10-18PicPrint.txt", true},
        {"2010-10-17PicSave.txt", false},
        {"2010-10-17", false},
        {"readme.txt", true},
        {"2010-10-17picsave.txt", true},  // the suffix is removed only in its own letter case
        {"2010-10-20PicSave.txt", true},
        {"2010-10-19PicPrint.txt", true},
        {"2010-10-17PicPrint.txtPicSave.txt", false},
        {"2009-12-31PicSave.txt", false},
        {"2010-02-30PicSave.txt", true},  // no such day
        {"2010-10-7PicSave.txt", true},
        {"+010-10-07PicSave.txt", true},
    };
    // Every file is made before the single run, so one purge meets all the cases together.
    for (const auto& [name, stays] : files) Make(name);
    Run(2010y / 10 / 20);
    std::set<std::string> expected;
    for (const auto& [name, stays] : files)
        if (stays) expected.insert(name);
    // Comparing the whole set catches both a wrong deletion and a leftover file.
    EXPECT_EQ(Names(info()), expected);
}

// Two old logs and a folder with an old date as its name go in. Only the first log is made
// read-only, and the test expects just the second log to go.
TEST_F(Purge, WriteProtectedLogsAndFoldersStay) {
    Make("2010-10-01PicSave.txt");
    Make("2010-10-02PicSave.txt");
    fs::create_directory(info() / "2010-10-03");
    ::chmod((info() / "2010-10-01PicSave.txt").c_str(), 0444);
    Run(2010y / 10 / 20);
    EXPECT_EQ(Names(info()), (std::set<std::string>{"2010-10-01PicSave.txt", "2010-10-03"}));
}

// With Info removed, the purge must return normally and must not create the folder again.
TEST_F(Purge, MissingFolderIsPassedOver) {
    fs::remove(info());
    Run(2010y / 10 / 20);
    EXPECT_FALSE(fs::exists(info()));
}

// With the data folder present, exactly DeviceP, Info and Layout appear, one level each. With it
// absent, nothing is made there and Names reports an empty set. In both cases the program folder
// gets Icc.
TEST(EnsureDataFolders, OneLevelEachAndNothingForAMissingDataFolder) {
    struct Case {
        bool dataExists;
        std::set<std::string> dataFolders;
    };
    const Case cases[] = {{true, {"DeviceP", "Info", "Layout"}}, {false, {}}};
    for (const Case& c : cases) {
        testsupport::TempDir tmp;
        const fs::path data = tmp.path() / "Quorvel", program = tmp.path() / "program";
        fs::create_directory(program);
        if (c.dataExists) {
            fs::create_directory(data);
            // An existing Info holding a file checks that a present folder and its contents are
            // left as they are.
            fs::create_directory(data / "Info");  // present already: left as it is
            ASSERT_TRUE(testsupport::WriteFile((data / "Info" / "keep.txt").string(), "x"));
        }
        mdlMain::EnsureDataFolders(data.string(), program.string());
        EXPECT_EQ(Names(data), c.dataFolders) << c.dataExists;
        EXPECT_EQ(Names(program), std::set<std::string>{"Icc"});
        if (c.dataExists) {
            EXPECT_TRUE(fs::exists(data / "Info" / "keep.txt"));
        }
    }
}

// Empty folder names must not lead to folders being made at the file-system root.
TEST(EnsureDataFolders, UnknownFoldersGetNothing) {
    mdlMain::EnsureDataFolders("", "");
    EXPECT_FALSE(fs::exists("/Layout"));
    EXPECT_FALSE(fs::exists("/Icc"));
}

// Each case holds QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (nullptr unsets them), extra
// arguments, and whether a display is expected to be missing. Empty values count as unset. xcb
// needs DISPLAY, wayland needs WAYLAND_DISPLAY, and offscreen needs neither. A -platform argument
// outranks the variable: in the last case, offscreen from the environment is overruled by xcb, and
// with no DISPLAY set the display is missing.
TEST(DisplayCheck, WindowSystemNeedsItsDisplay) {
    struct Case {
        const char* platformEnv;  // nullptr: not set
        const char* display;
        const char* wayland;
        std::vector<std::string> args;
        bool missing;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, {}, true},
        {nullptr, ":1", nullptr, {}, false},
        {nullptr, nullptr, "wayland-0", {}, false},
        {nullptr, "", "", {}, true},
        {"xcb", nullptr, "wayland-0", {}, true},
        {"xcb", ":1", nullptr, {}, false},
        {"wayland", ":1", nullptr, {}, true},
        {"offscreen", nullptr, nullptr, {}, false},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, false},
        {"offscreen", nullptr, nullptr, {"-platform", "xcb"}, true},
    };
    for (const Case& c : cases) {
        auto set = [](const char* name, const char* value) {
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        };
        testsupport::ScopedEnv a("QT_QPA_PLATFORM", ""), b("DISPLAY", ""), d("WAYLAND_DISPLAY", "");
        set("QT_QPA_PLATFORM", c.platformEnv);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        // The argv is built as main receives it: program name first, then the arguments, then a
        // closing nullptr that argc leaves out. In the last case argv.size() is 4, so argc is 3.
        std::vector<char*> argv{const_cast<char*>("Quorvel")};
        for (const auto& arg : c.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string why = MissingDisplay(static_cast<int>(argv.size()) - 1, argv.data());
        // A non-empty reason means a missing display. The platform and the reason are printed to
        // identify a failing case.
        EXPECT_EQ(!why.empty(), c.missing) << (c.platformEnv ? c.platformEnv : "-") << " " << why;
    }
}

}  // namespace

// The version must match the QUORVEL_PROJECT_VERSION macro given when the tests are built.
TEST(ProgramVersion, IsTheProjectVersion) {
    EXPECT_EQ(mdlMain::ProgramVersion().toStdString(), QUORVEL_PROJECT_VERSION);
}
