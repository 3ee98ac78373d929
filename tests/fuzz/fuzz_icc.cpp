// ICC profiles from memory as the composer uses them: as the embedded (input) profile and as the
// device (output) profile of a transform run over a row of pixels, and the kit's RGB check.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "composer/IccTransformCache.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace {
std::vector<uint8_t> gSrgb;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kit::ReadWholeFile("/usr/share/color/icc/sRGB.icc", gSrgb);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses intent and flags; the rest is the profile.
    const int intent = data[0] & 3;
    const uint32_t flags = icc::ConversionFlags(data[0] & 4, data[0] & 8, (data[0] >> 4) & 3);
    const composer::IccBytes profile(data + 1, data + size);
    kit::CheckRgbProfile(profile);
    const bool usable = composer::IsUsableRgbProfile(profile);
    uint8_t row[3 * 17];
    for (size_t i = 0; i < sizeof row; ++i) row[i] = uint8_t(i * 37);
    for (int asInput = 0; asInput < 2; ++asInput) {
        auto op = asInput ? composer::IccTransform(profile, gSrgb, intent, flags)
                          : composer::IccTransform(gSrgb, profile, intent, flags);
        if (op) {
            fuzz::Check(usable, "a transform is only made from usable profiles");
            (*op)(row, 17);
        }
    }
    return 0;
}
