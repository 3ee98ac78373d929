/*
 * Checks how option values are matched against a printer's capabilities. Paper names of any known
 * form become the printer's own media names, and values are tested against what the printer
 * offers. Defaults are turned into settings, and edited values the printer does not offer are
 * dropped. Every test starts from the same PhotoPrinter capabilities.
 */
#include <gtest/gtest.h>

#include "platform/printing/PrinterChoices.h"

using namespace printing;

namespace {

// Sizes here are in hundredths of a millimetre (A4 is 21000 by 29700), so custom paper may be 50
// mm to 304.8 mm wide and 50 mm to 1000 mm long.
PrinterCapabilities PhotoPrinter() {
    PrinterCapabilities caps;
    caps.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}, {"na_index-4x6_4x6in", "4x6", 10160, 15240}};
    caps.defaultMedia = "iso_a4_210x297mm";
    caps.customSize = true;
    caps.customMinWidth = caps.customMinLength = 5000;
    caps.customMaxWidth = 30480;
    caps.customMaxLength = 100000;
    caps.resolutions = {{300, 300}, {600, 600}};
    caps.defaultResolution = {300, 300};
    caps.colorModes = {"color", "monochrome"};
    caps.defaultColorMode = "color";
    caps.maxCopies = 99;
    return caps;
}

}  // namespace

TEST(PrinterChoices, PaperNamesBecomeThePrintersOwn) {
    const PrinterCapabilities caps = PhotoPrinter();
    EXPECT_EQ(PrinterMedia(caps, "iso_a4_210x297mm"), "iso_a4_210x297mm");
    EXPECT_EQ(PrinterMedia(caps, "A4"), "iso_a4_210x297mm");  // PPD name of the same size
    EXPECT_EQ(PrinterMedia(caps, "4x6"), "na_index-4x6_4x6in");
    int width = 0, length = 0;
    // A custom name within the custom limits is accepted, and its 152.4 mm by 203.2 mm reads back
    // as 15240 by 20320 hundredths.
    EXPECT_TRUE(MediaSizeOf(PrinterMedia(caps, "custom_152.4x203.2mm_152.4x203.2mm"), width, length));
    EXPECT_EQ(width, 15240);
    EXPECT_EQ(length, 20320);
    EXPECT_EQ(PrinterMedia(caps, "custom_400x400mm_400x400mm"), "");  // wider than the printer
    EXPECT_EQ(PrinterMedia(caps, "nonsense"), "");
}

TEST(PrinterChoices, SupportedValues) {
    const PrinterCapabilities caps = PhotoPrinter();
    // Resolutions, colour modes and copies from 1 to maxCopies are checked against the printer.
    // This printer lists no qualities or sources, so any value of those is refused. An option name
    // the printer does not describe passes.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"printer-resolution", "600dpi", true},   {"printer-resolution", "1200dpi", false},
        {"print-color-mode", "monochrome", true}, {"print-color-mode", "auto", false},
        {"print-quality", "5", false},            {"media-source", "tray-1", false},
        {"copies", "99", true},                   {"copies", "100", false},
        {"copies", "0", false},                   {"some-other", "x", true},
    };
    for (const auto& [name, value, ok] : cases) EXPECT_EQ(IsSupportedChoice(caps, name, value), ok) << name << "=" << value;
}

TEST(PrinterChoices, DefaultsPreferTheUsersSupportedValues) {
    const CupsOptions defaults = {{"printer-resolution", "600dpi"}, {"print-color-mode", "auto"},
                                  {"media", "A4"}, {"printer-info", "Lab printer"}, {"copies", "1"}};
    // The unsupported colour mode falls back to the printer's default, and printer-info is left
    // out. The result comes in the order media, resolution, colour mode, copies. The header width
    // is in tenths of a millimetre, so A4 gives 2100.
    const PrinterSettings s = SettingsFromDefaults("Lab", PhotoPrinter(), defaults);
    EXPECT_EQ(s.options, (CupsOptions{{"media", "iso_a4_210x297mm"}, {"printer-resolution", "600dpi"},
                                      {"print-color-mode", "color"}, {"copies", "1"}}));
    EXPECT_EQ(s.printQuality, 600);
    EXPECT_EQ(s.paperWidth, 2100);
}

TEST(PrinterChoices, KeepSupportedDropsOnlyUnofferedEditedValues) {
    CupsOptions options = {{"media", "A4"}, {"printer-resolution", "1200dpi"}, {"x-private", "1"}};
    KeepSupportedChoices(PhotoPrinter(), options);
    EXPECT_EQ(options, (CupsOptions{{"media", "iso_a4_210x297mm"}, {"x-private", "1"}}));
}
