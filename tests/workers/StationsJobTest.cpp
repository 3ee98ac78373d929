// A station and its clone (a copy of its database and data folder, as a disk image carries it) whose
// layouts have the same id, both writing into one folder of a share. Each station sees the share
// through a view of its own (two bindfs mounts of one folder): a lock taken through one view does not
// hold in the other, as across machines, so only the marks keep the stations apart. The clone's first
// program start is made by the call the program makes at its start.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "RealJobFixture.h"
#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "model/StationMarks.h"
#include "support/PrivateMount.h"

using namespace jobfixture;
using namespace workertest;

namespace {

namespace fs = std::filesystem;

struct Clone {
    const char* name;
    const char* what;
    const char* hostName;  // of the clone's first start; "" for this machine's
    // The clone's data folder reached at the station's own path, in a mount namespace of the
    // clone's own, as a clone of the disk has it.
    bool atTheStationsPath;
};

const Clone kClones[] = {
    {"SameHostName", "a clone started with the same host name", "", false},
    {"AnotherHostName", "a clone started with another host name", "another-lab", false},
    {"AtTheStationsPath", "a clone with the same host name, its data folder at the station's own path", "", true},
};

void PrintTo(const Clone& c, std::ostream* os) { *os << c.what; }

class StationsJob : public RealJob, public ::testing::WithParamInterface<Clone> {
protected:
    StationsJob() : RealJob(300, 200) {}

    bool HoldsHidden(const std::string& prefix) const {
        const std::vector<std::string> names = OutEntries();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); });
    }
};

// The clone's first program start, then its job of the layout, run whole: the result, or the reason
// no mount namespace could be made for it in problem. Run in a thread of its own, so that the mount
// namespace the clone may need stays the clone's.
testdb::ProcessResult RunClone(const Clone& c, const std::string& cloneData, const std::string& stationData,
                               int32_t id, std::string& problem) {
    std::unique_ptr<testsupport::BindMount> mount;
    std::string data = cloneData;
    if (c.atTheStationsPath) {
        mount = std::make_unique<testsupport::BindMount>(cloneData, stationData);
        if (!mount->Mounted()) {
            problem = mount->Problem();
            return {};
        }
        data = stationData;
    }
    const std::string db = data + "/data/Quorvel.mdb";
    const Station station{Station::ThisMachine().MachineId, *c.hostName ? c.hostName : Station::ThisMachine().HostName};
    {
        db::Connection clone(db::ConnectionSettings{db, mdlMain::DatabasePassword()});
        std::string why;
        if (!clone.Open() || !RecordStationMark(clone, why, station)) {
            problem = "the clone's first start: " + clone.LastError() + why;
            return {};
        }
    }
    return testdb::RunProgram(testdb::ProgramFolder() + "/worker-drive",
                              {"Halvisk", "--db", db, "--data-dir", data, "--layout", std::to_string(id)});
}

}  // namespace

