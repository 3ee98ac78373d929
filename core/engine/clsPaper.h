#pragma once
#include "core/engine/clsMainRect.h"

// The sheet the layout engine places pictures on, in whole pixels.
class clsPaper {
public:
    int PixelWidth() const { return paperRect_.Width(); }
    int PixelHeight() const { return paperRect_.Height(); }
    const clsMainRect& PaperRect() const { return paperRect_; }

    // The sheet becomes InchWidth x Dpi by InchHeight x Dpi pixels, each rounded to the
    // nearest whole number, halves to even. The workbench passes pixel sizes and Dpi 1.
    void Create(float InchWidth, float InchHeight, int Dpi);

    // Kept for the interface; a sheet is never saved.
    bool SaveToMemory() const { return false; }
    bool SaveToDisk() const { return false; }

private:
    float inchWidth_ = 0;
    float inchHeight_ = 0;
    int dpi_ = 0;
    clsMainRect paperRect_;
};
