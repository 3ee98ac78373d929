// The queue's rules with worker objects in memory and a printing system in memory.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FakeWorkers.h"
#include "core/clsPath.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "model/clsDevices.h"
#include "model/clsPrinters.h"
#include "model/printers/FakePrinterService.h"
#include "platform/printing/PrinterState.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"
#include "tools/TestDatabase.h"

using queuetest::Events;
using queuetest::FakeWorker;
using queuetest::FakeWorkers;
using Strings = std::vector<std::string>;

namespace {

// Passed to FakePrinterService::Set as a printer's status. SetUp gives every printer status 0, and
// the tests treat 0 as a printer able to take a sheet.
constexpr int32_t kNotReady = 4;  // a status bit: the printer does not take the next sheet

// Members are built in declaration order: the temp dir before XDG_DATA_HOME points at it, the fake
// service before it is scoped in, and the workers before the queue that takes their factory. They
// are destroyed in reverse, so the queue goes before the workers it made. Events are strings
// "layout:device:state". The tests read state 4 as queued, 3 as started, 2 as ended well, 5 as
// stopped and 6 as interrupted. Any other text is a worker's trimmed report.
class QueueRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testdb::LoadTestLanguage(dir.str()));
        service.installed = {"P0", "P1", "P2"};
        // With status 0 on all three installed printers, any print job may start unless a test
        // changes its printer.
        for (const auto& p : service.installed) service.Set(p, 0);
        printers.LoadPrinters({"P0", "P1", "P2"});
        // Waiting and the print jobs below rely on all three names being in the list.
        ASSERT_EQ(printers.Nums(), 3);
        queue.setPrinters(&printers);
        // Tests that build their own clsSave attach their own Events; this one sees only the
        // shared queue.
        events.Attach(queue);
    }
    // Ticks until a worker object is made (at most Limit ticks); the number of ticks taken.
    int TicksUntilStarted(int limit = 4) {
        // Compares the factory's made count before and after each DoWork. With a print job queued
        // and the next tick a print turn, it returns 1; 0 means no worker was made in Limit ticks.
        const std::size_t before = workers.made.size();
        for (int i = 1; i <= limit; ++i) {
            queue.DoWork();
            if (workers.made.size() > before) return i;
        }
        return 0;
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) queue.DoWork();
    }
    // WaitNum rises when a print job for that printer is added. It drops when the job ends or is
    // stopped while waiting, but not while the job runs.
    int16_t Waiting(const char* printer) { return printers.GetPrinterByName(printer)->WaitNum(); }

    testsupport::TempDir dir;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", dir.str()};
    FakePrinterService service;
    printing::ScopedPrinterService scoped{service};
    clsPrinters printers;
    FakeWorkers workers;
    // Built from workers.Factory(), so every worker this queue creates shows up in workers.made.
    clsSave queue{workers.Factory()};
    Events events;
};

}  // namespace

// Each case uses a fresh queue so its turns start at the first tick: odd ticks are print turns and
// even ticks are save turns. A queue's next job waits for its own next turn. For "P0" the first
// job starts on tick 1, and the second starts two ticks after the first ends, skipping the save
// turn. For "" tick 1 is a print turn, so the first job starts on tick 2 and the second two ticks
// after the first ends.
TEST_F(QueueRules, TicksAlternatePrintAndSaveTurns) {
    struct Case {
        const char* printer;  // "" an image job
        int firstStart;       // tick that starts the first job
        int secondStart;      // ticks after the first job ended until the second one starts
    };
    for (const Case c : {Case{"P0", 1, 2}, Case{"", 2, 2}}) {
        SCOPED_TRACE(*c.printer ? "print" : "image");
        FakeWorkers localWorkers;
        clsSave local(localWorkers.Factory());
        local.setPrinters(&printers);
        ASSERT_TRUE(local.Add(1, 10, c.printer));
        ASSERT_TRUE(local.Add(2, 10, c.printer));
        int tick = 0;
        // Counts DoWork calls until the local factory has made a worker. The cap of 4 makes a
        // queue that never starts fail the expectation instead of looping.
        while (localWorkers.made.empty() && tick < 4) {
            local.DoWork();
            ++tick;
        }
        EXPECT_EQ(tick, c.firstStart);
        // An empty report ends the running job as a success, which lets the second job start.
        localWorkers.Last()->Report("");
        tick = 0;
        while (localWorkers.made.size() < 2 && tick < 4) {
            local.DoWork();
            ++tick;
        }
        EXPECT_EQ(tick, c.secondStart);
        localWorkers.Last()->Report("");
        EXPECT_TRUE(local.IsEmpty());
    }
}

