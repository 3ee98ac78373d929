#pragma once
#include <cstdint>

// Layout pixels to printer pixels. Positions and spans are scaled so that pictures that touch
// in layout pixels touch on paper, without gap or overlap. Results beyond 32 bits raise an
// overflow (RunTimeError).
namespace mdlScale {

// position x scale, rounded to the nearest whole number, halves to even.
int32_t ScalePos(int32_t position, float scale);
// Printer pixels from the scaled first pixel of the span to its scaled last pixel, both included.
int32_t ScaleSpan(int32_t position, int32_t length, float scale);

}  // namespace mdlScale
