// The life of a worker object as the job queue sees it, over the real automation channel,
// and its timer in this process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>
#include <filesystem>

#include "WorkerTestSupport.h"
#include "platform/automation/AutomationObject.h"
#include "workers/clsPicSave.h"

using namespace jobfixture;
using namespace workertest;
using automation::AutomationObject;
using automation::Values;

namespace {

class JobLifeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Ok()); }

    std::shared_ptr<AutomationObject> Create(const std::string& worker) {
        std::string why;
        auto object = AutomationObject::Create(testdb::ProgramFolder(), worker, &why);
        EXPECT_TRUE(object) << why;
        if (object)
            object->SetEventHandler([this](const std::string& name, const Values& values) {
                if (name == "Progress") reports.push_back(automation::GetString(values, 0).value_or("?"));
            });
        return object;
    }
    bool StartSave(AutomationObject& object, int32_t layoutId) {
        return object.Call("Config", {std::string("Tahoma"), 0, std::string(), folder.DataPath()}) &&
               object.Call("SavePic", {layoutId, folder.DbFile(), 0, 0, mdlMain::DatabasePassword()});
    }
    bool WaitReports(AutomationObject& object, std::size_t n) {
        return Eventually([&] {
            object.Pump();
            return reports.size() >= n;
        });
    }

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    std::vector<std::string> reports;
};

}  // namespace

TEST_F(JobLifeTest, TheReportIsRepeatedUntilTheObjectIsReleased) {
    testsupport::ScopedEnv fast("QUORVEL_WORKER_REPEAT_MS", "200");  // in place of 10 s
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartSave(*object, 4242));
    ASSERT_TRUE(WaitReports(*object, 1));
    // The job runs on the first tick, about half a second after SavePic returned.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    ASSERT_TRUE(WaitReports(*object, 3));
    EXPECT_EQ(reports, std::vector<std::string>(reports.size(), "Create Layout Err!"));
    const pid_t pid = object->ProcessId();
    object->Release();
    EXPECT_FALSE(object->IsProcessAlive());
    EXPECT_NE(::kill(pid, 0), 0);
}

TEST_F(JobLifeTest, ThePasswordReachesTheWorkerOnlyOverItsChannel) {
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    ASSERT_TRUE(StartSave(*object, 4242));
    ASSERT_TRUE(WaitReports(*object, 1));
    // The worker opened the database (no "DBLink Err!"), yet the password is in neither its
    // command line nor its environment.
    EXPECT_EQ(reports[0], "Create Layout Err!");
    const std::string proc = "/proc/" + std::to_string(object->ProcessId());
    const std::string password = mdlMain::DatabasePassword();
    ASSERT_FALSE(password.empty());
    for (const char* what : {"/cmdline", "/environ"}) {
        const std::string text = testsupport::ReadFile(proc + what);
        EXPECT_FALSE(text.empty()) << what;
        EXPECT_EQ(text.find(password), std::string::npos) << what;
    }
    object->Release();
}

// The timer of a worker object in this process: the job runs on a tick half a second after
// SavePic, and its report is repeated every ten seconds.
TEST_F(JobLifeTest, TheJobRunsOnATickAfterHalfASecondAndItsReportRepeatsEveryTenSeconds) {
    std::vector<std::string> seen;
    QEventLoop loop;
    clsPicSave save([&](const std::string& text) {
        seen.push_back(text);
        loop.quit();
    });
    save.Config("Tahoma", 0, "", folder.DataPath());
    save.SavePic(4242, folder.DbFile(), 0, 0, mdlMain::DatabasePassword());
    EXPECT_TRUE(save.Job().TimerActive());
    EXPECT_EQ(save.Job().TimerInterval(), 500);
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);  // a bound, not a wait
    loop.exec();
    ASSERT_EQ(seen, std::vector<std::string>{"Create Layout Err!"});
    EXPECT_TRUE(save.Job().JobDone());
    EXPECT_TRUE(save.Job().TimerActive());
    EXPECT_EQ(save.Job().TimerInterval(), 10000);
}

