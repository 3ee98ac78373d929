/*
 * Scales layout pixels to printer pixels, rounding halves to even; results beyond 32 bits raise.
 */
#include "workers/mdlScale.h"

#include "core/Rounding.h"
#include "workers/RunTimeError.h"

namespace mdlScale {

int32_t ScalePos(int32_t position, float scale) {
    return CheckedInt32(RoundHalfEven(static_cast<double>(position) * static_cast<double>(scale)));
}

int32_t ScaleSpan(int32_t position, int32_t length, float scale) {
    const double s = scale;
    // Scale 2, position 3, length 4: last 13, first 6, span 8.
    const double last = RoundHalfEven(s * position + s * length - 1);
    return CheckedInt32(last - ScalePos(position, scale) + 1);
}

}  // namespace mdlScale
