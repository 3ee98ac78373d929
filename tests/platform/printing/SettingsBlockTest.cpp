/*
 * Tests the settings block: a header of kHeaderSize bytes holding the printer name and
 * little-endian 16-bit fields, then kOptionsMarker and one name=value line per option. WithOptions
 * fills the header from the options before encoding. The tests cover that derivation, the exact
 * byte layout, a round trip through DecodeSettings, and its refusal of damaged blocks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/printing/PrinterSettingsBlock.h"

using namespace printing;

namespace {

// Reads the little-endian signed 16-bit field at byte offset at; bytes 0x58, 0x02 give 88 + 2 ×
// 256 = 600.
std::int16_t At16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }

PrinterSettings WithOptions(CupsOptions options) {
    PrinterSettings s;
    s.printerName = "Lab";
    s.options = std::move(options);
    // Without this call the header fields of the fresh settings would not reflect the options that
    // get encoded.
    UpdateHeaderFromOptions(s);
    return s;
}

}  // namespace

TEST(SettingsBlock, HeaderCarriesPaperResolutionAndCopiesAtTheirOffsets) {
    // A 600x1200dpi resolution splits into separate horizontal and vertical fields. fit has no
    // header field, yet it is still stored among the option lines in the given order.
    const Bytes b = EncodeSettings(WithOptions(
        {{"media", "iso_a4_210x297mm"}, {"printer-resolution", "600x1200dpi"}, {"copies", "3"}, {"fit", "yes"}}));
    ASSERT_GE(b.size(), kHeaderSize);
    EXPECT_EQ(At16(b, 36), 124);       // header size
    EXPECT_EQ(At16(b, 48), 2970);      // length, tenths of a millimetre
    EXPECT_EQ(At16(b, 50), 2100);      // width
    EXPECT_EQ(At16(b, 54), 3);         // copies
    EXPECT_EQ(At16(b, 58), 600);       // horizontal resolution
    EXPECT_EQ(At16(b, 64), 1200);      // vertical resolution
    // The printer name starts the block as a NUL-terminated string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "Lab");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + kHeaderSize, b.size() - kHeaderSize),
              std::string(kOptionsMarker) +
                  "media=iso_a4_210x297mm\nprinter-resolution=600x1200dpi\ncopies=3\nfit=yes\n");
}

TEST(SettingsBlock, RoundTripKeepsOptionsInOrderAndHeader) {
    // A value may hold '=' and spaces and still come back whole. A custom media name sets a custom
    // paper size from the sizes written in the name.
    const PrinterSettings in = WithOptions({{"print-color-mode", "monochrome"},
                                            {"media", "custom_152.4x203.2mm_152.4x203.2mm"},
                                            {"x-private", "a=b c"}});
    PrinterSettings out;
    std::string error;
    ASSERT_TRUE(DecodeSettings(EncodeSettings(in), out, &error)) << error;
    EXPECT_EQ(out.options, in.options);
    EXPECT_EQ(out.printerName, "Lab");
    EXPECT_EQ(out.paperSize, kPaperCustom);
    EXPECT_EQ(out.paperWidth, 1524);
    EXPECT_EQ(out.paperLength, 2032);
    EXPECT_EQ(out.color, 1);
    EXPECT_EQ(out.fields, in.fields);
    EXPECT_EQ(out.mediaName, "custom_152.4x203.2mm_152.4x203.");  // cut to the 31 bytes of the field
}

TEST(SettingsBlock, HeaderFromOptions) {
    struct Case {
        CupsOptions options;
        std::int16_t width, length, quality, yres, copies;
    };
    // Zero means the field was left unset. A resolution wins over print-quality, while
    // print-quality alone gives a quality code. Values that cannot be read leave every field zero.
    const Case cases[] = {
        {{{"media", "na_letter_8.5x11in"}}, 2159, 2794, 0, 0, 0},
        {{{"media", "A4"}}, 2100, 2970, 0, 0, 0},                        // a PPD name
        {{{"printer-resolution", "300dpi"}}, 0, 0, 300, 300, 0},
        {{{"printer-resolution", "118dpcm"}}, 0, 0, 300, 300, 0},        // 118 x 2.54 = 299.7
        {{{"print-quality", "3"}}, 0, 0, kQualityDraft, 0, 0},           // no resolution: a quality code
        {{{"print-quality", "5"}, {"printer-resolution", "600dpi"}}, 0, 0, 600, 600, 0},
        {{{"copies", "2"}}, 0, 0, 0, 0, 2},
        {{{"copies", "two"}, {"media", "nonsense"}}, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PrinterSettings s = WithOptions(c.options);
        SCOPED_TRACE(c.options.front().first + "=" + c.options.front().second);
        EXPECT_EQ(s.paperWidth, c.width);
        EXPECT_EQ(s.paperLength, c.length);
        EXPECT_EQ(s.printQuality, c.quality);
        EXPECT_EQ(s.yResolution, c.yres);
        EXPECT_EQ(s.copies, c.copies);
        // The copies flag is set exactly when a copy count was read from the options.
        EXPECT_EQ((s.fields & kFieldCopies) != 0, c.copies != 0);
    }
}

TEST(SettingsBlock, UnstorableOptionsAreLeftOut) {
    // Encoding drops a value with a line break, a name containing '=' and an empty name, but keeps
    // an empty value.
    PrinterSettings s = WithOptions({{"a", "1"}, {"bad", "two\nlines"}, {"x=y", "3"}, {"", "4"}, {"b", ""}});
    PrinterSettings out;
    ASSERT_TRUE(DecodeSettings(EncodeSettings(s), out));
    EXPECT_EQ(out.options, (CupsOptions{{"a", "1"}, {"b", ""}}));
}

TEST(SettingsBlock, DamagedBlocksAreRefused) {
    const Bytes good = EncodeSettings(WithOptions({{"media", "iso_a4_210x297mm"}}));
    auto changed = [&](auto edit) {
        Bytes b = good;
        edit(b);
        return b;
    };
    // Offset 32 holds the version and offset 36 the header size. Five bytes past the marker is the
    // '=' after media, and two bytes past it is a letter of that name. The last two bytes are the
    // end of the value and its closing line break.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"header only part", Bytes(good.begin(), good.begin() + 100)},
        {"cut in the options", Bytes(good.begin(), good.end() - 3)},
        {"extra bytes", changed([](Bytes& b) { b.push_back('x'); })},
        {"other version", changed([](Bytes& b) { b[32] = 9; })},
        {"other header size", changed([](Bytes& b) { b[36] = 120; })},
        {"no marker", changed([](Bytes& b) { b[kHeaderSize] = 'X'; })},
        {"line without =", changed([](Bytes& b) { b[kHeaderSize + std::strlen(kOptionsMarker) + 5] = ':'; })},
        {"last line open", changed([](Bytes& b) { if (!b.empty()) b.back() = 'm'; })},
        // Names and values that EncodeSettings never writes (a NUL would cut the name for CUPS).
        {"NUL in a name", changed([](Bytes& b) { b[kHeaderSize + std::strlen(kOptionsMarker) + 2] = '\0'; })},
        {"CR in a value", changed([](Bytes& b) { b[b.size() - 2] = '\r'; })},
    };
    for (const auto& [what, block] : cases) {
        PrinterSettings out;
        // A refused block must leave out untouched and must report why in error.
        out.printerName = "kept";
        std::string error;
        EXPECT_FALSE(DecodeSettings(block, out, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(out.printerName, "kept") << what;
    }
}

TEST(SettingsBlock, HeaderAloneReadsAnyLongEnoughBlock) {
    // DecodeSettingsHeader needs only kHeaderSize bytes, with no marker or options. Offset 58,
    // written by the encoder as the horizontal resolution, is read back as printQuality.
    Bytes b(kHeaderSize, 0);
    b[58] = 0x58, b[59] = 0x02;  // 600
    PrinterSettings s;
    EXPECT_TRUE(DecodeSettingsHeader(b, s));
    EXPECT_EQ(s.printQuality, 600);
    EXPECT_FALSE(DecodeSettingsHeader(Bytes(kHeaderSize - 1, 0), s));
}
