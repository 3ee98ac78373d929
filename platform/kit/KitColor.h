#pragma once

#include "platform/kit/KitBitmap.h"

namespace kit {

// Balance of one tonal range: red, green and blue shifts in percent (-100..100).
struct KitBalance {
    int Red = 0, Green = 0, Blue = 0;
};

// Shifts the colours of the shadows, midtones and highlights; with keepLuminance each pixel
// keeps its luminance. All shifts 0 leave the pixels unchanged.
int ColorIntensityBalance(KitBitmap& bmp, const KitBalance& shadows, const KitBalance& midtones,
                          const KitBalance& highlights, bool keepLuminance);

// Intensity, contrast and saturation changes in tenths of a percent (-1000..1000); 0 leaves
// the pixels unchanged.
int ChangeIntensity(KitBitmap& bmp, int change);
int ChangeContrast(KitBitmap& bmp, int change);
int ChangeSaturation(KitBitmap& bmp, int change);
// The three changes in that order, in one pass over the pixels, with the same result as the
// three calls one after another; nothing is changed when a value is out of range.
int ChangeIntContSatu(KitBitmap& bmp, int intensity, int contrast, int saturation);

// 1 when red, green and blue are equal in every pixel, 0 when not, or a failure code.
int IsGrayScaleBitmap(KitBitmap& bmp);

}  // namespace kit
