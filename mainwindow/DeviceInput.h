#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// How the device editor reads, rounds and writes the numbers of its text boxes. Numbers are
// plain decimals: blanks, an optional sign, digits and at most one "." (no exponent, no
// thousands separators). Rounding goes to the nearest value, a half to the even neighbour,
// judged on the decimal digits the value stands for (12.35 is a half, 12.4).
namespace DeviceInput {

// The number at the start of text; 0 when the text does not start with one.
double ReadNumber(std::string_view text);

double RoundDecimals(double value, int decimals);
float RoundDecimals(float value, int decimals);

// The value rounded and written with exactly that many decimals ("12.3", "0", never "-0").
std::string FormatFixed(double value, int decimals);
// The shortest text of a single-precision value: 12 gives "12", 8.3f gives "8.3".
std::string FormatShortest(float value);

// The whole number of a text, held to the 16-bit range.
int16_t WholeOf(std::string_view text);

// What leaving a box does to its text.
enum class TextRule {
    Trim,                   // leading and trailing blanks removed
    WholeWithoutSign,       // "-7" gives "7", "abc" gives "0"
    OneDecimalWithoutSign,  // "12.34" gives "12.3"
    Correction,             // a whole number held to -100..100
    OneDecimal,             // sign kept: "-1.5" stays "-1.5"
    Whole,                  // sign kept
    Keep,
};
std::string Normalise(TextRule rule, const std::string& text);

// A colour correction's whole number held to -100..100.
int16_t CorrectionOf(std::string_view text);

// Sheet sizes: the inches a device stores for a size in the length unit (0 inch: as it is;
// 1 centimetre: converted and rounded to one decimal), and the size a device shows for its
// stored inches (centimetres rounded to one decimal).
float StoredInches(double size, int16_t lenUnit);
float ShownSize(float inches, int16_t lenUnit);
// A paper side in tenths of a millimetre as a size in the length unit, one decimal.
float PaperSize(float tenthsOfMm, int16_t lenUnit);

}  // namespace DeviceInput