// Add refuses a layout id already in the same queue, even with another device or printer, and
// sends no event for the refusal. Layout 1 may still sit in both the print and the image queue.
// Only P0 counts a waiting job, since the refused Add for P1 left no trace. Nothing is busy
// because no tick has passed.
TEST_F(QueueRules, AddTwiceToOneQueueIsRefusedWithoutEvent) {
    EXPECT_TRUE(queue.Add(1, 10, "P0"));
    EXPECT_FALSE(queue.Add(1, 11, "P1"));
    EXPECT_TRUE(queue.Add(2, 20, ""));
    EXPECT_FALSE(queue.Add(2, 20, ""));
    EXPECT_TRUE(queue.Add(1, 10, ""));  // the other queue is not looked at
    EXPECT_EQ(events.Take(), (Strings{"1:10:4", "2:20:4", "1:10:4"}));
    EXPECT_EQ(Waiting("P0"), 1);
    EXPECT_EQ(Waiting("P1"), 0);
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_FALSE(queue.IsBusy());
}

// Tick 1 is a print turn, so job 2 starts even though it was added after image job 1. Ticks 2 and
// 3 start nothing while it runs. Once it ends, the fourth tick, a save turn, starts the image job
// with a Save worker.
TEST_F(QueueRules, PrintJobFirstThenImageJobAfterIt) {
    ASSERT_TRUE(queue.Add(1, 10, ""));
    ASSERT_TRUE(queue.Add(2, 20, "P0"));
    events.Take();
    queue.DoWork();
    EXPECT_EQ(events.Take(), (Strings{"2:20:3"}));
    EXPECT_TRUE(queue.IsBusy());
    Ticks(2);  // the image job waits for the print job
    EXPECT_EQ(workers.made.size(), 1u);
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{"2:20:2"}));
    EXPECT_EQ(Waiting("P0"), 0);
    EXPECT_EQ(TicksUntilStarted(), 1);  // the fourth tick is a save turn
    EXPECT_EQ(events.Take(), (Strings{"1:10:3"}));
    EXPECT_EQ(workers.Last()->kind, clsSaveWorker::Kind::Save);
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{"1:10:2"}));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.IsBusy());
    // Each worker is released when its job ends, so none is left live once the queue is empty.
    EXPECT_TRUE(workers.Live().empty());
}

