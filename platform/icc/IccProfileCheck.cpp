#include "platform/icc/IccProfileCheck.h"

#include <lcms2.h>

#include <memory>
#include <vector>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace icc {
namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// The workers' conversion: 8-bit BGR rows, perceptual intent, no cache.
bool MakesTransform(cmsHPROFILE from, cmsHPROFILE to) {
    return Transform(cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE)) !=
           nullptr;
}

}  // namespace

ProfileFault CheckProfileFile(const std::string& path, ProfileUse use) {
    std::vector<uint8_t> bytes;
    if (path.empty() || kit::ReadWholeFile(path, bytes) != kit::KIT_SUCCESS || bytes.empty())
        return ProfileFault::Unreadable;
    const Profile profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (!profile) return ProfileFault::Unreadable;
    if (cmsGetColorSpace(profile.get()) != cmsSigRgbData) return ProfileFault::Unusable;
    // Little CMS forgives a header the kit refuses to embed (a size beyond the file's end).
    if (use == ProfileUse::Device && kit::CheckRgbProfile(bytes) != kit::KIT_SUCCESS) return ProfileFault::Unreadable;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return ProfileFault::Unusable;
    const bool made = use == ProfileUse::Device ? MakesTransform(srgb.get(), profile.get())
                                                : MakesTransform(profile.get(), srgb.get());
    return made ? ProfileFault::None : ProfileFault::Unusable;
}

}  // namespace icc
