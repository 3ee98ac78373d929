#include "model/LayoutArea.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace LayoutArea {

int Decimals(const std::string& format) {
    const auto point = format.find('.');
    if (point == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = point + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i) ++n;
    // Single precision holds no more than this anyway.
    return std::min(n, 9);
}

// Areas are single-precision numbers, so a half is judged on the shortest decimal text of the
// single (1.005f, which lies just below 1.005 in binary, is the half 1.005), and rounded away
// from zero, as a number format does.
float RoundByFormat(double value, const std::string& format) {
    const float single = static_cast<float>(value);
    if (!std::isfinite(single)) return single;
    const int decimals = Decimals(format);
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(single), std::chars_format::fixed);
    if (written.ec != std::errc()) return single;
    const std::string shortest(text, written.ptr);
    const auto point = shortest.find('.');
    if (point == std::string::npos || shortest.size() - point - 1 <= static_cast<std::size_t>(decimals))
        return single;

    // The digits kept, without the point, then one more in the last place for a half or more.
    std::string digits = shortest.substr(0, point) + shortest.substr(point + 1, decimals);
    if (shortest[point + 1 + decimals] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
    }
    if (decimals > 0) digits.insert(digits.size() - decimals, ".");
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return static_cast<float>(std::signbit(single) && rounded != 0 ? -rounded : rounded);
}

std::string Format(double value, const std::string& format) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", Decimals(format), static_cast<double>(RoundByFormat(value, format)));
    return text;
}

}  // namespace LayoutArea
