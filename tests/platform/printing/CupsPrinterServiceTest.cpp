/*
 * Runs CupsPrinterService against the local CUPS daemon: listing its queues, refusing an unknown
 * printer, the state and job count of a queue of the test's own, the capabilities of QuorvelPDF,
 * and saving and reading default options. Each test begins with REQUIRE_CUPS, so without a ready
 * daemon it is skipped, or fails in CI. States and jobs are changed only on a TestQueue, which
 * removes itself and its jobs at the end; default options are written only inside
 * WithPrivateCupsConfig.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CupsTestSupport.h"
#include "platform/printing/PrinterState.h"

using namespace printing;
using cupstest::TestQueue;

TEST(CupsPrinterService, ListsTheInstalledQueues) {
    REQUIRE_CUPS();
    // Starting with a stale entry checks that ListPrinters replaces the list instead of adding to
    // it.
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(CupsPrinterService().ListPrinters(names));
    EXPECT_NE(std::find(names.begin(), names.end(), cupstest::kPdfQueue), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "stale"), names.end());
}

TEST(CupsPrinterService, UnknownPrinterCannotBeOpened) {
    REQUIRE_CUPS();
    CupsPrinterService service;
    // The name is taken to be unknown to the daemon; GetCapabilities must fail with an error
    // naming it.
    EXPECT_EQ(service.QueryStatus("QuorvelNoSuchPrinter").state, kStateOpenFailed);
    PrinterCapabilities caps;
    std::string error;
    EXPECT_FALSE(service.GetCapabilities("QuorvelNoSuchPrinter", caps, error));
    EXPECT_NE(error.find("QuorvelNoSuchPrinter"), std::string::npos);
}

// One queue of the test's own through its states: ready and empty, a held job that counts,
// disabled (not ready), refusing jobs (not ready).
TEST(CupsPrinterService, StateAndJobsOfARealQueue) {
    REQUIRE_CUPS();
    TestQueue queue("State");
    ASSERT_TRUE(queue.ok()) << "cannot add the queue " << queue.name();
    testsupport::TempDir dir;
    CupsPrinterService service;

    // State 0 means ready with no flags, and jobsRead shows that the job list was read.
    PrinterStatus status = service.QueryStatus(queue.name());
    EXPECT_EQ(status.state, 0);
    EXPECT_TRUE(status.jobsRead);
    EXPECT_EQ(status.jobCount, 0);

    ASSERT_TRUE(queue.SubmitHeldJob(dir));
    status = service.QueryStatus(queue.name());
    EXPECT_EQ(status.state, 0);
    EXPECT_EQ(status.jobCount, 1);

    // Disabling sets the paused bit among possible others, and the job list is then not read.
    ASSERT_TRUE(cupstest::Run("cupsdisable '" + queue.name() + "'"));
    status = service.QueryStatus(queue.name());
    EXPECT_NE(status.state & kStatusPaused, 0);
    EXPECT_FALSE(status.jobsRead);

    // Enabling first clears the paused bit, so rejecting jobs alone gives exactly
    // kStatusNotAvailable.
    ASSERT_TRUE(cupstest::Run("cupsenable '" + queue.name() + "'"));
    ASSERT_TRUE(cupstest::Run("cupsreject '" + queue.name() + "'"));
    EXPECT_EQ(service.QueryStatus(queue.name()).state, kStatusNotAvailable);
}

TEST(CupsPrinterService, CapabilitiesOfThePdfQueue) {
    REQUIRE_CUPS();
    PrinterCapabilities caps;
    std::string error;
    ASSERT_TRUE(CupsPrinterService().GetCapabilities(cupstest::kPdfQueue, caps, error)) << error;
    // Media widths are in hundredths of a millimetre: A4's 210 mm is 21000, a custom minimum width
    // below 100 mm, a maximum length above 1 m.
    const auto a4 = std::find_if(caps.media.begin(), caps.media.end(), [](auto& m) { return m.name == "iso_a4_210x297mm"; });
    ASSERT_NE(a4, caps.media.end());
    EXPECT_EQ(a4->width, 21000);
    EXPECT_FALSE(a4->label.empty());
    EXPECT_FALSE(caps.defaultMedia.empty());
    EXPECT_TRUE(caps.customSize);
    EXPECT_LT(caps.customMinWidth, 10000);
    EXPECT_GT(caps.customMaxLength, 100000);
    EXPECT_NE(std::find(caps.resolutions.begin(), caps.resolutions.end(), Resolution{600, 600}), caps.resolutions.end());
    EXPECT_GT(caps.defaultResolution.x, 0);
    EXPECT_FALSE(caps.colorModes.empty());
    EXPECT_GT(caps.maxCopies, 1);
}

TEST(CupsPrinterService, DefaultOptionsRoundTrip) {
    REQUIRE_CUPS();
    TestQueue queue("Defaults");
    ASSERT_TRUE(queue.ok());
    // Defaults saved here go to the temporary HOME's lpoptions; the unknown printer must be
    // refused.
    cupstest::WithPrivateCupsConfig([&] {
        CupsPrinterService service;
        std::string error;
        ASSERT_TRUE(service.SetDefaultOptions(queue.name(),
                                              {{"media", "iso_a5_148x210mm"}, {"printer-resolution", "600dpi"}}, error))
            << error;
        CupsOptions options;
        ASSERT_TRUE(service.GetDefaultOptions(queue.name(), options, error)) << error;
        ASSERT_NE(FindOption(options, "media"), nullptr);
        EXPECT_EQ(*FindOption(options, "media"), "iso_a5_148x210mm");
        EXPECT_EQ(*FindOption(options, "printer-resolution"), "600dpi");
        EXPECT_FALSE(service.SetDefaultOptions("QuorvelNoSuchPrinter", {{"media", "A4"}}, error));
    });
    // Outside the private configuration the defaults are untouched.
    CupsOptions real;
    std::string error;
    // Read with the real configuration, which must lack the media saved above.
    ASSERT_TRUE(CupsPrinterService().GetDefaultOptions(queue.name(), real, error));
    EXPECT_EQ(FindOption(real, "media"), nullptr);
}
