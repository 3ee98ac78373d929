/*
 * Parses, rounds and formats the device editor's numbers. Rounding works on the shortest decimal
 * text of a value rather than its binary form, so 12.35 rounds as the half it looks like. The
 * conversions between stored inches and shown centimetres use this rounding to one decimal.
 */
#include "mainwindow/DeviceInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/TextTrim.h"
#include "core/mdlMain.h"

namespace DeviceInput {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Rounds the shortest decimal text of a non-negative value to that many decimals.
template <typename T>
double RoundShortest(T magnitude, int decimals) {
    // to_chars without a precision writes the shortest digits that read back as the same value; if
    // that fails, the value is scaled and rounded with nearbyint.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
    if (written.ec != std::errc()) return std::nearbyint(double(magnitude) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    const std::string shortest(text, written.ptr);
    const auto point = shortest.find('.');
    // With no point, or no more decimals than asked, the value is returned as it is.
    if (point == std::string::npos || shortest.size() - point - 1 <= std::size_t(decimals)) return double(magnitude);
    std::string digits = shortest.substr(0, point) + shortest.substr(point + 1, std::size_t(decimals));
    const std::string rest = shortest.substr(point + 1 + std::size_t(decimals));
    // Above 5, or 5 followed by any non-zero digit, rounds up; an exact 5 rounds up only from an
    // odd digit. For 12.35 to one decimal the kept digits are "123" and the rest is "5"; 3 is odd,
    // so the result is 12.4.
    const bool moreThanHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !moreThanHalf;
    const bool odd = (digits.back() - '0') % 2 == 1;
    if (moreThanHalf || (half && odd)) {
        // The carry turns trailing 9s into 0 and may add a leading 1: 9.96 to one decimal goes
        // from "99" to "100", read as 10.0.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
    }
    if (decimals > 0) digits.insert(digits.size() - std::size_t(decimals), ".");
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return rounded;
}

template <typename T>
T RoundSigned(T value, int decimals) {
    // Infinities and NaN pass through; the sign is put back unless the result is 0, so -0.04 to
    // one decimal gives 0, not -0.
    if (!std::isfinite(value)) return value;
    const double magnitude = RoundShortest(std::fabs(value), decimals);
    return static_cast<T>(value < 0 && magnitude != 0 ? -magnitude : magnitude);
}

}  // namespace

double ReadNumber(std::string_view text) {
    // Only spaces and tabs are skipped, and reading stops at the first character that is not a
    // digit or a first ".": "12.5cm" gives 12.5, "1.2.3" gives 1.2.
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    std::string number;
    if (text[i] == '+' || text[i] == '-') number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else break;
        number += text[i];
    }
    if (!digits) return 0;
    // from_chars does not take a leading "+", so it is dropped.
    if (number[0] == '+') number.erase(0, 1);
    double value = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    // A result_out_of_range answer gives ±1e308 by the sign rather than 0.
    if (parsed.ec == std::errc::result_out_of_range) return number[0] == '-' ? -1e308 : 1e308;
    return parsed.ec == std::errc() ? value : 0;
}

double RoundDecimals(double value, int decimals) { return RoundSigned(value, decimals); }
float RoundDecimals(float value, int decimals) { return RoundSigned(value, decimals); }

std::string FormatFixed(double value, int decimals) {
    double rounded = RoundDecimals(value, decimals);
    if (rounded == 0) rounded = 0;  // no "-0"
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? std::string(text, written.ptr) : "0";
}

std::string FormatShortest(float value) {
    char text[64];
    // A negative zero is written as "0".
    const auto written = std::to_chars(text, text + sizeof text, value == 0 ? 0.0f : value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(text, written.ptr) : "0";
}

int16_t WholeOf(std::string_view text) {
    const double whole = RoundDecimals(ReadNumber(text), 0);
    // Held to -32768..32767 before the cast, so "99999" gives 32767.
    return static_cast<int16_t>(std::clamp(whole, double(std::numeric_limits<int16_t>::min()),
                                           double(std::numeric_limits<int16_t>::max())));
}

int16_t CorrectionOf(std::string_view text) { return std::clamp<int16_t>(WholeOf(text), -100, 100); }

std::string Normalise(TextRule rule, const std::string& text) {
    switch (rule) {
        case TextRule::Trim: return TrimBlanks(text);
        case TextRule::WholeWithoutSign: return FormatFixed(std::fabs(ReadNumber(text)), 0);
        case TextRule::OneDecimalWithoutSign: return FormatFixed(std::fabs(ReadNumber(text)), 1);
        case TextRule::Correction: return std::to_string(CorrectionOf(text));
        case TextRule::OneDecimal: return FormatFixed(ReadNumber(text), 1);
        case TextRule::Whole: return FormatFixed(ReadNumber(text), 0);
        case TextRule::Keep: return text;
    }
    return text;
}

float StoredInches(double size, int16_t lenUnit) {
    if (lenUnit == 0) return static_cast<float>(size);
    // 30 centimetres: 30 / 2.54 = 11.81..., stored as 11.8.
    return RoundDecimals(mdlMain::ConvertLength(static_cast<float>(size), 1, 0), 1);
}

float ShownSize(float inches, int16_t lenUnit) {
    if (lenUnit == 0) return inches;
    // 120 inches show as 304.8 and 5 as 12.7.
    return RoundDecimals(mdlMain::ConvertLength(inches, 0, 1), 1);
}

float PaperSize(float tenthsOfMm, int16_t lenUnit) {
    // Divided by 100 the value is in centimetres: 2100 gives 21.0, or 8.3 in inches.
    const auto centimetres = static_cast<float>(tenthsOfMm / 100.0);
    return RoundDecimals(mdlMain::ConvertLength(centimetres, 1, lenUnit == 0 ? 0 : 1), 1);
}

}  // namespace DeviceInput
