// The end of a worker object asked while its job runs: a report that cannot be sent ends the
// channel, and the object with it, from inside the road. The road goes on with what it holds (the
// layout, the connection, the imaging service) until it returns; the job is cleaned up only then
// and reports nothing more. scripts/test-asan runs these tests with AddressSanitizer, where a road
// that used what the job had released fails them with the sanitizer's report.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "WorkerTestSupport.h"
#include "model/SheetFile.h"
#include "platform/automation/Channel.h"
#include "platform/automation/ChildProcess.h"
#include "workers/clsPicSave.h"

using namespace jobfixture;
using namespace workertest;
using automation::Channel;
using automation::Message;
using automation::MessageKind;
using automation::Values;

namespace {

namespace fs = std::filesystem;

class JobEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 60, 40, Uniform(Rgb{200, 60, 40})));
    }

    // A layout of one picture that may replace what its sheet's path holds now (as the operator's
    // Yes keeps it).
    int32_t Layout() {
        const clsDevice device = ImageDevice(100, 1, 1, folder.OutPath());
        clsLayout l = LayoutOf(folder.AddDevice(device), device, "ended");
        l.SheetFileId = SheetFile::IdentityOf(Sheet());
        const int32_t id = folder.AddLayout(l);
        EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 60, 40, 0, 0, 60, 40)));
        return id;
    }
    std::string Sheet() const { return folder.OutPath() + "ended.Jpg"; }
    std::vector<std::string> OutEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.OutPath())) names.push_back(e.path().filename());
        return names;
    }
    bool RoadEnded() const {
        const std::vector<std::string> log = LogLines(folder.DataPath(), "PicSave.txt");
        return !log.empty() && log.back() == "5-SavePaper End";
    }

    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
};

// The next message from the worker; nullopt once the channel has closed.
std::optional<Message> Next(Channel& channel) {
    for (;;) {
        Message m;
        const Channel::ReadResult r = channel.TryRead(m);
        if (r == Channel::ReadResult::Message) return m;
        if (r == Channel::ReadResult::Closed || !channel.WaitReadable(120'000)) return std::nullopt;
    }
}

// A call answered by the worker.
bool Call(Channel& channel, std::uint32_t callId, const std::string& method, const Values& args) {
    if (!channel.Send(Message{MessageKind::Call, callId, method, args})) return false;
    const std::optional<Message> answer = Next(channel);
    return answer && answer->kind == MessageKind::Answer && answer->id == callId;
}

// What the sanitizers wrote under prefix (each process its own file, prefix.<pid>); "" for nothing.
std::string SanitizerReports(const std::string& folder, const std::string& prefix) {
    std::string reports;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) reports += testsupport::ReadFile(e.path().string());
    return reports;
}

}  // namespace

// The object ended by its owner from inside the Output event, as the worker's closed handler does:
// the road still has the layout, and finishes; the job is cleaned up once it has returned, with no
// report after the end.
TEST_F(JobEnd, AnEndAskedFromInsideTheJobWaitsUntilItsRoadHasReturned) {
    QEventLoop loop;
    clsPicSave* object = nullptr;
    int reports = 0;
    std::vector<bool> layoutHeld;
    clsPicSave save([&](const std::string&) { ++reports; },
                    [&](const std::string&) {
                        object->End();
                        layoutHeld.push_back(object->Job().JobLayout() != nullptr && !object->Job().CleanedUp());
                        loop.quit();
                    });
    object = &save;
    save.Config("Tahoma", 0, "", folder.DataPath());
    save.SavePic(Layout(), folder.DbFile(), 0, 0, mdlMain::DatabasePassword());
    QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);  // a bound, not a wait
    loop.exec();
    EXPECT_EQ(layoutHeld, std::vector<bool>{true});
    EXPECT_TRUE(save.Job().JobDone());
    EXPECT_TRUE(save.Job().CleanedUp());
    EXPECT_FALSE(save.Job().TimerActive());
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(RoadEnded());
    EXPECT_FALSE(ReadSheet(Sheet()).isNull());
}

// The program closes its end of the channel while the job publishes: the worker is held (stopped)
// as it links its new sheet under a hidden name, the program's end is closed, and the worker goes
// on. The earlier sheet it replaces cannot be removed, so the road names it by the layout's mark
// after the Output event, whose send fails and ends the channel and the object. The road finishes,
// the sheet stands whole at its name, and the worker ends by itself. strace, which holds the worker
// and fails the removal, traces from a process of its own (-D), so that the worker stays this
// test's child as it is the program's.
TEST_F(JobEnd, TheProgramsEndOfTheChannelClosedWhileTheJobPublishes) {
    if (!StraceReady()) return;
    ASSERT_TRUE(testsupport::WriteFile(Sheet(), "the earlier sheet"));
    const int32_t id = Layout();
    // Leak checking traces the process at its end, which strace already does.
    const std::string reports = "sanitizer";
    testsupport::ScopedEnv asan("ASAN_OPTIONS", WithOption("ASAN_OPTIONS", "detect_leaks=0:log_path=" + tmp.file(reports)));
    testsupport::ScopedEnv ubsan("UBSAN_OPTIONS", WithOption("UBSAN_OPTIONS", "log_path=" + tmp.file(reports)));
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    const automation::UniqueFd workerEnd(fds[1]);
    Channel program{automation::UniqueFd(fds[0])};
    std::string why;
    std::optional<automation::ChildProcess> worker = automation::ChildProcess::Spawn(
        kStrace,
        {"-D", "-f", "-qq", "-o", "/dev/null", "-e", "inject=linkat:signal=STOP:when=1", "-e", "inject=unlink:error=EIO",
         testdb::ProgramFolder() + "/Halvisk", "--automation-fd", std::to_string(automation::ChildProcess::kPassedFd),
         "--automation-client", std::to_string(::getpid())},
        workerEnd.Get(), &why);
    ASSERT_TRUE(worker) << why;
    const std::optional<Message> hello = Next(program);
    ASSERT_TRUE(hello && hello->kind == MessageKind::Hello);
    ASSERT_TRUE(Call(program, 1, "Config", {std::string("Tahoma"), 0, std::string(), folder.DataPath()}));
    ASSERT_TRUE(Call(program, 2, "SavePic", {id, folder.DbFile(), 0, 0, mdlMain::DatabasePassword()}));

    // The new sheet's hidden link is made; the worker stops before it runs on.
    ASSERT_TRUE(Eventually([&] { return OutEntries().size() > 1 || !worker->IsAlive(); }, std::chrono::minutes(2)));
    ASSERT_TRUE(worker->IsAlive());
    Message early;
    ASSERT_EQ(program.TryRead(early), Channel::ReadResult::Empty) << "the worker sent something before it was held";
    program.Close();
    const bool ended = ContinueUntil("Halvisk", [&] { return worker->WaitExit(100); });

    const std::string reported = SanitizerReports(tmp.str(), reports);
    EXPECT_TRUE(reported.empty()) << reported;
    EXPECT_TRUE(ended);
    EXPECT_TRUE(RoadEnded());
    EXPECT_FALSE(ReadSheet(Sheet()).isNull());
    // Beside it, the earlier sheet under its hidden name.
    EXPECT_EQ(OutEntries().size(), 2u);
}
