#include "platform/icc/IccProfileCheck.h"

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace icc {
namespace {

struct Opened {
    IccBytes bytes;
    Profile profile;
};

ProfileFault Open(const std::string& path, Opened& out) {
    const int read = kit::ReadWholeFile(path, out.bytes);
    if (read == kit::KIT_ERR_FILE_NOT_FOUND) return ProfileFault::Missing;
    if (read != kit::KIT_SUCCESS) return ProfileFault::Unreadable;
    out.profile = OpenProfile(out.bytes);
    if (!out.profile) return ProfileFault::NotAProfile;
    return IsRgb(out.profile) ? ProfileFault::None : ProfileFault::NotRgb;
}

}  // namespace

ProfileProblem CheckDeviceProfiles(const std::string& deviceProfile, const std::string& pictureProfile,
                                   bool embedsDeviceProfile, const Conversion& conversion) {
    using F = ProfileFault;
    if (deviceProfile.empty()) return {};
    Opened device;
    if (F fault = Open(deviceProfile, device); fault != F::None) return {fault, ProfileRole::Device};
    // Little CMS forgives a header the kit refuses to embed (a size beyond the file's end).
    if (embedsDeviceProfile && kit::CheckRgbProfile(device.bytes) != kit::KIT_SUCCESS)
        return {F::NotEmbeddable, ProfileRole::Device};
    if (!MakeTransform(SrgbProfile(), device.profile, conversion.intent, conversion.Flags()))
        return {F::NoTransform, ProfileRole::Device};
    if (pictureProfile.empty()) return {};
    Opened picture;
    if (F fault = Open(pictureProfile, picture); fault != F::None) return {fault, ProfileRole::Picture};
    if (!MakeTransform(picture.profile, device.profile, conversion.intent, conversion.Flags()))
        return {F::NoTransform, ProfileRole::Picture};
    return {};
}

}  // namespace icc
