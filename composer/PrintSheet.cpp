// Dovrine: printing the sheet picture by picture on a printer page. Not available in this
// build yet: every printing export fails cleanly with KIT_ERR_NOT_AVAILABLE.
#include "composer/Exports.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"

using namespace composer;

namespace composer {

struct PrintJob {};

// The picture prints at its loaded size until P_BitmapResize sets another.
void OnPictureLoaded(LibraryState& state) {
    state.PrintWidth = state.CurrentPicture.Width;
    state.PrintHeight = state.CurrentPicture.Height;
}

bool PlaceNoteStrip(LibraryState& state, kit::KitBitmap&, int, int) {
    state.LastErr = kit::KIT_ERR_NOT_AVAILABLE;
    return false;
}

}  // namespace composer

COMPOSER_API int32_t P_CreateBitmap(int32_t paperWidth, int32_t paperLength) {
    LibraryState& state = State();
    state.PaperWidth = paperWidth;
    state.PaperLength = paperLength;
    return kDone;
}

COMPOSER_API void P_SetPrinter(const char*) {
    State().Printer.reset();
}

COMPOSER_API int32_t P_BeginPrint() {
    LibraryState& state = State();
    state.LastErr = kit::KIT_ERR_NOT_AVAILABLE;
    return kFailed;
}

COMPOSER_API int32_t P_CombineBitmap(int32_t, int32_t, int32_t, int32_t) {
    LibraryState& state = State();
    ClearLastRect(state);
    state.LastErr = kit::KIT_ERR_NOT_AVAILABLE;
    kit::FreeBitmap(state.CurrentPicture);
    return kFailed;
}

COMPOSER_API int32_t P_EndPrint() {
    LibraryState& state = State();
    state.Printer.reset();
    state.LastErr = kit::KIT_ERR_NOT_AVAILABLE;
    return kFailed;
}
