// Loading a picture, with its colours converted to the device's profile.
#include "composer/Exports.h"
#include "composer/IccTransformCache.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

using namespace composer;

namespace composer {

// The RGB profile embedded in the picture's file (read with the picture); false when it has
// none or an unusable one, so that the device's default input profile applies instead.
bool LoadEmbeddedProfile(LibraryState& state, IccBytes& profile) {
    const kit::KitBitmap& picture = state.CurrentPicture;
    if (!Kit(state, picture.IccProfile.empty() ? kit::KIT_ERR_ICC_NONE : kit::KIT_SUCCESS)) return false;
    if (!IsUsableRgbProfile(picture.IccProfile)) return false;
    profile = picture.IccProfile;
    return true;
}

// Converts CurrentPicture in place from its profile (embedded, else the default input
// profile) to the device's profile. False, with the picture as loaded, when there is no
// device profile, no input profile, or no transform between them.
bool ApplyIccTransform(LibraryState& state, int32_t intent, int32_t precalculation, bool nullTransform,
                       bool blackPointCompensation) {
    if (state.OutputIccPath.empty()) return false;
    const uint32_t flags = IccFlags(blackPointCompensation, nullTransform, precalculation);
    IccBytes input, output;
    if (!LoadEmbeddedProfile(state, input)) {
        if (state.InputIccPath.empty()) return false;
        if (kit::ReadWholeFile(state.InputIccPath, input) != kit::KIT_SUCCESS) return false;
    }
    if (kit::ReadWholeFile(state.OutputIccPath, output) != kit::KIT_SUCCESS) return false;
    auto transform = IccTransform(input, output, intent, flags);
    if (!transform) return false;
    // Runs over the bitmap's own rows and width (later, at the decoded size, for a large JPEG).
    return kit::ApplyRowOperation(state.CurrentPicture, std::move(transform)) == kit::KIT_SUCCESS;
}

}  // namespace composer

COMPOSER_API int32_t COMPOSER_NAME(LoadBitmap)(const char* file, int32_t bitsPerPixel, int32_t applyIcc, int32_t intent,
                                               int32_t blackPointCompensation, int32_t nullTransform,
                                               int32_t precalculation) {
    return Guarded([&] {
        LibraryState& state = State();
        if (!Kit(state, kit::LoadBitmap(file ? file : "", state.CurrentPicture, bitsPerPixel))) {
            kit::FreeBitmap(state.CurrentPicture);
            return kFailed;
        }
        if (Flag(applyIcc))
            ApplyIccTransform(state, intent, precalculation, Flag(nullTransform), Flag(blackPointCompensation));
        OnPictureLoaded(state);
        return kDone;
    });
}