// The station's job is stopped while it holds its new sheet under its hidden name; the clone's job of
// the same layout id runs whole, through the other view; the station's job goes on. Both finish, each
// sheet whole at its name: the clone, whose first start gave it a mark of its own, took nothing of
// the station's job for its own.
TEST_P(StationsJob, AStationAndItsCloneSharingAFolderLeaveEachOthersJobsWhole) {
    if (!StraceReady()) return;
    const Clone& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::string share = tmp.file("share"), cloneOut = tmp.file("clone-out");
    fs::create_directory(share);
    fs::create_directory(cloneOut);
    const testsupport::FuseView stationView(share, OutFolder());
    REQUIRE_MOUNT(stationView);
    const testsupport::FuseView cloneView(share, cloneOut);
    REQUIRE_MOUNT(cloneView);

    const int32_t id = Layout("first");
    ASSERT_EQ(Run(id), "");
    // The clone: a copy of the data folder made by another process (closing a descriptor of the
    // database's files here would drop this process's locks on them, which its connection holds).
    testsupport::TempDir cloneTmp;
    const std::string cloneData = cloneTmp.file("Quorvel");
    ASSERT_EQ(testdb::RunProgram("/bin/cp", {"-a", folder.DataPath(), cloneData}).exitCode, 0);
    {
        db::Connection clone(db::ConnectionSettings{cloneData + "/data/Quorvel.mdb", mdlMain::DatabasePassword()});
        ASSERT_TRUE(clone.Open()) << clone.LastError();
        ASSERT_TRUE(clone.Execute("UPDATE Layouts SET Name='second', SheetFileId='', OutPath=? WHERE LayoutId=?",
                                  {cloneOut + "/", id}))
            << clone.LastError();
    }

    const std::string log = tmp.file("strace.log");
    auto traced = std::async(std::launch::async, [&] {
        return RunTraced(folder, id,
                         {"-f", "-qq", "-o", log, "-e", "trace=linkat", "-e", "inject=linkat:signal=STOP:when=1"});
    });
    pid_t stopped = 0;
    const bool held = Eventually([&] { return (stopped = StoppedIn(log)) > 0; }, std::chrono::minutes(2));
    const bool hidden = held && HoldsHidden(Mark(id));
    std::string problem;
    testdb::ProcessResult second{};
    if (hidden)
        second = std::async(std::launch::async, [&] { return RunClone(c, cloneData, folder.DataPath(), id, problem); })
                     .get();
    if (held) ::kill(stopped, SIGCONT);
    const std::string first = Report(traced.get(), id);
    if (!problem.empty()) {
        if (testsupport::InCi()) FAIL() << problem;
        GTEST_SKIP() << problem;
    }
    ASSERT_TRUE(held) << testsupport::ReadFile(log);
    ASSERT_TRUE(hidden) << ::testing::PrintToString(OutEntries());

    EXPECT_EQ(first, "");
    EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
    const std::string firstKept = Kept(id);
    std::vector<std::string> secondOutputs, secondNotices;
    ReadEvents(second.err, secondOutputs, secondNotices);
    EXPECT_EQ(second.out, "\n") << second.err;
    EXPECT_TRUE(secondNotices.empty()) << ::testing::PrintToString(secondNotices);
    EXPECT_EQ(OutEntries(), (std::vector<std::string>{"first.Jpg", "second.Jpg"}));
    EXPECT_EQ(SheetFile::Check(Sheet("first"), firstKept), SheetFile::Standing::Own);
    EXPECT_FALSE(ReadSheet(Sheet("first")).isNull());
    ASSERT_FALSE(secondOutputs.empty());
    EXPECT_EQ(SheetFile::Check(cloneOut + "/second.Jpg", secondOutputs.back()), SheetFile::Standing::Own);
    EXPECT_FALSE(ReadSheet(cloneOut + "/second.Jpg").isNull());
}

INSTANTIATE_TEST_SUITE_P(Clones, StationsJob, ::testing::ValuesIn(kClones),
                         [](const ::testing::TestParamInfo<Clone>& info) { return std::string(info.param.name); });

namespace {

class CopiedStation : public RealJob {
protected:
    CopiedStation() : RealJob(300, 200) {}
};

}  // namespace

// A copy of the station's data folder that the program has not started with (only a test runs a
// worker so): its worker refuses the job, naming why in its day log, and touches nothing of the
// output folder it shares with the station: it never works under the station's mark.
TEST_F(CopiedStation, AWorkerRefusesADatabaseNotStartedAtItsStation) {
    const int32_t id = Layout("first");
    ASSERT_EQ(Run(id), "");
    const std::vector<std::string> before = OutEntries();
    const std::string kept = Kept(id);
    // Copied by another process, as the connection of this one holds locks on the database's files.
    testsupport::TempDir copyTmp;
    const std::string copy = copyTmp.file("Quorvel");
    ASSERT_EQ(testdb::RunProgram("/bin/cp", {"-a", folder.DataPath(), copy}).exitCode, 0);
    ASSERT_TRUE(testsupport::WriteFile(folder.OutPath() + Mark(id) + "0a1b2c3d4e-writing", "half a sheet"));

    const auto r = testdb::RunProgram(testdb::ProgramFolder() + "/worker-drive",
                                      {"Halvisk", "--db", copy + "/data/Quorvel.mdb", "--data-dir", copy, "--layout",
                                       std::to_string(id)});
    EXPECT_EQ(r.out, "Create Layout Err!\n") << r.err;
    const std::vector<std::string> log = LogLines(copy, "PicSave.txt");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("station marks: the database '") != std::string::npos &&
               l.find("' is not this station's: the program has not started with it here") != std::string::npos;
    })) << ::testing::PrintToString(log);
    std::vector<std::string> after = before;
    after.push_back(Mark(id) + "0a1b2c3d4e-writing");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(OutEntries(), after);
    EXPECT_EQ(testsupport::ReadFile(folder.OutPath() + Mark(id) + "0a1b2c3d4e-writing"), "half a sheet");
    EXPECT_EQ(SheetFile::Check(Sheet("first"), kept), SheetFile::Standing::Own);
}
