// The life of a worker object as the job queue sees it, over the real automation channel.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "WorkerTestSupport.h"
#include "platform/automation/AutomationObject.h"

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

TEST_F(JobLifeTest, TheRepeatComesEveryTenSecondsByDefault) {
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    ASSERT_TRUE(StartSave(*object, 4242));
    ASSERT_TRUE(WaitReports(*object, 1));
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitReports(*object, 2));
    const auto gap = std::chrono::steady_clock::now() - first;
    EXPECT_GE(gap, std::chrono::milliseconds(9500));
    EXPECT_LE(gap, std::chrono::milliseconds(12000));
    EXPECT_EQ(reports[1], reports[0]);
}

TEST_F(JobLifeTest, ReleasingBeforeTheFirstTickEndsWithoutAJob) {
    ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 50, 50, Uniform(Rgb{1, 2, 3})));
    const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
    const int32_t deviceId = folder.AddDevice(device);
    const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, "early"));
    ASSERT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 50, 50, 0, 0, 50, 50)));
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    ASSERT_TRUE(StartSave(*object, id));
    object->Release();
    EXPECT_FALSE(object->IsProcessAlive());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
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

TEST_F(JobLifeTest, AWorkerKilledMidJobIsSeenAsGone) {
    // Twenty places of 2 x 3 inches filled from one picture of 12 MP: seconds of work.
    const std::string photo = folder.PicPath() + "photo.jpg";
    ASSERT_TRUE(WriteJpeg(photo, 4000, 3000, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), uint8_t(x + y)}; }));
    clsDevice device = ImageDevice(300, 10, 12, folder.OutPath());
    device.Brightness = 100;
    const int32_t deviceId = folder.AddDevice(device);
    const int32_t id = folder.AddLayout(LayoutOf(deviceId, device, "killed"));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(folder.AddDetail(id, Placed(photo, 4000, 3000, 600 * (i % 5), 900 * (i / 5), 600, 900, i % 2 == 1,
                                                0, 0, 1)));
    auto object = Create("Halvisk");
    ASSERT_TRUE(object);
    ASSERT_TRUE(StartSave(*object, id));
    ASSERT_TRUE(Eventually([&] {
        const auto lines = LogLines(folder.DataPath(), "PicSave.txt");
        return std::find(lines.begin(), lines.end(), "3-Fill sub pic") != lines.end();
    }));
    ASSERT_EQ(::kill(object->ProcessId(), SIGKILL), 0);
    EXPECT_TRUE(Eventually([&] { return !object->IsProcessAlive(); }));
    object->Pump();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(object->Call("SavePic", {id, folder.DbFile(), 0, 0}));
    object->Release();
    EXPECT_FALSE(std::filesystem::exists(folder.OutPath() + "killed.Jpg"));
}
