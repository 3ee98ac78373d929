// The queue with the real worker programs: Halvisk and Marlosk processes started through the
// automation layer, a database made by the installation helper, real JPEG pictures and
// cups-pdf queues of the tests' own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FakeWorkers.h"
#include "core/clsPath.h"
#include "model/clsPrinters.h"
#include "model/mdlPrinter.h"
#include "model/printers/FakePrinterService.h"
#include "platform/printing/CupsTestSupport.h"
#include "workers/JobFixture.h"

using namespace jobfixture;
using queuetest::Events;
using Strings = std::vector<std::string>;

namespace {

// The worker processes this test process has started and not yet reaped, by pid.
std::vector<pid_t> WorkerChildren() {
    // Scans /proc for processes that are direct children of this one and carry one of the two
    // worker names. A child counts until it is reaped.
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    // Each all-digit entry under /proc is a process. Its stat line gives the name in parentheses,
    // then the state and the parent pid.
    while (dirent* e = ::readdir(proc)) {
        const std::string name = e->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in("/proc/" + name + "/stat");
        std::string stat;
        std::getline(in, stat);
        // The name may itself hold ')', so the last one closes it.
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = stat.substr(open + 1, close - open - 1);
        char state = 0;
        int ppid = 0;
        // state is read only to step past it to the parent pid.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
        // A decoy with a worker name, started by this process, matches too; the kill test removes
        // it by pid.
        if (ppid == ::getpid() && (comm == "Halvisk" || comm == "Marlosk")) found.push_back(std::stoi(name));
    }
    ::closedir(proc);
    return found;
}

// Runs a Qt event loop for Ms milliseconds, so events queued for this thread are handled between
// ticks.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every test gets a temp data folder with XDG_DATA_HOME pointing at it, plus one 200 by 150
// single-colour JPEG that every layout places. queue is built with its default workers, so real
// worker processes run. Each event records the largest number of worker children seen, which tests
// check to show one process at a time.
class RealWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(testdb::LoadTestLanguage(tmp.str()));
        // The queue and the worker processes must find the same data folder the fixture writes
        // layouts into.
        ASSERT_EQ(gPath().MyDataPath(), folder.DataPath());
        ASSERT_TRUE(WriteJpeg(folder.PicPath() + "a.jpg", 200, 150, Uniform(Rgb{200, 60, 40}), kSrgb));
        queue.setPrinters(&printers);
        events.Attach(queue);
        events.onEvent = [this](int32_t, int32_t, const std::string&) {
            maxWorkers = std::max(maxWorkers, WorkerChildren().size());
        };
    }
    void TearDown() override { EXPECT_TRUE(WorkerChildren().empty() || !queue.IsBusy()); }

    // A stored layout with one picture for a new device; Printer "" makes an image device.
    int32_t Layout(const std::string& name, const std::string& printer, int32_t* deviceId) {
        // Image devices write into the folder's output path; print devices get none.
        clsDevice device = ImageDevice(100, 4, 3, printer.empty() ? folder.OutPath() : "");
        // Each layout gets a device with a new Bh, so layouts share a device only when a test adds
        // one itself.
        device.Bh = ++lastBh;
        device.Printer = printer;
        *deviceId = folder.AddDevice(device);
        const int32_t id = folder.AddLayout(LayoutOf(*deviceId, device, name));
        EXPECT_TRUE(folder.AddDetail(id, Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150, false, 1, 30)));
        if (!printer.empty()) {  // 4 x 3 inches
            // 1016 and 762 are 4 x 254 and 3 x 254, matching the 4 by 3 inch device.
            EXPECT_TRUE(WritePrinterSettings(folder, *deviceId, printer, 1016, 762, 300));
        }
        return id;
    }
    // Ticks with the event loop running between them until Done holds; the ticks taken, 0
    // when Limit ticks were not enough.
    int TickUntil(const std::function<bool()>& done, int limit = 480) {
        // Returns the tick on which Done first held, or 0. 480 ticks bound the wait at about 120
        // seconds of pumping.
        for (int tick = 1; tick <= limit; ++tick) {
            // Worker children are counted before and after the 250 ms pump, since a process may
            // start or end during either.
            queue.DoWork();
            maxWorkers = std::max(maxWorkers, WorkerChildren().size());
            Pump(250);
            maxWorkers = std::max(maxWorkers, WorkerChildren().size());
            if (done()) return tick;
        }
        return 0;
    }
    bool Seen(const std::string& event) const {
        return std::find(events.list.begin(), events.list.end(), event) != events.list.end();
    }
    // The same "layout:device:state" string that Events records.
    static std::string E(int32_t layoutId, int32_t deviceId, const std::string& state) {
        return std::to_string(layoutId) + ":" + std::to_string(deviceId) + ":" + state;
    }

    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    DataFolder folder{tmp.str()};
    clsPrinters printers;
    clsSave queue;
    Events events;
    std::size_t maxWorkers = 0;
    int16_t lastBh = 0;
};

}  // namespace

