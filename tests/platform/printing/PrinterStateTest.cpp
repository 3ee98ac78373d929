/*
 * Checks MapPrinterState, which folds the IPP printer state, its reason keywords and whether the
 * printer accepts jobs into status flags that combine by OR.
 */
#include <gtest/gtest.h>

#include "platform/printing/PrinterState.h"

using namespace printing;

TEST(PrinterStateMapping, Table) {
    struct Case {
        const char* what;
        int ipp;
        std::vector<std::string> reasons;
        bool accepting;
        std::int32_t state;
    };
    // Known reasons count whether they end in -error, -warning or -report. An unknown -error
    // reason gives kStatusError, but an unknown warning gives nothing. Reasons starting with cups-
    // are ignored even with an -error suffix. Stopped gives paused, refusing jobs gives not
    // available, and both together give both flags.
    const Case cases[] = {
        {"idle", kIppIdle, {"none"}, true, 0},
        {"printing", kIppProcessing, {"none"}, true, 0},
        {"stopped", kIppStopped, {"paused"}, true, kStatusPaused},
        {"refusing jobs", kIppIdle, {"none"}, false, kStatusNotAvailable},
        {"out of paper", kIppIdle, {"media-empty-error"}, true, kStatusPaperOut},
        {"paper needed", kIppProcessing, {"media-needed-warning"}, true, kStatusPaperOut},
        {"toner low report", kIppIdle, {"toner-low-report"}, true, kStatusTonerLow},
        {"jam and door", kIppIdle, {"media-jam-error", "door-open-error"}, true, kStatusPaperJam | kStatusDoorOpen},
        {"offline", kIppIdle, {"offline-report"}, true, kStatusOffline},
        {"unknown error", kIppIdle, {"spool-area-full-error"}, true, kStatusError},
        {"unknown warning", kIppIdle, {"media-low-warning"}, true, 0},
        {"daemon's own", kIppProcessing, {"cups-waiting-for-job-completed", "cups-insecure-filter-error"}, true, 0},
        {"stopped and refusing", kIppStopped, {}, false, kStatusPaused | kStatusNotAvailable},
    };
    for (const auto& c : cases) EXPECT_EQ(MapPrinterState(c.ipp, c.reasons, c.accepting), c.state) << c.what;
}