// What a job names besides its result goes out through Notice before the finished job's Progress,
// bounded as a report is; an object asked to end during its job sends neither.
TEST_F(JobLifeTest, ANoticeComesBeforeTheFinishedJobsProgressBounded) {
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    const int32_t id = folder.AddLayout(LayoutOf(folder.AddDevice(device), device, "named"));
    const std::string named(100'000, 'n');
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "asked to end during the job" : "finished");
        std::vector<std::string> events;
        QEventLoop loop;
        WorkerJob job(
            WorkerData::Kind::Save, [&](const std::string& text) { events.push_back("Progress " + text); },
            [&](WorkerJob& j) {
                if (ending) j.End();
                j.RaiseNotice(named);
                // The loop ends once the job has ended, its reports sent.
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
                return true;
            },
            {}, [&](const std::string& text) { events.push_back("Notice " + text); });
        job.Start(id, folder.DbFile(), 0, 0, mdlMain::DatabasePassword());
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);  // a bound, not a wait
        loop.exec();
        ASSERT_TRUE(job.JobDone());
        if (ending) {
            EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], "Notice " + WorkerJob::Reported(named));
        EXPECT_LE(events[0].size(), 7 + WorkerJob::kMostReported);
        EXPECT_EQ(events[1], "Progress ");
    }
}

TEST_F(JobLifeTest, ReleasingBeforeTheFirstTickEndsWithoutAJob) {
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 50, 50, Uniform(Rgb{1, 2, 3})));
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    const int32_t deviceId = folder.AddDevice(device);
    const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, "early"));
    ASSERT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 50, 50, 0, 0, 50, 50)));
    // The worker's first tick is held off, so the release comes before it whatever the
    // machine's speed; once the process is gone nothing more can happen.
    testsupport::ScopedEnv hold("QUORVEL_WORKER_FIRST_TICK_MS", "3600000");
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    ASSERT_TRUE(StartSave(*object, id));
    object->Release();
    EXPECT_FALSE(object->IsProcessAlive());
    object->Pump();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(LogLines(folder.DataPath(), "PicSave.txt").empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
}

TEST_F(JobLifeTest, APrinterThatIsNotInstalledIsRefusedDuringConfig) {
    auto object = Create("Marlosk");
    ASSERT_TRUE(object);
    // The names differ from an installed one only by case or by a blank; or are unknown.
    for (const std::string name : {"quorvelpdf", "QuorvelPDF ", "No Such Printer 77"}) {
        reports.clear();
        auto answer = object->Call("Config", {name, std::string("Tahoma"), folder.DataPath()});
        ASSERT_TRUE(answer) << name;
        // The event came before the answer.
        EXPECT_EQ(reports, std::vector<std::string>{"Print Config  Err!"}) << name;
        EXPECT_EQ(*answer, Values{false}) << name;
    }
    object->Pump();
    EXPECT_EQ(reports.size(), 1u);
    object->Release();
}

// A worker killed while it writes its sheet: the client sees it gone, without a report, and the
// output folder keeps nothing of the sheet, not even a hidden temporary file. The worker is
// stopped at that point by a file size limit: its first write beyond it ends the process.
TEST_F(JobLifeTest, AWorkerKilledWhileWritingItsSheetIsSeenAsGoneAndLeavesNothing) {
    const std::string photo = folder.PicPath() + "photo.jpg";
    ASSERT_TRUE(WriteJpeg(photo, 1200, 900, [](int x, int y) {
        return Rgb{uint8_t(x * 7 ^ y * 3), uint8_t(y * 5 ^ x), uint8_t(x * y)};  // noise: a large JPEG
    }));
    struct Case {
        const char* what;
        int32_t workModel;
    };
    for (const Case c : {Case{"canvas in memory", 0}, Case{"canvas in a work file in the output folder", 1}}) {
        SCOPED_TRACE(c.what);
        clsDevice device = ImageDevice(300, 4, 3, folder.OutPath());
        const int32_t deviceId = folder.AddDevice(device);
        const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, std::string("killed ") + c.what));
        ASSERT_TRUE(folder.AddDetail(id, Placed(photo, 1200, 900, 0, 0, 1200, 900)));
        reports.clear();
        auto object = Create("Halvisk");
        ASSERT_TRUE(object);
        const rlimit limit{64 * 1024, 64 * 1024}, noCore{0, 0};
        ASSERT_EQ(::prlimit(object->ProcessId(), RLIMIT_FSIZE, &limit, nullptr), 0);
        ASSERT_EQ(::prlimit(object->ProcessId(), RLIMIT_CORE, &noCore, nullptr), 0);
        ASSERT_TRUE(object->Call("Config", {std::string("Tahoma"), c.workModel, folder.OutPath(), folder.DataPath()}));
        ASSERT_TRUE(object->Call("SavePic", {id, folder.DbFile(), 0, 0, mdlMain::DatabasePassword()}));
        ASSERT_TRUE(Eventually([&] { return !object->IsProcessAlive(); }, std::chrono::minutes(2)));
        object->Pump();
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(object->Call("SavePic", {id, folder.DbFile(), 0, 0}));
        object->Release();
        EXPECT_TRUE(std::filesystem::is_empty(folder.OutPath()));
    }
}
