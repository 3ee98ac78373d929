// Reading, rounding and normalising the editor's numbers, without the window.
#include <gtest/gtest.h>

#include "mainwindow/DeviceInput.h"

using namespace DeviceInput;

TEST(DeviceInput, ReadsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        double value;
    };
    // ReadNumber reads an optional sign, digits and one decimal point after leading spaces, and
    // stops at the first other character. So "1e3" gives 1, "1,5" gives 1 and "1.2.3" gives 1.2;
    // exponents and hex are not read. Text with no digits, such as "", "-" or "-.", gives 0.
    const Case cases[] = {
        {"12.34", 12.34}, {"  -7", -7},  {"+3.5x", 3.5}, {".5", 0.5},    {"5.", 5},      {"1e3", 1},
        {"2E-1", 2},      {"abc", 0},    {"", 0},        {"-", 0},       {"-.", 0},      {"1.2.3", 1.2},
        {"0x1F", 0},      {"1,5", 1},    {"  ", 0},      {"-0.04", -0.04}, {"99999999999999999999", 1e20},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
}

TEST(DeviceInput, RoundsHalvesToTheEvenDigitOfTheDecimalValue) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // Halves go to the even digit of the value as written in decimal: 12.25 gives 12.2 but 12.35
    // gives 12.4, 2.5 gives 2 and -2.5 gives -2. This holds even where the stored double sits
    // slightly off the half. 9.95 at one decimal carries to 10.
    const Case cases[] = {
        {12.34, 1, 12.3}, {12.35, 1, 12.4}, {12.25, 1, 12.2}, {12.251, 1, 12.3}, {-7.6, 0, -8},
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},    {9.95, 1, 10.0},   {0.04, 1, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.rounded) << c.value;
    // The float overload must land on the float nearest 4.7, not on a widened double.
    EXPECT_FLOAT_EQ(RoundDecimals(4.7244096f, 1), 4.7f);
}

TEST(DeviceInput, LeavingABoxNormalisesItsText) {
    struct Case {
        TextRule rule;
        const char* text;
        const char* normal;
    };
    // Each rule reads the text as ReadNumber does. WholeWithoutSign drops the sign and rounds:
    // "299.5" gives 300. OneDecimalWithoutSign always shows one decimal, so "-8" gives "8.0" and
    // empty gives "0.0". Correction clamps to -100..100 and rounds to a whole. OneDecimal keeps
    // the sign, but "-0.04" rounds to "0.0", not "-0.0". Keep returns the text untouched, spaces
    // included.
    const Case cases[] = {
        {TextRule::Trim, "  Lab 1 ", "Lab 1"},
        {TextRule::WholeWithoutSign, "abc", "0"},
        {TextRule::WholeWithoutSign, "-7", "7"},
        {TextRule::WholeWithoutSign, "299.5", "300"},
        {TextRule::WholeWithoutSign, "1e3", "1"},
        {TextRule::OneDecimalWithoutSign, "12.34", "12.3"},
        {TextRule::OneDecimalWithoutSign, "-8", "8.0"},
        {TextRule::OneDecimalWithoutSign, "", "0.0"},
        {TextRule::Correction, "-250", "-100"},
        {TextRule::Correction, "250", "100"},
        {TextRule::Correction, "-7.6", "-8"},
        {TextRule::Correction, "x", "0"},
        {TextRule::OneDecimal, "-1.5", "-1.5"},
        {TextRule::OneDecimal, "-0.04", "0.0"},
        {TextRule::Whole, "-12", "-12"},
        {TextRule::Keep, " /icc/a.icc ", " /icc/a.icc "},
    };
    for (const Case& c : cases) EXPECT_EQ(Normalise(c.rule, c.text), c.normal) << c.text;
}

TEST(DeviceInput, SizesInTheLengthUnit) {
    struct Case {
        double size;
        int16_t unit;
        float inches;
    };
    // With unit 1 the size is taken as centimetres and stored as inches to one decimal: 304 / 2.54
    // = 119.69 gives 119.7, and 12 / 2.54 = 4.72 gives 4.7. Unit 0 keeps the value.
    const Case stored[] = {{12.0, 1, 4.7f}, {304.0, 1, 119.7f}, {304.5, 1, 119.9f}, {21.0, 1, 8.3f}, {8.3, 0, 8.3f}};
    for (const Case& c : stored) EXPECT_FLOAT_EQ(StoredInches(c.size, c.unit), c.inches) << c.size;
    // ShownSize turns stored inches back into the unit: 8.3 × 2.54 = 21.08, shown as "21.1".
    // FormatShortest drops trailing zeros, so 12 shows "12".
    EXPECT_EQ(FormatShortest(ShownSize(8.3f, 1)), "21.1");
    EXPECT_EQ(FormatShortest(ShownSize(12.0f, 0)), "12");
    EXPECT_EQ(FormatShortest(ShownSize(11.75f, 0)), "11.75");
    // A4 in tenths of a millimetre.
    EXPECT_EQ(FormatShortest(PaperSize(2100, 0)), "8.3");
    EXPECT_EQ(FormatShortest(PaperSize(2970, 0)), "11.7");
    EXPECT_EQ(FormatShortest(PaperSize(2100, 1)), "21");
    EXPECT_EQ(FormatShortest(PaperSize(2970, 1)), "29.7");
    // WholeOf saturates at 32767, the largest int16_t. CorrectionOf rounds -100.4 to -100, inside
    // the correction range.
    EXPECT_EQ(WholeOf("70000"), 32767);
    EXPECT_EQ(CorrectionOf("-100.4"), -100);
}