// An image job runs in one worker process, is sent 4, 3 and 2, and leaves a file in the device's
// output path named after the layout with ".Jpg".
TEST_F(RealWorkers, ImageJobWritesTheSheet) {
    int32_t device = 0;
    const int32_t id = Layout("(1)240305-1", "", &device);
    ASSERT_TRUE(queue.Add(id, device, ""));
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
    EXPECT_EQ(events.list, (Strings{E(id, device, "4"), E(id, device, "3"), E(id, device, "2")}));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "(1)240305-1.Jpg"));
    EXPECT_EQ(maxWorkers, 1u);
    EXPECT_TRUE(WorkerChildren().empty());  // the released worker has ended
}

// Skipped without CUPS. The test's own queue must hold exactly one job afterwards, and CUPS must
// complete it.
TEST_F(RealWorkers, PrintJobGoesToTheCupsQueue) {
    REQUIRE_CUPS();
    cupstest::TestQueue printer("Queue");
    ASSERT_TRUE(printer.ok());
    printers.LoadPrinters({printer.name()});
    int32_t device = 0;
    const int32_t id = Layout("(1)240305-2", printer.name(), &device);
    ASSERT_TRUE(queue.Add(id, device, printer.name()));
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
    EXPECT_EQ(events.list, (Strings{E(id, device, "4"), E(id, device, "3"), E(id, device, "2")}));
    EXPECT_EQ(printers.GetPrinterByName(printer.name())->WaitNum(), 0);
    const int job = printer.OnlyJob();
    ASSERT_NE(job, 0) << "one job on " << printer.name();
    EXPECT_EQ(cupstest::WaitForJobEnd(job), IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(WorkerChildren().empty());
}

// The main program takes " QuorvelPDF" for an installed, ready printer; the print worker,
// which compares the name exactly, refuses it during Config.
TEST_F(RealWorkers, PrinterTheWorkerRefusesEndsAsConfigError) {
    FakePrinterService service;
    const std::string name = " " + cupstest::kPdfQueue;
    service.installed = {name};
    service.Set(name, 0);
    printing::ScopedPrinterService scoped(service);
    printers.LoadPrinters({name});
    int32_t device = 0;
    const int32_t id = Layout("(1)240305-3", name, &device);
    ASSERT_TRUE(queue.Add(id, device, name));
    // Tick 1, a print turn, ends the job with the worker's text and no start event, so TickUntil
    // returns 1.
    ASSERT_EQ(TickUntil([&] { return queue.IsEmpty(); }, 4), 1) << ::testing::PrintToString(events.list);
    EXPECT_EQ(events.list, (Strings{E(id, device, "4"), E(id, device, "Print Config  Err!")}));
    EXPECT_EQ(printers.GetPrinterByName(name)->WaitNum(), 0);
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_TRUE(WorkerChildren().empty());
}

// The name is in the printer list but not installed, so its job never starts. The image job behind
// it runs, four more ticks change nothing, and only StopWorkById removes the print job.
TEST_F(RealWorkers, JobForAPrinterNotInstalledKeepsWaiting) {
    const std::string name = "QuorvelNoSuchQueue";
    printers.LoadPrinters({cupstest::kPdfQueue, name});
    int32_t printDevice = 0, imageDevice = 0;
    const int32_t printId = Layout("(1)240305-4", name, &printDevice);
    const int32_t imageId = Layout("(2)240305-1", "", &imageDevice);
    ASSERT_TRUE(queue.Add(printId, printDevice, name));
    ASSERT_TRUE(queue.Add(imageId, imageDevice, ""));
    ASSERT_GT(TickUntil([&] { return Seen(E(imageId, imageDevice, "2")); }), 0);
    // Four ticks that never finish, to show the print job still does not start.
    TickUntil([] { return false; }, 4);
    EXPECT_EQ(events.list, (Strings{E(printId, printDevice, "4"), E(imageId, imageDevice, "4"),
                                    E(imageId, imageDevice, "3"), E(imageId, imageDevice, "2")}));
    EXPECT_FALSE(queue.IsBusy());
    queue.StopWorkById(printId);
    EXPECT_EQ(events.list.back(), E(printId, printDevice, "5"));
    EXPECT_TRUE(queue.IsEmpty());
}

// A print job waits, as Waiting and without a worker, while its CUPS queue is gone, stopped or
// rejects jobs, and goes out once the queue takes jobs again.
TEST_F(RealWorkers, PrintJobWaitsUntilItsQueueTakesJobsAgain) {
    REQUIRE_CUPS();
    cupstest::TestQueue printer("Waits");
    ASSERT_TRUE(printer.ok());
    printers.LoadPrinters({printer.name()});
    const std::string q = "'" + printer.name() + "'";
    struct Case {
        const char* what;
        std::string stop, go;
    };
    // Each pair takes the test queue out of service and back: deleting it and adding it again with
    // a cups-pdf device, disabling and enabling it, or rejecting and accepting jobs.
    const Case cases[] = {
        {"gone", "lpadmin -x " + q, "lpadmin -p " + q + " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"},
        {"stopped", "cupsdisable " + q, "cupsenable " + q},
        {"rejecting jobs", "cupsreject " + q, "cupsaccept " + q},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t device = 0;
        // A new layout per case, named with n, so each case has its own device and sheet.
        const int32_t id = Layout("(8)241215-" + std::to_string(++n), printer.name(), &device);
        ASSERT_TRUE(cupstest::Run(c.stop));
        // Cleared so each case checks only its own events and worker count.
        events.list.clear();
        maxWorkers = 0;
        ASSERT_TRUE(queue.Add(id, device, printer.name()));
        TickUntil([] { return false; }, 6);  // three print turns
        EXPECT_EQ(events.list, (Strings{E(id, device, "4")}));
        EXPECT_EQ(maxWorkers, 0u);
        EXPECT_FALSE(queue.IsEmpty());
        ASSERT_TRUE(cupstest::Run(c.go));
        ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
        EXPECT_EQ(events.list, (Strings{E(id, device, "4"), E(id, device, "3"), E(id, device, "2")}));
    }
}

// A file put at a queued layout's sheet path after it was stored is kept: its job ends before
// anything is composed, naming the file, and the next layout of the queue is written.
TEST_F(RealWorkers, AFilePutAtTheSheetsPathAfterStoringIsKeptByTheQueuedJob) {
    int32_t device = 0;
    const int32_t taken = Layout("(1)240305-7", "", &device);
    // The next layout shares the device and output path; only the first layout's sheet path is
    // taken.
    const int32_t next = folder.AddLayout(LayoutOf(device, ImageDevice(100, 4, 3, folder.OutPath()), "(1)240305-8"));
    ASSERT_TRUE(folder.AddDetail(next, Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
    const std::string file = folder.OutPath() + "(1)240305-7.Jpg";
    ASSERT_TRUE(testsupport::WriteFile(file, "the lab's own file"));
    ASSERT_TRUE(queue.Add(taken, device, ""));
    ASSERT_TRUE(queue.Add(next, device, ""));
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
    // The whole message, ending with the kit's error number, arrives as the job's state text.
    const std::string refused = "Output file '" + file +
                                "' was not written by this layout: move the file away, or edit the layout and save "
                                "it, answering Yes to replace it err:" +
                                std::to_string(kit::KIT_ERR_SHEET_FILE_TAKEN);
    // The refused job still gets a start event before its text; then the next job runs and ends as
    // 2.
    EXPECT_EQ(events.list, (Strings{E(taken, device, "4"), E(next, device, "4"), E(taken, device, "3"),
                                    E(taken, device, refused), E(next, device, "3"), E(next, device, "2")}));
    EXPECT_EQ(testsupport::ReadFile(file), "the lab's own file");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "(1)240305-8.Jpg"));
}

// What stays hidden beside a sheet (a half picture an earlier version left under the layout's hidden
// names) reaches the program with the finished job: the worker's Notice, before the job's end.
TEST_F(RealWorkers, WhatStaysHiddenBesideTheSheetIsToldBeforeTheJobEnds) {
    int32_t device = 0;
    const int32_t id = Layout("(1)240305-9", "", &device);
    // A file under this layout's hidden name start plus a suffix sits in the output folder before
    // the job runs.
    const std::string hidden = folder.OutPath() + jobfixture::HiddenStart({}, id) + "0a1b2c3d4e";
    ASSERT_TRUE(testsupport::WriteFile(hidden, "half a picture"));
    // The notice goes into the same list as the state events, so their order can be checked.
    queue.SetPicNoticeHandler([&](int32_t layoutId, int32_t deviceId, const std::string& text) {
        events.list.push_back(E(layoutId, deviceId, "Notice " + text));
    });
    ASSERT_TRUE(queue.Add(id, device, ""));
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
    // 14 bytes is the length of "half a picture".
    const std::string notice = "Notice A file of unknown origin stands hidden beside the output file '" +
                               folder.OutPath() + "(1)240305-9.Jpg' under this layout's hidden names: '" + hidden +
                               "' (14 bytes); look at it and move it away, or remove it";
    EXPECT_EQ(events.list, (Strings{E(id, device, "4"), E(id, device, "3"), E(id, device, notice), E(id, device, "2")}));
    // The hidden file is left unchanged.
    EXPECT_EQ(testsupport::ReadFile(hidden), "half a picture");
}

TEST_F(RealWorkers, KilledWorkerEndsAsInterruptWithinTwoTicks) {
    int32_t device = 0;
    const int32_t first = Layout("(1)240305-5", "", &device);
    const int32_t second = folder.AddLayout(LayoutOf(device, ImageDevice(100, 4, 3, folder.OutPath()), "(1)240305-6"));
    ASSERT_TRUE(folder.AddDetail(second, Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
    ASSERT_TRUE(queue.Add(first, device, ""));
    ASSERT_TRUE(queue.Add(second, device, ""));
    // Another process of the same name does not keep the job alive.
    const std::string decoyExe = tmp.file("Halvisk");
    // A copy of sleep named like a worker runs for 60 seconds as a child of this process. It is
    // killed and reaped at the end so TearDown's child scan does not find it.
    std::filesystem::copy_file("/bin/sleep", decoyExe);
    std::filesystem::permissions(decoyExe, std::filesystem::perms::owner_all);
    char* decoyArgs[] = {const_cast<char*>(decoyExe.c_str()), const_cast<char*>("60"), nullptr};
    pid_t decoy = 0;
    ASSERT_EQ(::posix_spawn(&decoy, decoyExe.c_str(), nullptr, nullptr, decoyArgs, environ), 0);
    // Killed after it has been given its job and before its first timer tick runs it: that
    // tick is held off for the first worker.
    {
        testsupport::ScopedEnv hold("QUORVEL_WORKER_FIRST_TICK_MS", "3600000");
        // The variable is set only while at most two ticks start the first job, so the second
        // job's worker starts without the hold.
        for (int tick = 0; tick < 2 && !Seen(E(first, device, "3")); ++tick) queue.DoWork();
    }
    ASSERT_TRUE(Seen(E(first, device, "3")));
    // The decoy is a child with a worker name too, so it is dropped by pid before the single real
    // worker is killed.
    auto children = WorkerChildren();
    children.erase(std::remove(children.begin(), children.end(), decoy), children.end());
    ASSERT_EQ(children.size(), 1u);
    ASSERT_EQ(::kill(children.front(), SIGKILL), 0);
    // Within two ticks of the kill, the job must end as 6.
    const int ticks = TickUntil([&] { return Seen(E(first, device, "6")); }, 2);
    EXPECT_GT(ticks, 0) << ::testing::PrintToString(events.list);
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);
    EXPECT_EQ(events.list, (Strings{E(first, device, "4"), E(second, device, "4"), E(first, device, "3"),
                                    E(first, device, "6"), E(second, device, "3"), E(second, device, "2")}));
    ::kill(decoy, SIGKILL);
    ::waitpid(decoy, nullptr, 0);
    // The killed job never wrote its sheet; the second job did.
    EXPECT_FALSE(std::filesystem::exists(folder.OutPath() + "(1)240305-5.Jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.OutPath() + "(1)240305-6.Jpg"));
}

// Three image jobs, then one print job for a CUPS queue. The handler counts a start on 3 and an
// end on any state other than 4, 5 and 3, so error texts count as ends. Once one job runs, the
// third image job, still waiting, is stopped. It gets 5 and never 3, the others end as 2, and at
// most one job and one worker process run at a time.
TEST_F(RealWorkers, QueuedJobsRunOneAtATimeAndAWaitingOneCanBeStopped) {
    REQUIRE_CUPS();
    cupstest::TestQueue printer("OneAtATime");
    ASSERT_TRUE(printer.ok());
    printers.LoadPrinters({printer.name()});
    std::vector<std::pair<int32_t, int32_t>> jobs;  // layout, device
    for (int i = 0; i < 3; ++i) {
        int32_t device = 0;
        const int32_t id = Layout("(9)240305-" + std::to_string(i + 1), "", &device);
        jobs.emplace_back(id, device);
        ASSERT_TRUE(queue.Add(id, device, ""));
    }
    int32_t printDevice = 0;
    const int32_t printId = Layout("(9)240305-9", printer.name(), &printDevice);
    ASSERT_TRUE(queue.Add(printId, printDevice, printer.name()));
    int running = 0, maxRunning = 0;
    events.onEvent = [&](int32_t, int32_t, const std::string& state) {
        maxWorkers = std::max(maxWorkers, WorkerChildren().size());
        if (state == "3") maxRunning = std::max(maxRunning, ++running);
        if (state != "4" && state != "5" && state != "3") --running;  // the end of a job
    };
    // Only one job has started here, and the third image job cannot be first, so it is surely
    // still waiting when stopped.
    ASSERT_GT(TickUntil([&] { return running == 1; }, 4), 0);
    queue.StopWorkById(jobs[2].first);
    ASSERT_GT(TickUntil([&] { return queue.IsEmpty(); }), 0) << ::testing::PrintToString(events.list);

    EXPECT_EQ(maxRunning, 1);
    EXPECT_EQ(maxWorkers, 1u);
    EXPECT_TRUE(Seen(E(jobs[2].first, jobs[2].second, "5")));
    EXPECT_FALSE(Seen(E(jobs[2].first, jobs[2].second, "3")));
    for (int i : {0, 1}) EXPECT_TRUE(Seen(E(jobs[i].first, jobs[i].second, "2"))) << i;
    EXPECT_TRUE(Seen(E(printId, printDevice, "2")));
}
