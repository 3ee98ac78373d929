/*
 * Tests clsPrinter's ordered list of waiting layout ids and its state refresh. The refresh tests
 * run against FakePrinterService through ScopedPrinterService, and the last test runs against a
 * real CUPS queue. RefreshState takes the state from each query. The job count is updated only
 * when the queried status has its ready field set.
 */
#include <gtest/gtest.h>

#include "../../platform/printing/CupsTestSupport.h"
#include "FakePrinterService.h"
#include "model/clsPrinter.h"

TEST(PrinterRecord, WorkListKeepsOrderAndIgnoresRepeats) {
    clsPrinter p;
    EXPECT_EQ(p.GetCurWork(), 0);
    p.AddWork(7);
    p.AddWork(3);
    p.AddWork(7);
    EXPECT_EQ(p.WaitNum(), 2);
    // Deleting an id that is not in the list changes nothing. GetCurWork returns the first id
    // without removing it, and returns 0 on an empty list.
    p.DelWork(42);
    EXPECT_EQ(p.WaitNum(), 2);
    EXPECT_EQ(p.GetCurWork(), 7);
    EXPECT_EQ(p.GetCurWork(), 7);
    p.DelWork(7);
    EXPECT_EQ(p.GetCurWork(), 3);
    p.AddWork(9);
    p.DelCurWork();
    EXPECT_EQ(p.GetCurWork(), 9);
    p.DelAllWork();
    EXPECT_EQ(p.WaitNum(), 0);
    p.DelCurWork();
    EXPECT_EQ(p.GetCurWork(), 0);
}

TEST(PrinterRecord, WorkListHoldsAtMost32767Layouts) {
    clsPrinter p;
    // Of the 32768 ids, the list takes the first 32767 and refuses the last.
    for (std::int32_t id = 1; id <= 32768; ++id) p.AddWork(id);
    EXPECT_EQ(p.WaitNum(), 32767);
}

TEST(PrinterRecord, RefreshFollowsThePrintingSystem) {
    FakePrinterService service;
    printing::ScopedPrinterService use(service);
    clsPrinter p;
    service.Set("P", 0, 3);
    p.Init("P");
    EXPECT_EQ(p.State(), 0);
    EXPECT_EQ(p.JobNum(), 3);

    // This status has its second field false, so the state is taken but the job count stays at 3
    // from the last ready refresh.
    service.status["P"] = {printing::kStatusPaused, false, 0};  // paused: jobs not read
    p.RefreshState();
    EXPECT_EQ(p.State(), printing::kStatusPaused);
    EXPECT_EQ(p.JobNum(), 3);  // from the last ready refresh

    service.Set("P", 131072);
    p.RefreshState();
    EXPECT_EQ(p.State(), 131072);

    service.status["P"] = {printing::kStateJobsFailed, false, 0};
    p.RefreshState();
    EXPECT_EQ(p.State(), printing::kStateJobsFailed);
    EXPECT_EQ(p.JobNum(), 3);

    // When the name has no status, the fake answers open-failed, and the record's state reads -1.
    service.status.erase("P");
    p.RefreshState();
    EXPECT_EQ(p.State(), -1);
}

TEST(PrinterRecord, NotInstalledStaysNotInstalled) {
    FakePrinterService service;
    printing::ScopedPrinterService use(service);
    service.Set("P", 0);
    clsPrinter p;
    // When the not-installed mark is set before Init, it survives Init and every refresh, and the
    // service is never queried.
    p.setState(clsPrinter::kNotInstalled);
    p.Init("P");
    for (int i = 0; i < 3; ++i) p.RefreshState();
    EXPECT_EQ(p.State(), clsPrinter::kNotInstalled);
    EXPECT_EQ(service.queries["P"], 0);
}

// The same road against the real daemon, on a queue of the test's own.
TEST(PrinterRecord, RealQueueStates) {
    REQUIRE_CUPS();
    cupstest::TestQueue queue("Record");
    ASSERT_TRUE(queue.ok());
    testsupport::TempDir dir;
    clsPrinter p;
    p.Init(queue.name());
    EXPECT_EQ(p.State(), 0);
    EXPECT_EQ(p.JobNum(), 0);
    // Two held jobs count as 2. After cupsdisable the state turns positive, and the job count
    // stays at 2 from the refresh while the queue was ready.
    ASSERT_TRUE(queue.SubmitHeldJob(dir));
    ASSERT_TRUE(queue.SubmitHeldJob(dir));
    p.RefreshState();
    EXPECT_EQ(p.State(), 0);
    EXPECT_EQ(p.JobNum(), 2);
    ASSERT_TRUE(cupstest::Run("cupsdisable '" + queue.name() + "'"));
    p.RefreshState();
    EXPECT_GT(p.State(), 0);
    EXPECT_EQ(p.JobNum(), 2);

    clsPrinter unknown;
    unknown.Init("QuorvelNoSuchPrinter");
    EXPECT_EQ(unknown.State(), -1);
}
