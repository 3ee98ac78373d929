/*
 * Checks a device's ICC profile files the way a job will use them. Open reads one file and sorts
 * the failure into a ProfileFault. CheckDeviceProfiles then builds the same transforms the job
 * builds, stopping at the first problem. The bytes it read are left in the caller's
 * DeviceProfiles.
 */
#include "platform/icc/IccProfileCheck.h"

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace icc {
namespace {

ProfileFault Open(const std::string& path, IccBytes& bytes, Profile& profile) {
    const int read = kit::ReadWholeFile(path, bytes);
    // A missing file is told apart from any other failed read.
    if (read == kit::KIT_ERR_FILE_NOT_FOUND) return ProfileFault::Missing;
    if (read != kit::KIT_SUCCESS) return ProfileFault::Unreadable;
    profile = OpenProfile(bytes);
    if (!profile) return ProfileFault::NotAProfile;
    // Bytes that open as a profile but are not RGB are reported as NotRgb, not NotAProfile.
    return IsRgb(profile) ? ProfileFault::None : ProfileFault::NotRgb;
}

}  // namespace

ProfileProblem CheckDeviceProfiles(const std::string& deviceProfile, const std::string& pictureProfile,
                                   bool embedsDeviceProfile, DeviceProfiles& read, const Conversion& conversion) {
    using F = ProfileFault;
    // Cleared first, so bytes from an earlier call never linger. After an early return, read holds
    // only the files read up to that point.
    read = {};
    // Without a device profile nothing is checked at all, not even the picture profile, and both
    // byte buffers stay empty.
    if (deviceProfile.empty()) return {};
    Profile device;
    if (F fault = Open(deviceProfile, read.device, device); fault != F::None) return {fault, ProfileRole::Device};
    // Little CMS forgives a header the kit refuses to embed (a size beyond the file's end).
    if (embedsDeviceProfile && kit::CheckRgbProfile(read.device) != kit::KIT_SUCCESS)
        return {F::NotEmbeddable, ProfileRole::Device};
    // The built-in sRGB profile stands in for a picture's own profile.
    if (!MakeTransform(SrgbProfile(), device, conversion.intent, conversion.Flags()))
        return {F::NoTransform, ProfileRole::Device};
    // The picture profile is only looked at once the device profile has passed every check.
    if (pictureProfile.empty()) return {};
    Profile picture;
    if (F fault = Open(pictureProfile, read.picture, picture); fault != F::None) return {fault, ProfileRole::Picture};
    if (!MakeTransform(picture, device, conversion.intent, conversion.Flags()))
        return {F::NoTransform, ProfileRole::Picture};
    return {};
}

// Same as the first form, but the bytes that were read are dropped when it returns.
ProfileProblem CheckDeviceProfiles(const std::string& deviceProfile, const std::string& pictureProfile,
                                   bool embedsDeviceProfile, const Conversion& conversion) {
    DeviceProfiles read;
    return CheckDeviceProfiles(deviceProfile, pictureProfile, embedsDeviceProfile, read, conversion);
}

}  // namespace icc
