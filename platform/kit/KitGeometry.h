#pragma once
#include <cstdint>

#include "platform/kit/KitBitmap.h"

namespace kit {

// Turns by a multiple of 9000 hundredths of a degree; positive angles turn clockwise.
// Quarter turns swap width and height.
int RotateBitmap(KitBitmap& bmp, int angle);

// Resamples to width x height with a Lanczos filter (widened when shrinking); the same size
// leaves the pixels as they are.
int SizeBitmap(KitBitmap& bmp, int width, int height);

// Copies the width x height block of src at (srcX, srcY) onto dst at (x, y), clipped to both.
int CombineBitmap(KitBitmap& dst, int x, int y, int width, int height, KitBitmap& src, int srcX, int srcY);

// A one-pixel frame on the outermost rows and columns, colour 0x00BBGGRR.
int AddBorder(KitBitmap& bmp, uint32_t colour);

}  // namespace kit
