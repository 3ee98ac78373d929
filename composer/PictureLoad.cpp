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

// The conversion of a picture from its profile to the device's profile: from the one embedded
// in its file when that gives a transform (an RGB profile with the tables it needs), else from
// the default input profile; null when there is no device profile, no input profile, or no
// transform between them.
std::shared_ptr<const kit::RowOperation> IccConversion(LibraryState& state, const IccBytes& embedded, int32_t intent,
                                                       uint32_t flags) {
    const IccBytes* output = nullptr;
    if (state.OutputIcc.None() || state.OutputIcc.Bytes(output) != kit::KIT_SUCCESS) return nullptr;
    if (!embedded.empty())
        if (auto own = IccTransform(embedded, *output, intent, flags)) return own;
    const IccBytes* input = nullptr;
    if (state.InputIcc.None() || state.InputIcc.Bytes(input) != kit::KIT_SUCCESS) return nullptr;
    return IccTransform(*input, *output, intent, flags);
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
        if (Flag(applyIcc) && !state.OutputIcc.None() && state.CurrentPicture.IccProfile.empty())
            state.LastErr = kit::KIT_ERR_ICC_NONE;
        OnPictureLoaded(state);
        return kDone;
    });
}
