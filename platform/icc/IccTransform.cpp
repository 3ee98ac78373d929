/*
 * Wraps Little CMS behind owning handles. Profiles are closed by ProfileCloser and transforms by a
 * deleter in a shared_ptr, so the library's close and delete calls never appear at the call sites.
 * ConversionFlags turns a Conversion into Little CMS flag bits.
 */
#include "platform/icc/IccTransform.h"

#include <lcms2.h>

namespace icc {

// For example, black point compensation with precalculation 2 gives 0x2000 | 0x0400 = 0x2400.
// Precalculation 1, and any value outside 0, 2 and 3, adds no precalculation bit.
uint32_t ConversionFlags(bool blackPointCompensation, bool nullTransform, int32_t precalculation) {
    uint32_t flags = 0;
    if (blackPointCompensation) flags |= kBlackPointCompensation;
    if (nullTransform) flags |= kNullTransform;
    switch (precalculation) {
    case 0: flags |= kNoPrecalculation; break;
    case 2: flags |= kHighResPrecalculation; break;
    case 3: flags |= kLowResPrecalculation; break;
    default: break;
    }
    return flags;
}

void ProfileCloser::operator()(void* profile) const { cmsCloseProfile(profile); }

Profile OpenProfile(const IccBytes& bytes) {
    // Empty bytes give null without calling Little CMS.
    if (bytes.empty()) return nullptr;
    return Profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

Profile SrgbProfile() { return Profile(cmsCreate_sRGBProfile()); }

// A null profile counts as not RGB.
bool IsRgb(const Profile& profile) { return profile && cmsGetColorSpace(profile.get()) == cmsSigRgbData; }

Profile OpenRgbProfile(const IccBytes& bytes) {
    Profile p = OpenProfile(bytes);
    // A profile that is not RGB is closed when p goes out of scope.
    return IsRgb(p) ? std::move(p) : nullptr;
}

Transform MakeTransform(const Profile& from, const Profile& to, int32_t intent, uint32_t flags) {
    // Intents above 3 or below 0 are refused before Little CMS is asked.
    if (!from || !to || intent < 0 || intent > 3) return nullptr;
    void* made = cmsCreateTransform(from.get(), TYPE_BGR_8, to.get(), TYPE_BGR_8, cmsUInt32Number(intent),
                                    flags | cmsFLAGS_NOCACHE);
    if (!made) return nullptr;
    // The shared_ptr carries the deleter, so every copy shares one transform, which is deleted
    // with the last copy.
    return Transform(made, [](void* t) { cmsDeleteTransform(t); });
}

void ConvertRow(const Transform& transform, uint8_t* row, int width) {
    // The same buffer is passed as input and output.
    cmsDoTransform(transform.get(), row, row, cmsUInt32Number(width));
}

}  // namespace icc
