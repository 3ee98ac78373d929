// Loading a picture, with its colours converted to the device's profile.
#include "composer/Exports.h"
#include "composer/IccTransformCache.h"
#include "composer/LibraryState.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/pictureuse/PictureUse.h"

using namespace composer;

namespace composer {
namespace {

// The conversion of a picture from its profile (the one embedded in its file when it is a
// usable RGB profile, else the default input profile) to the device's profile; null when
// there is no device profile, no input profile, or no transform between them.
std::shared_ptr<const kit::RowOperation> IccConversion(const LibraryState& state, const IccBytes& embedded,
                                                       int32_t intent, uint32_t flags) {
    if (state.OutputIccPath.empty()) return nullptr;
    IccBytes input, output;
    if (!embedded.empty() && IsUsableRgbProfile(embedded)) {
        input = embedded;
    } else {
        if (state.InputIccPath.empty()) return nullptr;
        if (kit::ReadWholeFile(state.InputIccPath, input) != kit::KIT_SUCCESS) return nullptr;
    }
    if (kit::ReadWholeFile(state.OutputIccPath, output) != kit::KIT_SUCCESS) return nullptr;
    return IccTransform(input, output, intent, flags);
}

}  // namespace
}  // namespace composer

// With applyIcc the picture's colours are converted to the device's profile as it is decoded;
// a picture that cannot be converted stays as loaded. The last error then tells whether the
// picture carried a profile of its own (KIT_ERR_ICC_NONE when not).
COMPOSER_API int32_t COMPOSER_NAME(LoadBitmap)(const char* file, int32_t bitsPerPixel, int32_t applyIcc, int32_t intent,
                                               int32_t blackPointCompensation, int32_t nullTransform,
                                               int32_t precalculation) {
    return Guarded([&] {
        LibraryState& state = State();
        const uint32_t flags = icc::ConversionFlags(Flag(blackPointCompensation), Flag(nullTransform), precalculation);
        kit::ColourConversion convert;
        if (Flag(applyIcc))
            convert = [&state, intent, flags](const IccBytes& embedded) {
                return IccConversion(state, embedded, intent, flags);
            };
        // The size the program told it will want the picture at, if it did.
        const std::string path = file ? file : "";
        pictureuse::Use use;
        const bool told = pictureuse::Take(path, use);
        if (!Kit(state, kit::LoadBitmap(path, state.CurrentPicture, bitsPerPixel, convert, told ? &use : nullptr))) {
            kit::FreeBitmap(state.CurrentPicture);
            return kFailed;
        }
        if (Flag(applyIcc) && !state.OutputIccPath.empty() && state.CurrentPicture.IccProfile.empty())
            state.LastErr = kit::KIT_ERR_ICC_NONE;
        OnPictureLoaded(state);
        return kDone;
    });
}
