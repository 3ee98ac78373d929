/*
 * Stores the sheet's inch size and resolution and derives its pixel rectangle.
 */
#include "core/engine/clsPaper.h"

#include "core/Rounding.h"

void clsPaper::Create(float InchWidth, float InchHeight, int Dpi) {
    inchWidth_ = InchWidth;
    inchHeight_ = InchHeight;
    dpi_ = Dpi;
    // Example: 8.5 inches at 300 dpi gives exactly 2550.
    const double w = RoundHalfEven(static_cast<double>(inchWidth_) * dpi_);
    const double h = RoundHalfEven(static_cast<double>(inchHeight_) * dpi_);
    paperRect_.Create(static_cast<int>(w), static_cast<int>(h));
}
