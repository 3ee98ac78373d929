/*
 * Converts between millimetres and pixels at a resolution, between inches and centimetres, and
 * square inches to square metres.
 */
#include "core/mdlMain.h"

#include "core/Rounding.h"

#include <algorithm>
#include <limits>

namespace mdlMain {

int32_t MmToPixel(int16_t mm, int16_t dpi) { return static_cast<int32_t>(RoundToInt64(dpi / 25.4 * mm)); }

// A zero resolution gives 0 rather than dividing; the rounded millimetres are held to the 16-bit
// range before the cast, so a huge pixel count gives 32767.
int16_t PixelToMm(int32_t pixels, int16_t dpi) {
    if (dpi == 0) return 0;
    double mm = RoundHalfEven(pixels * 25.4 / dpi);
    return static_cast<int16_t>(std::clamp(mm, double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())));
}

// Only fromUnit picks the direction: 0 multiplies by 2.54 (10 inches gives 25.4), any other
// divides; toUnit matters only when it equals fromUnit.
float ConvertLength(float value, int16_t fromUnit, int16_t toUnit) {
    if (fromUnit == toUnit) return value;
    return static_cast<float>(fromUnit == 0 ? value * 2.54 : value / 2.54);
}

float SqInchToSqMetre(float area) { return static_cast<float>(area * 0.00064516); }

}  // namespace mdlMain
