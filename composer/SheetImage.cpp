// Ekkolane: the white canvas, copying pictures onto it, saving it as JPEG with the
// device's profile. Copies onto the canvas (pictures with their frames and colour changes,
// note strips) are made on the kit's threads in the order asked while the caller goes on to
// the next picture; saving the canvas waits for them and reports a copy that failed.
#include <memory>
#include <optional>
#include <vector>

#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"

using namespace composer;

namespace composer {

void OnPictureLoaded(LibraryState&) {}

namespace {

// Queues the copy of a picture (framed first when asked) to (x, y) on the canvas. The canvas
// gets its pixels here (the white fill made while the first picture decoded), so that the
// copies only ever write its pixels, never the bitmap this thread reads.
bool CopyOntoCanvas(LibraryState& state, kit::KitBitmap& picture, int x, int y, std::optional<uint32_t> frame) {
    if (!Kit(state, picture.Allocated() ? kit::Realize(state.Canvas) : kit::KIT_ERR_NO_BITMAP)) return false;
    auto from = std::make_shared<kit::KitBitmap>(std::move(picture));
    state.CanvasWrites.Add([canvas = &state.Canvas, from, x, y, frame] {
        int rc = frame ? kit::AddBorder(*from, *frame) : kit::KIT_SUCCESS;
        if (rc == kit::KIT_SUCCESS) rc = kit::CombineBitmap(*canvas, x, y, from->Width, from->Height, *from, 0, 0);
        kit::FreeBitmap(*from);
        return rc;
    });
    return true;
}

// The canvas with every copy asked for made; false, with the code of a copy that failed.
bool CanvasDone(LibraryState& state) {
    return Kit(state, state.CanvasWrites.Finish());
}

// The device profile as a sheet embeds it: a well-formed RGB profile; the kit's code when not.
int ProfileToEmbed(LibraryState& state, const std::vector<uint8_t>*& profile) {
    const int read = state.OutputIcc.Bytes(profile);
    return read == kit::KIT_SUCCESS ? kit::CheckRgbProfile(*profile) : read;
}

}  // namespace

bool PlaceNoteStrip(LibraryState& state, kit::KitBitmap& strip, int x, int y) {
    return CopyOntoCanvas(state, strip, x, y, std::nullopt);
}

}  // namespace composer

COMPOSER_API void SetProcessMode(int32_t mode) {
    if (mode == 1 || mode == 2) State().ProcessMode = mode;
}

COMPOSER_API int32_t CreateBitmap(int32_t width, int32_t height, int32_t dpi, int32_t bitsPerPixel) {
    return Guarded([&] {
        LibraryState& state = State();
        if (state.ProcessMode != 1 && state.ProcessMode != 2) return kFailed;
        state.CanvasWrites.Finish();  // copies onto an earlier canvas that was never saved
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
        const int w = picture.Width, h = picture.Height;
        const auto frame = Flag(addBorder) ? std::optional<uint32_t>(uint32_t(colour) & 0xFFFFFF) : std::nullopt;
        if (!CopyOntoCanvas(state, picture, x, y, frame)) return kFailed;
        state.LastX = x, state.LastY = y, state.LastW = w, state.LastH = h;
        return kDone;
    });
    kit::FreeBitmap(state.CurrentPicture);
    return result;
}

namespace {

// Saves the canvas (turned when asked; it stays turned) through save, which is handed the device
// profile to embed (none without one).
template <typename Save>
int32_t SaveCanvas(int32_t turn180, Save save) {
    return Guarded([&] {
        LibraryState& state = State();
        if (!CanvasDone(state)) return kFailed;
        if (Flag(turn180) && !Kit(state, kit::RotateBitmap(state.Canvas, 18000))) return kFailed;
        const std::vector<uint8_t>* profile = nullptr;
        if (!state.OutputIcc.None() && !Kit(state, ProfileToEmbed(state, profile))) return kFailed;
        return Kit(state, save(state.Canvas, profile)) ? kDone : kFailed;
    });
}

}  // namespace

// Writes the canvas (turned when asked; it stays turned). With a device profile the file is
// written with the profile embedded in the same step, so that no sheet of that device is ever
// named without it: a profile that is missing or cannot be embedded fails the save, with its
// code, and no file is written.
COMPOSER_API int32_t SaveBitmap(const char* file, int32_t turn180, int32_t format) {
    return SaveCanvas(turn180, [&](kit::KitBitmap& canvas, const std::vector<uint8_t>* profile) {
        return kit::SaveBitmap(file ? file : "", canvas, format, 24, 2, profile);
    });
}

// The same as SaveBitmap, with the file's bytes handed piece by piece to the caller's writer (which
// returns 0 to fail the save, errno telling why) instead of written to a file of the library's own.
COMPOSER_API int32_t SaveBitmapTo(int32_t (*write)(void* context, const uint8_t* data, int64_t size), void* context,
                                  int32_t turn180, int32_t format) {
    if (!write) {
        return Guarded([] {
            Kit(State(), kit::KIT_ERR_INV_PARAMETER);
            return kFailed;
        });
    }
    return SaveCanvas(turn180, [&](kit::KitBitmap& canvas, const std::vector<uint8_t>* profile) {
        const kit::BytesWriter writer = [&](const uint8_t* data, size_t size) {
            return write(context, data, int64_t(size)) != 0;
        };
        return kit::SaveBitmapTo(writer, canvas, format, 24, 2, profile);
    });
}

// Embeds the device profile into a saved image; a file that already carries it is left as it is.
COMPOSER_API int32_t AddICCProfile(const char* file) {
    return Guarded([&] {
        LibraryState& state = State();
        const std::vector<uint8_t>* profile = nullptr;
        if (!Kit(state, ProfileToEmbed(state, profile))) return kFailed;
        const std::string path = file ? file : "";
        std::vector<uint8_t> present;
        if (kit::ReadEmbeddedICCProfile(path, present) == kit::KIT_SUCCESS && present == *profile) {
            state.LastErr = kit::KIT_SUCCESS;
            return kDone;
        }
        return Kit(state, kit::SaveICCProfile(path, *profile)) ? kDone : kFailed;
    });
}

COMPOSER_API void FreeCreateBitmap() {
    GuardedVoid([] {
        LibraryState& state = State();
        state.CanvasWrites.Finish();
        kit::FreeBitmap(state.Canvas);
    });
}
