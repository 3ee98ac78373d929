// The job options and page geometry of a printed sheet.
#include <gtest/gtest.h>

#include "composer/PrintJob.h"

namespace {

using printing::CupsOptions;
using printing::Resolution;

// Sizes are tenths of a millimetre. Whole millimetres print with no decimal, as 2100 gives 210.
// The 32767 case shows the largest 16-bit value and a length under one millimetre still format.
TEST(PrintJob, CustomPaperNamesInMillimetres) {
    const struct {
        int32_t width, length;
        const char* name;
    } cases[] = {
        {1520, 2032, "Custom.152x203.2mm"},
        {1273, 889, "Custom.127.3x88.9mm"},
        {2100, 2970, "Custom.210x297mm"},
        {32767, 5, "Custom.3276.7x0.5mm"},
    };
    for (const auto& c : cases) EXPECT_EQ(composer::CustomPaperName(c.width, c.length), c.name);
}

// A printer-resolution in dpi, either single or XxY, or a PPD Resolution option overrides the
// printer default. A dpcm value, print-quality or a named value falls back to the printer default.
// With neither, the result is kFallbackDpi in both directions.
TEST(PrintJob, ResolutionFromTheSettingsThenThePrinter) {
    const struct {
        CupsOptions options;
        Resolution printerDefault, expected;
    } cases[] = {
        {{{"printer-resolution", "600dpi"}}, {300, 300}, {600, 600}},
        {{{"printer-resolution", "720x360dpi"}}, {300, 300}, {720, 360}},
        {{{"Resolution", "1200dpi"}}, {300, 300}, {1200, 1200}},  // a PPD option of the printer
        {{{"printer-resolution", "118dpcm"}}, {300, 300}, {300, 300}},
        {{{"print-quality", "5"}}, {360, 360}, {360, 360}},
        {{{"printer-resolution", "high"}}, {360, 360}, {360, 360}},
        {{}, {0, 0}, {composer::kFallbackDpi, composer::kFallbackDpi}},
    };
    for (const auto& c : cases) {
        const Resolution r = composer::PrintResolution(c.options, c.printerDefault);
        EXPECT_EQ(r, c.expected) << r.x << "x" << r.y;
    }
}

// Tenths of a millimetre at dpi are length / 254 * dpi, as 2032 / 254 * 300 = 2400. An exact half
// rounds to the even neighbour: 127 * 5 / 254 = 2.5 gives 2, and 381 * 5 / 254 = 7.5 gives 8.
TEST(PrintJob, PagePixelsRoundHalvesToEven) {
    EXPECT_EQ(composer::PagePixels(2032, 300), 2400);  // 8 inches
    EXPECT_EQ(composer::PagePixels(1520, 300), 1795);  // 1795.28
    EXPECT_EQ(composer::PagePixels(127, 100), 50);     // exactly 50
    EXPECT_EQ(composer::PagePixels(381, 10), 15);      // 15.0
    EXPECT_EQ(composer::PagePixels(127, 5), 2);        // 2.5 goes to 2
    EXPECT_EQ(composer::PagePixels(381, 5), 8);        // 7.5 goes to 8
}

// PageSize and fit-to-page go, and media keeps its first place with the custom name. The other
// options keep their order, and print-scaling none is added at the end.
TEST(PrintJob, SheetOptionsReplacePaperAndScalingAndKeepTheRest) {
    CupsOptions options{{"media", "iso_a4_210x297mm"}, {"PageSize", "A4"},      {"fit-to-page", "true"},
                        {"copies", "2"},               {"media-source", "tray-2"}, {"printer-resolution", "600dpi"}};
    composer::SetSheetOptions(options, 1520, 2032);
    const CupsOptions expected{{"media", "Custom.152x203.2mm"}, {"copies", "2"}, {"media-source", "tray-2"},
                               {"printer-resolution", "600dpi"}, {"print-scaling", "none"}};
    EXPECT_EQ(options, expected);
}

}  // namespace
