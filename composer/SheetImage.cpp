// Ekkolane: the white canvas, copying pictures onto it, saving it as JPEG with the
// device's profile.
#include <vector>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

void OnPictureLoaded(LibraryState&) {}

bool PlaceNoteStrip(LibraryState& state, kit::KitBitmap& strip, int x, int y) {
    return Kit(state, kit::CombineBitmap(state.Canvas, x, y, strip.Width, strip.Height, strip, 0, 0));
}

}  // namespace composer

COMPOSER_API void SetProcessMode(int32_t mode) {
    if (mode == 1 || mode == 2) State().ProcessMode = mode;
}

COMPOSER_API int32_t CreateBitmap(int32_t width, int32_t height, int32_t dpi, int32_t bitsPerPixel) {
    return Guarded([&] {
        LibraryState& state = State();
        if (state.ProcessMode != 1 && state.ProcessMode != 2) return kFailed;
        const auto memory = state.ProcessMode == 1 ? kit::KitMemory::TempFile : kit::KitMemory::Heap;
        const bool made = Kit(state, bitsPerPixel != 24 ? kit::KIT_ERR_INV_PARAMETER
                                                        : kit::CreateBitmap(state.Canvas, width, height, memory));
        if (made) {
            state.Canvas.XResolution = state.Canvas.YResolution = dpi;
            // White while the first picture is decoded.
            if (Kit(state, kit::FillBitmapAhead(state.Canvas, 0xFFFFFF))) return kDone;
        }
        kit::FreeBitmap(state.Canvas);
        return kFailed;
    });
}

// Copies the picture at exactly (x, y), clipped to the canvas; the picture is freed whatever happens.
COMPOSER_API int32_t CombineBitmap(int32_t x, int32_t y, int32_t addBorder, int32_t colour) {
    LibraryState& state = State();
    const int32_t result = Guarded([&] {
        ClearLastRect(state);
        kit::KitBitmap& picture = state.CurrentPicture;
        if (Flag(addBorder) && !AddBorder(picture, colour)) return kFailed;
        const int w = picture.Width, h = picture.Height;
        if (!Kit(state, kit::CombineBitmap(state.Canvas, x, y, w, h, picture, 0, 0))) return kFailed;
        state.LastX = x, state.LastY = y, state.LastW = w, state.LastH = h;
        return kDone;
    });
    kit::FreeBitmap(state.CurrentPicture);
    return result;
}

// Writes the canvas (turned when asked; it stays turned). With a usable device profile the
// file is written with the profile embedded in the same step; a profile that is missing or
// cannot be read does not stop the sheet, which is then saved without it (AddICCProfile
// reports that failure).
COMPOSER_API int32_t SaveBitmap(const char* file, int32_t turn180, int32_t format) {
    return Guarded([&] {
        LibraryState& state = State();
        if (Flag(turn180) && !Kit(state, kit::RotateBitmap(state.Canvas, 18000))) return kFailed;
        std::vector<uint8_t> profile;
        if (!state.OutputIccPath.empty()) kit::LoadICCProfileFile(state.OutputIccPath, profile);
        const bool saved = Kit(state, kit::SaveBitmap(file ? file : "", state.Canvas, format, 24, 2,
                                                      profile.empty() ? nullptr : &profile));
        return saved ? kDone : kFailed;
    });
}

// Embeds the device profile into a saved image; a file that already carries it is left as it is.
COMPOSER_API int32_t AddICCProfile(const char* file) {
    return Guarded([&] {
        LibraryState& state = State();
        std::vector<uint8_t> profile, present;
        if (!Kit(state, kit::LoadICCProfileFile(state.OutputIccPath, profile))) return kFailed;
        const std::string path = file ? file : "";
        if (kit::ReadEmbeddedICCProfile(path, present) == kit::KIT_SUCCESS && present == profile) {
            state.LastErr = kit::KIT_SUCCESS;
            return kDone;
        }
        return Kit(state, kit::SaveICCProfile(path, profile)) ? kDone : kFailed;
    });
}

COMPOSER_API void FreeCreateBitmap() {
    GuardedVoid([] { kit::FreeBitmap(State().Canvas); });
}
