#pragma once
#include <string>

namespace icc {

// How a worker uses a profile file: the device's profile is the target of every picture's
// conversion and is embedded in the sheet; a picture profile is the source of a conversion.
enum class ProfileUse { Device, Picture };

enum class ProfileFault {
    None,
    Unreadable,  // no file to read, or bytes that are no ICC profile
    Unusable,    // a profile, but not an RGB one that the use can take
};

// Reads the file and checks that Little CMS opens it as an RGB profile and builds the
// conversion the workers make with it: from an sRGB picture to a device profile, from a
// picture profile to sRGB. A device profile must also be one the kit can embed.
ProfileFault CheckProfileFile(const std::string& path, ProfileUse use);

}  // namespace icc