// Four ways a print job's printer cannot take the sheet: a not-ready status, the spooler holding a
// job, a listed name the service has not installed, and a name missing from the list. In each, job
// 1 is accepted and sent 4 but never starts. The image jobs behind it start on the save turns (the
// second and fourth ticks) and end at once. StopWorkById then removes job 1 with state 5.
TEST_F(QueueRules, PrinterThatCannotTakeTheSheetKeepsItsJobWaiting) {
    struct Case {
        const char* name;
        std::function<void(FakePrinterService&, clsPrinters&)> prepare;
        const char* printer;
    };
    const std::vector<Case> cases{
        {"not ready", [](FakePrinterService& s, clsPrinters&) { s.Set("P0", kNotReady); }, "P0"},
        {"spooler holds a job", [](FakePrinterService& s, clsPrinters&) { s.Set("P0", 0, 1); }, "P0"},
        {"not installed", [](FakePrinterService&, clsPrinters& p) { p.LoadPrinters({"P0", "Gone"}); }, "Gone"},
        {"unknown to the printer list", [](FakePrinterService&, clsPrinters&) {}, "Nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so each case changes only its own service; the scope makes the copy the printing
        // service for this iteration.
        FakePrinterService local = service;
        printing::ScopedPrinterService scope(local);
        // A list of its own, so the "Gone" reload and the "Nowhere" lookup leave the fixture's
        // printers untouched.
        clsPrinters list;
        list.LoadPrinters({"P0", "P1"});
        c.prepare(local, list);
        FakeWorkers localWorkers;
        clsSave q(localWorkers.Factory());
        q.setPrinters(&list);
        Events seen;
        seen.Attach(q);
        ASSERT_TRUE(q.Add(1, 10, c.printer));
        ASSERT_TRUE(q.Add(2, 20, ""));
        ASSERT_TRUE(q.Add(3, 30, ""));
        for (int tick = 0; tick < 8; ++tick) {
            q.DoWork();
            // Every live worker reports success in the tick that made it, so each image job starts
            // and ends within one tick.
            for (auto* w : localWorkers.Live()) w->Report("");
        }
        EXPECT_EQ(seen.Take(), (Strings{"1:10:4", "2:20:4", "3:30:4", "2:20:3", "2:20:2", "3:30:3", "3:30:2"}));
        q.StopWorkById(1);
        EXPECT_EQ(seen.Take(), (Strings{"1:10:5"}));
        EXPECT_TRUE(q.IsEmpty());
    }
}

// A job the start check refuses waits in its queue, no worker made for it, and the image jobs behind
// it wait with it; asked again on later turns, it starts once the check lets it, and the others
// follow in order.
TEST_F(QueueRules, AJobTheStartCheckRefusesWaitsUntilItMayStart) {
    std::set<int32_t> refused{1, 2};
    Strings asked;
    // The check receives the layout id on the turn that would start that job. Returning false
    // leaves the job queued with no worker and no event.
    queue.SetStartCheck([&](int32_t layoutId) {
        asked.push_back(std::to_string(layoutId));
        return !refused.contains(layoutId);
    });
    ASSERT_TRUE(queue.Add(1, 10, "P0"));
    ASSERT_TRUE(queue.Add(2, 20, ""));
    ASSERT_TRUE(queue.Add(3, 30, ""));
    events.Take();
    Ticks(4);
    EXPECT_TRUE(workers.made.empty());
    EXPECT_TRUE(events.Take().empty());
    // Only the head of each queue is asked: layout 1 on print turns and layout 2 on save turns,
    // never layout 3 behind 2.
    EXPECT_EQ(asked, (Strings{"1", "2", "1", "2"}));
    EXPECT_EQ(Waiting("P0"), 1);

    // With only 1 refused, tick 5 (a print turn) refuses 1 again and tick 6 starts 2, so
    // TicksUntilStarted returns 2.
    refused = {1};
    EXPECT_EQ(TicksUntilStarted(), 2);  // the next save turn
    EXPECT_EQ(events.Take(), (Strings{"2:20:3"}));
    workers.Last()->Report("");
    // Tick 7 is a print turn, so 1 starts. Its start event follows the end event of 2, which was
    // reported just before.
    refused.clear();
    EXPECT_EQ(TicksUntilStarted(), 1);  // a print turn
    EXPECT_EQ(events.Take(), (Strings{"2:20:2", "1:10:3"}));
    workers.Last()->Report("");
    // Tick 8, a save turn, starts 3 once 1 has ended.
    EXPECT_EQ(TicksUntilStarted(), 1);
    EXPECT_EQ(events.Take(), (Strings{"1:10:2", "3:30:3"}));
}

// Tick 1 starts print job 1, and tick 2 cannot start an image job while it runs. StopWorkById on
// the running job sends nothing. StopWorkAll(0) stops every waiting job: the image queue first (3,
// 4), then print job 2. Stopping the unknown id 99 sends nothing either.
TEST_F(QueueRules, RunningJobIsNeverStoppedWaitingOnesAre) {
    ASSERT_TRUE(queue.Add(1, 10, "P0"));
    ASSERT_TRUE(queue.Add(2, 10, "P0"));
    ASSERT_TRUE(queue.Add(3, 30, ""));
    ASSERT_TRUE(queue.Add(4, 30, ""));
    events.Take();
    Ticks(2);  // 1 runs on the print turn; the save turn waits
    queue.StopWorkById(1);
    queue.StopWorkAll(0);
    EXPECT_EQ(events.Take(), (Strings{"1:10:3", "3:30:5", "4:30:5", "2:10:5"}));
    EXPECT_EQ(Waiting("P0"), 1);  // the running job stays in its printer's list until it ends
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{"1:10:2"}));
    EXPECT_EQ(Waiting("P0"), 0);
    EXPECT_TRUE(queue.IsEmpty());
    queue.StopWorkById(99);
    EXPECT_TRUE(events.Take().empty());
}

