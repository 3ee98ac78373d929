#pragma once
#include <string>

#include "platform/icc/IccTransform.h"

namespace icc {

// Which of a device's profiles a problem lies in: the device's own, the target of every
// picture's conversion; or the one for pictures that carry none, their source.
enum class ProfileRole { Device, Picture };

enum class ProfileFault {
    None,
    Missing,        // no file of that name
    Unreadable,     // a file that cannot be read (no permission, a folder, a pipe)
    NotAProfile,    // bytes that are no ICC profile
    NotRgb,         // a CMYK, Lab or grey profile
    NoTransform,    // an RGB profile Little CMS builds no transform with
    NotEmbeddable,  // a device profile the kit will not embed in a sheet (its header is broken)
};

struct ProfileProblem {
    ProfileFault fault = ProfileFault::None;
    ProfileRole role = ProfileRole::Device;
    explicit operator bool() const { return fault != ProfileFault::None; }
};

// A device's profiles as one read of their files gave them; empty for a profile not read (none
// set, or not needed).
struct DeviceProfiles {
    IccBytes device;
    IccBytes picture;
};

// Checks a device's profile files (paths as the file system's bytes) as the device's jobs use
// them, building the transforms a job builds with the conversion it asks for: from a picture's
// own profile (sRGB stands for it) to the device profile, and from the profile for pictures
// without one to the device profile. The second is used only with a device profile, and the
// device profile is embedded in the sheet only by a device that saves image files. The first
// problem found, the device profile's before the other's. Each file is read once; read holds
// the bytes checked, for a job to convert and embed exactly those.
ProfileProblem CheckDeviceProfiles(const std::string& deviceProfile, const std::string& pictureProfile,
                                   bool embedsDeviceProfile, DeviceProfiles& read,
                                   const Conversion& conversion = kWorkerConversion);
ProfileProblem CheckDeviceProfiles(const std::string& deviceProfile, const std::string& pictureProfile,
                                   bool embedsDeviceProfile, const Conversion& conversion = kWorkerConversion);

}  // namespace icc
