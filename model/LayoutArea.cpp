#include "model/LayoutArea.h"

#include <algorithm>
#include <cmath>


namespace LayoutArea {

int Decimals(const std::string& format) {
    const auto point = format.find('.');
    if (point == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = point + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i) ++n;
    // Single precision holds no more than this anyway.
    return std::min(n, 9);
}

float RoundByFormat(double value, const std::string& format) {
    // A number format rounds halves away from zero, unlike the program's other roundings.
    const double scale = std::pow(10.0, Decimals(format));
    return static_cast<float>(std::round(value * scale) / scale);
}

}  // namespace LayoutArea