// P1 is not ready, so tick 1 passes over A and B and starts C on P0, though C is third in the
// print queue. StopWorkAll(0) then stops A, B and D in their order around C. C keeps running until
// its own report.
TEST_F(QueueRules, StopAllAroundARunningPrintJobInTheMiddle) {
    service.Set("P1", kNotReady);
    ASSERT_TRUE(queue.Add(1, 10, "P1"));  // A
    ASSERT_TRUE(queue.Add(2, 10, "P1"));  // B
    ASSERT_TRUE(queue.Add(3, 30, "P0"));  // C
    ASSERT_TRUE(queue.Add(4, 10, "P1"));  // D
    events.Take();
    queue.DoWork();
    ASSERT_EQ(events.Take(), (Strings{"3:30:3"}));
    queue.StopWorkAll(0);
    EXPECT_EQ(events.Take(), (Strings{"1:10:5", "2:10:5", "4:10:5"}));
    EXPECT_EQ(Waiting("P1"), 0);
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{"3:30:2"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// A sits before B in the print queue. Removing A while B runs must leave B as the job the worker's
// report belongs to, so the trimmed text ends B.
TEST_F(QueueRules, StoppingAnEarlierJobKeepsTheRunningOneDesignated) {
    service.Set("P1", kNotReady);
    ASSERT_TRUE(queue.Add(1, 10, "P1"));  // A waits
    ASSERT_TRUE(queue.Add(2, 20, "P0"));  // B runs
    events.Take();
    queue.DoWork();
    queue.StopWorkById(1);
    workers.Last()->Report("  Paper jam  ");
    EXPECT_EQ(events.Take(), (Strings{"2:20:3", "1:10:5", "2:20:Paper jam"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// The same layout 7 is added again each round after its previous job has ended, and Add accepts
// it. A report of nothing or only spaces ends the job as state 2. Any other text has its outer
// spaces trimmed, keeps its inner spaces, and becomes the state.
TEST_F(QueueRules, ReportOfBlanksIsSuccessAndTextsAreTrimmed) {
    for (const auto& [report, state] : std::vector<std::pair<std::string, std::string>>{
             {"", "2"}, {"   ", "2"}, {" DBLink Err! ", "DBLink Err!"}, {"Create Layout Err!", "Create Layout Err!"}}) {
        ASSERT_TRUE(queue.Add(7, 70, ""));
        TicksUntilStarted();
        events.Take();
        workers.Last()->Report(report);
        EXPECT_EQ(events.Take(), (Strings{"7:70:" + state})) << '"' << report << '"';
    }
}

// The handler reads the queue from inside each event. A started job already counts as busy. An
// ending job is still busy and queued when its "2" fires, and a stopped job is still queued when
// its "5" fires. On "3" the worker has had only its Config call, so the start event comes before
// SavePic.
TEST_F(QueueRules, EventsComeBeforeTheQueueChanges) {
    Strings seenState;
    events.onEvent = [&](int32_t id, int32_t, const std::string& state) {
        seenState.push_back(state + (queue.IsBusy() ? " busy" : " idle") + (queue.IsEmpty() ? " empty" : " queued"));
        if (state == "3") {
            EXPECT_EQ(workers.Last()->calls.size(), 1u) << id;  // configured, no job yet
        }
    };
    ASSERT_TRUE(queue.Add(1, 10, ""));
    TicksUntilStarted();
    workers.Last()->Report("");
    ASSERT_TRUE(queue.Add(2, 10, ""));
    queue.StopWorkById(2);
    EXPECT_EQ(seenState, (Strings{"4 idle queued", "3 busy queued", "2 busy queued", "4 idle queued", "5 idle queued"}));
}

TEST_F(QueueRules, WorkersGetTheConfiguredValues) {
    // The four globals reach the workers' Config calls. They are set before the first tick and put
    // back before the assertions below, which could end the test early.
    const auto saved = std::make_tuple(mdlMain::gWorkModel, mdlMain::gWorkDisk, mdlMain::gLenUnit, mdlMain::gPicNotesHold);
    mdlMain::gWorkModel = 1;
    mdlMain::gWorkDisk = "/scratch";
    mdlMain::gLenUnit = 1;
    mdlMain::gPicNotesHold = 1;
    ASSERT_TRUE(queue.Add(5, 50, "P2"));
    ASSERT_TRUE(queue.Add(6, 60, ""));
    TicksUntilStarted();
    workers.Last()->Report("");
    TicksUntilStarted();
    workers.Last()->Report("");
    std::tie(mdlMain::gWorkModel, mdlMain::gWorkDisk, mdlMain::gLenUnit, mdlMain::gPicNotesHold) = saved;

    // XDG_DATA_HOME points at the temp dir, so the data path is a folder under it, and the
    // database path is built from that.
    const std::string data = dir.str() + "/Quorvel";
    ASSERT_EQ(gPath().MyDataPath(), data);
    const std::string db = data + "/data/Quorvel.mdb";
    ASSERT_EQ(workers.made.size(), 2u);
    EXPECT_EQ(workers.made[0]->kind, clsSaveWorker::Kind::Print);
    // The print worker's Config names its printer and the save worker's carries the work disk.
    // Each SavePic gets the layout id and the database path.
    EXPECT_EQ(workers.made[0]->calls, (Strings{"Config(P2|Tahoma|" + data + "|)", "SavePic(5|" + db + "|1|1)"}));
    EXPECT_EQ(workers.made[1]->kind, clsSaveWorker::Kind::Save);
    EXPECT_EQ(workers.made[1]->calls,
              (Strings{"Config(Tahoma|1|/scratch|" + data + ")", "SavePic(6|" + db + "|1|1)"}));
}

// For each kind, the running worker is marked dead. Within two ticks, one of them the job's own
// turn, the job ends as 6 and the worker is released, and then the next job of that queue starts.
// The shared queue is empty again after each round, so the image round starts on whatever turn the
// print round left.
TEST_F(QueueRules, DeadWorkerEndsItsJobAsInterruptWithinTwoTicks) {
    for (const char* printer : {"P0", ""}) {
        SCOPED_TRACE(*printer ? "print" : "image");
        ASSERT_TRUE(queue.Add(1, 10, printer));
        ASSERT_TRUE(queue.Add(2, 10, printer));
        TicksUntilStarted();
        events.Take();
        workers.Last()->alive = false;
        Ticks(2);
        EXPECT_EQ(events.Take(), (Strings{"1:10:6"}));
        EXPECT_TRUE(workers.made.back()->released);
        EXPECT_GT(TicksUntilStarted(), 0);  // the next job starts
        EXPECT_EQ(events.Take(), (Strings{"2:10:3"}));
        workers.Last()->Report("");
        events.Take();
    }
}

// Each worker made here refuses during Config with a report text. Tick 1 ends print job 1 with
// that text and no start event, releases the worker before any SavePic, and drops P0's waiting
// count. Tick 2 is a save turn, so job 2 starts on tick 3.
TEST_F(QueueRules, RefusedPrinterEndsTheJobWithTheWorkersText) {
    workers.prepare = [](FakeWorker& w) { w.refuseWithProgress = true; };
    ASSERT_TRUE(queue.Add(1, 10, "P0"));
    ASSERT_TRUE(queue.Add(2, 20, "P1"));
    events.Take();
    queue.DoWork();
    EXPECT_EQ(events.Take(), (Strings{"1:10:Print Config  Err!"}));
    EXPECT_EQ(Waiting("P0"), 0);
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_TRUE(workers.Last()->released);
    EXPECT_EQ(workers.Last()->calls.size(), 1u);  // no SavePic
    workers.prepare = nullptr;
    EXPECT_EQ(TicksUntilStarted(), 2);  // the next print turn starts the other job
    EXPECT_EQ(events.Take(), (Strings{"2:20:3"}));
}

// Three ways a print worker fails to start: the factory makes none, Config fails, or Config
// answers false with no report. The job stays queued with no event beyond 4. Tick 2 is a save
// turn, and tick 3, the next print turn, offers the job again with a working factory and starts
// it.
TEST_F(QueueRules, PrintWorkerThatCannotStartLeavesTheJobWaiting) {
    struct Case {
        const char* name;
        bool failCreate;
        std::optional<bool> configAnswer;
    };
    for (const auto& c : {Case{"not created", true, true}, Case{"Config call fails", false, std::nullopt},
                          Case{"Config false without report", false, false}}) {
        SCOPED_TRACE(c.name);
        FakeWorkers localWorkers;
        localWorkers.failCreate = c.failCreate;
        // Captures c by reference; the loop variable lives through every tick of its case.
        localWorkers.prepare = [&](FakeWorker& w) { w.configAnswer = c.configAnswer; };
        clsSave q(localWorkers.Factory());
        q.setPrinters(&printers);
        Events seen;
        seen.Attach(q);
        ASSERT_TRUE(q.Add(1, 10, "P0"));
        q.DoWork();
        EXPECT_FALSE(q.IsBusy());
        EXPECT_TRUE(localWorkers.Live().empty());
        localWorkers.failCreate = false;
        localWorkers.prepare = nullptr;
        q.DoWork();
        EXPECT_FALSE(q.IsBusy());  // a save turn
        q.DoWork();                // offered again
        EXPECT_EQ(seen.Take(), (Strings{"1:10:4", "1:10:3"}));
        localWorkers.Last()->Report("");
        EXPECT_TRUE(q.IsEmpty());
        EXPECT_EQ(Waiting("P0"), 0);
    }
}

// Unlike a print job, an image job whose worker cannot be made is sent 3 on tick 2 and counts as
// busy. Two ticks later it ends as 6, leaving the queue empty.
TEST_F(QueueRules, ImageWorkerThatCannotStartEndsAsInterrupt) {
    workers.failCreate = true;
    ASSERT_TRUE(queue.Add(1, 10, ""));
    events.Take();
    Ticks(2);
    EXPECT_EQ(events.Take(), (Strings{"1:10:3"}));
    EXPECT_TRUE(queue.IsBusy());
    Ticks(2);
    EXPECT_EQ(events.Take(), (Strings{"1:10:6"}));
    EXPECT_TRUE(queue.IsEmpty());
}

// SavePic fails after Config, so 3 has already been sent. The worker is released by the time the
// start returns, and the job ends as 6 within the next two ticks.
TEST_F(QueueRules, FailedJobCallReleasesTheWorkerAndEndsAsInterrupt) {
    workers.prepare = [](FakeWorker& w) { w.savePicFails = true; };
    for (const char* printer : {"P0", ""}) {
        SCOPED_TRACE(*printer ? "print" : "image");
        ASSERT_TRUE(queue.Add(1, 10, printer));
        TicksUntilStarted();
        EXPECT_EQ(events.Take(), (Strings{"1:10:4", "1:10:3"}));
        EXPECT_TRUE(workers.Last()->released);  // its process ends with it
        Ticks(2);
        EXPECT_EQ(events.Take(), (Strings{"1:10:6"}));
        EXPECT_TRUE(queue.IsEmpty());
    }
}

// Job 3 starts first because tick 1 is a print turn. Calling the handler of a worker whose job has
// ended, with text or with blanks, sends no event and does not end the job now running. Only the
// running job's own report ends it.
TEST_F(QueueRules, ReportOfAnotherJobIsIgnored) {
    ASSERT_TRUE(queue.Add(1, 10, ""));
    ASSERT_TRUE(queue.Add(2, 20, ""));
    ASSERT_TRUE(queue.Add(3, 30, "P0"));
    TicksUntilStarted();  // 3 prints
    FakeWorker* printWorker = workers.Last();
    printWorker->Report("");
    TicksUntilStarted();  // 1 is saved
    events.Take();
    printWorker->handler("late report of 3");  // a worker of a job that has ended
    EXPECT_TRUE(events.Take().empty());
    EXPECT_TRUE(queue.IsBusy());
    FakeWorker* first = workers.Last();
    first->Report("");
    TicksUntilStarted();  // 2 is saved
    events.Take();
    first->handler("repeat of 1");
    EXPECT_TRUE(events.Take().empty());
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{"2:20:2"}));
    first->handler("");
    printWorker->handler("");
    EXPECT_TRUE(events.Take().empty());
}

// The handler counts starts and ends. After every tick at most one worker is live, and every third
// tick all live workers report success. All six jobs of both kinds must end within 40 ticks, never
// two running at once.
TEST_F(QueueRules, NeverTwoJobsAtOnce) {
    const std::vector<std::pair<int32_t, const char*>> jobs{{1, ""}, {2, "P0"}, {3, "P1"}, {4, ""}, {5, "P0"}, {6, ""}};
    for (const auto& [id, printer] : jobs) ASSERT_TRUE(queue.Add(id, id * 10, printer));
    int running = 0, maxRunning = 0, ended = 0;
    events.onEvent = [&](int32_t, int32_t, const std::string& state) {
        if (state == "3") maxRunning = std::max(maxRunning, ++running);
        if (state == "2") {
            --running;
            ++ended;
        }
    };
    for (int tick = 0; tick < 40 && !queue.IsEmpty(); ++tick) {
        queue.DoWork();
        EXPECT_LE(workers.Live().size(), 1u);
        if (tick % 3 == 2)
            for (auto* w : workers.Live()) w->Report("");
    }
    EXPECT_EQ(maxRunning, 1);
    EXPECT_EQ(ended, 6);
    EXPECT_TRUE(queue.IsEmpty());
}

// localWorkers outlives the inner scope. Tick 2 is a save turn, so one worker is live when q is
// destroyed, and destroying q releases it.
TEST_F(QueueRules, EndOfTheQueueReleasesTheRunningWorker) {
    FakeWorkers localWorkers;
    {
        clsSave q(localWorkers.Factory());
        ASSERT_TRUE(q.Add(1, 10, ""));
        q.DoWork();
        q.DoWork();
        ASSERT_EQ(localWorkers.Live().size(), 1u);
    }
    EXPECT_TRUE(localWorkers.Live().empty());
}

// StopWorkAll for one device takes only that device's queue, found through the device
// collection; an unknown device stops nothing.
TEST(QueueDevices, StopWorkAllOfOneDevice) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    FakePrinterService service;
    service.installed = {"P0"};
    service.Set("P0", kNotReady);
    printing::ScopedPrinterService scoped(service);
    clsPrinters printers;
    printers.LoadPrinters({"P0"});

    clsDevices devices;
    ASSERT_TRUE(devices.Config()) << devices.ErrInfo();
    // Builds a 300 dpi, 8 by 10 inch device named after its Bh. Image devices get an output path
    // and print devices none. The id read from d after AddDevice is returned.
    auto add = [&](int16_t bh, const std::string& printer) {
        clsDevice d;
        d.Bh = bh;
        d.Name = "D" + std::to_string(bh);
        d.Dpi = 300;
        d.InchWidth = 8;
        d.InchHeight = 10;
        d.Printer = printer;
        d.OutPath = printer.empty() ? "/out/" : "";
        EXPECT_TRUE(devices.AddDevice(d)) << devices.ErrInfo();
        return d.DeviceId;
    };
    // other is a second image device, so stopping image must leave its job alone.
    const int32_t image = add(1, ""), print = add(2, "P0"), other = add(3, "");

    FakeWorkers workers;
    clsSave queue(workers.Factory());
    queue.setPrinters(&printers);
    queue.setDevices(&devices);
    Events events;
    events.Attach(queue);
    ASSERT_TRUE(queue.Add(1, image, ""));
    ASSERT_TRUE(queue.Add(2, other, ""));
    ASSERT_TRUE(queue.Add(3, image, ""));
    ASSERT_TRUE(queue.Add(4, print, "P0"));
    ASSERT_TRUE(queue.Add(5, image, "P0"));  // a print job of the image device is not its kind
    // P0 is not ready, so print jobs 4 and 5 never start. Tick 1 is a print turn that starts
    // nothing, and tick 2 starts image job 1.
    queue.DoWork();
    queue.DoWork();  // 1 runs
    EXPECT_EQ(events.Take().back(), std::to_string(1) + ":" + std::to_string(image) + ":3");

    // 9999 matches no device, so nothing stops.
    queue.StopWorkAll(9999);
    EXPECT_TRUE(events.Take().empty());
    const auto id = [](int32_t layout, int32_t device, const char* state) {
        return std::to_string(layout) + ":" + std::to_string(device) + ":" + state;
    };
    // Only the queue of the device's own kind is searched. Image job 3 stops, running job 1 stays,
    // and job 5, a print job of the image device, is left.
    queue.StopWorkAll(image);
    EXPECT_EQ(events.Take(), (Strings{id(3, image, "5")}));
    queue.StopWorkAll(print);
    EXPECT_EQ(events.Take(), (Strings{id(4, print, "5")}));
    // Job 5 still waits on P0.
    EXPECT_EQ(printers.GetPrinterByName("P0")->WaitNum(), 1);
    // 0 takes every device: job 2 from the image queue, then job 5 from the print queue.
    queue.StopWorkAll(0);
    EXPECT_EQ(events.Take(), (Strings{id(2, other, "5"), id(5, image, "5")}));
    EXPECT_EQ(printers.GetPrinterByName("P0")->WaitNum(), 0);
    workers.Last()->Report("");
    EXPECT_EQ(events.Take(), (Strings{id(1, image, "2")}));
    EXPECT_TRUE(queue.IsEmpty());
}

// What a running job's worker tells of its output reaches the window with the job's layout, before
// the job's end; a worker whose job has ended, or the worker of an earlier job, tells nothing.
TEST_F(QueueRules, OnlyTheRunningJobsWorkerTellsOfItsOutput) {
    std::vector<std::string> told;
    // For each kind, the first job's output is passed on with its layout and device, including the
    // print job's empty identity. Output after its report, with released set back to false, is
    // dropped. So is output while job 2 runs, leaving only job 2's own.
    queue.SetPicOutputHandler([&](int32_t layoutId, int32_t deviceId, const std::string& identity) {
        told.push_back(std::to_string(layoutId) + ":" + std::to_string(deviceId) + ":" + identity);
    });
    queue.setPrinters(&printers);
    for (const char* printer : {"", "P0"}) {
        SCOPED_TRACE(*printer ? "print" : "image");
        told.clear();
        ASSERT_TRUE(queue.Add(1, 10, printer));
        ASSERT_TRUE(queue.Add(2, 10, printer));
        ASSERT_GT(TicksUntilStarted(), 0);
        FakeWorker* first = workers.Last();
        first->Output(*printer ? "" : "i1:2:3.4:5.6");
        first->Report("");
        first->released = false;  // a worker that goes on talking after its job's end
        first->Output("late");
        ASSERT_GT(TicksUntilStarted(), 0);
        first->Output("earlier job");
        workers.Last()->Output("second");
        workers.Last()->Report("");
        EXPECT_EQ(told, (Strings{std::string("1:10:") + (*printer ? "" : "i1:2:3.4:5.6"), "2:10:second"}));
        EXPECT_TRUE(queue.IsEmpty());
    }
}
