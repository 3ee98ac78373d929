// Turning, sizing, colour corrections, the grey test and the border of CurrentPicture.
#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitColor.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

bool AddBorder(kit::KitBitmap& bmp, int32_t colour) {
    return Kit(State(), kit::AddBorder(bmp, uint32_t(colour) & 0xFFFFFF));
}

// Ends a picture operation: a failure frees the picture, which must then be loaded again.
int32_t PictureResult(LibraryState& state, bool ok) {
    if (ok) return kDone;
    kit::FreeBitmap(state.CurrentPicture);
    return kFailed;
}

bool ResizePicture(LibraryState& state, int32_t width, int32_t height) {
    return Kit(state, kit::SizeBitmap(state.CurrentPicture, width, height));
}

// The colour changes wait with the pixels for the picture's first use, and then run in one
// pass: Ekkolane's copy onto the sheet, made on the kit's threads while the next picture
// decodes, or Dovrine's sizing for the page.
bool BalanceColors(LibraryState& state, const kit::KitBalance& shadows, const kit::KitBalance& midtones,
                   const kit::KitBalance& highlights, bool luminance) {
    kit::KitBitmap& picture = state.CurrentPicture;
    return Kit(state, kit::HoldPixels(picture)) &&
           Kit(state, kit::ColorIntensityBalance(picture, shadows, midtones, highlights, luminance));
}

// The three changes in order, in one pass.
bool ChangeIntContSatu(LibraryState& state, int32_t intensity, int32_t contrast, int32_t saturation) {
    kit::KitBitmap& picture = state.CurrentPicture;
    return Kit(state, kit::HoldPixels(picture)) &&
           Kit(state, kit::ChangeIntContSatu(picture, intensity, contrast, saturation));
}

}  // namespace composer

COMPOSER_API int32_t COMPOSER_NAME(RotateBitmap)(int32_t angle) {
    return Guarded([&] {
        LibraryState& state = State();
        return PictureResult(state, Kit(state, kit::RotateBitmap(state.CurrentPicture, angle)));
    });
}

#ifdef COMPOSER_DOVRINE
// The printer scales the picture when it prints it: only the size is kept. A picture not
// decoded yet is decoded now at the scale that size needs, rather than at its full size by the
// steps before the print; a decode that fails here fails again, reported, at the next step.
COMPOSER_API int32_t P_BitmapResize(int32_t width, int32_t height) {
    return Guarded([&] {
        LibraryState& state = State();
        state.PrintWidth = width;
        state.PrintHeight = height;
        if (width > 0 && height > 0 && state.CurrentPicture.Pending) kit::Realize(state.CurrentPicture, width, height);
        return kDone;
    });
}
#else
COMPOSER_API int32_t BitmapResize(int32_t width, int32_t height) {
    return Guarded([&] {
        LibraryState& state = State();
        return PictureResult(state, ResizePicture(state, width, height));
    });
}
#endif

COMPOSER_API int32_t COMPOSER_NAME(ColorIntensityBalance)(int32_t shadowRed, int32_t shadowGreen, int32_t shadowBlue,
                                                          int32_t midRed, int32_t midGreen, int32_t midBlue,
                                                          int32_t highRed, int32_t highGreen, int32_t highBlue,
                                                          int32_t luminance) {
    return Guarded([&] {
        LibraryState& state = State();
        const bool ok = BalanceColors(state, {shadowRed, shadowGreen, shadowBlue}, {midRed, midGreen, midBlue},
                                      {highRed, highGreen, highBlue}, Flag(luminance));
        return PictureResult(state, ok);
    });
}

COMPOSER_API int32_t COMPOSER_NAME(IntContSatuBitmap)(int32_t intensity, int32_t contrast, int32_t saturation) {
    return Guarded([&] {
        LibraryState& state = State();
        return PictureResult(state, ChangeIntContSatu(state, intensity, contrast, saturation));
    });
}

// A failing test counts as grey; the picture stays.
COMPOSER_API int32_t COMPOSER_NAME(IsGray)() {
    return Guarded([] {
        LibraryState& state = State();
        state.LastErr = kit::IsGrayScaleBitmap(state.CurrentPicture);
        return state.LastErr == 0 ? kFailed : kDone;
    });
}
