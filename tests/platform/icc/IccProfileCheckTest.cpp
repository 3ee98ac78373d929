// A device's profile files checked as its jobs use them: the device profile as the target of a
// picture's conversion (and, on a device that saves image files, embedded in the sheet), the
// profile for pictures without one as the source of a conversion to the device profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/icc/IccProfileCheck.h"
#include "support/ProfileFiles.h"
#include "support/TempDir.h"

using icc::ProfileFault;
using icc::ProfileRole;

TEST(IccProfileCheck, TheProfilesOfADeviceAreCheckedAsItsJobsUseThem) {
    testsupport::TempDir dir;
    const testsupport::ProfileFiles files(dir);
    ASSERT_TRUE(files.ok);
    std::filesystem::create_directory(dir.file("folder.icc"));
    const std::string srgb = testsupport::kSrgbProfile, adobe = testsupport::kAdobeRgbProfile;
    const std::string cmyk = testsupport::kCmykProfile, longer = files.longer;
    // A profile in a folder named in Latin-1, kept as its bytes.
    const std::string latin1 = dir.file("Farben\xe9");
    std::filesystem::create_directory(latin1);
    std::filesystem::copy_file(adobe, latin1 + "/Adobe\xe9.icc");
    const std::string kept = latin1 + "/Adobe\xe9.icc";
    struct Case {
        std::string device, picture;
        bool embeds;
        ProfileFault fault;
        ProfileRole role;
    };
    const ProfileRole D = ProfileRole::Device, P = ProfileRole::Picture;
    const Case cases[] = {
        {"", "", true, ProfileFault::None, D},
        {"", files.junk, true, ProfileFault::None, D},  // unused without a device profile
        {srgb, "", true, ProfileFault::None, D},
        {adobe, srgb, true, ProfileFault::None, D},
        {kept, kept, true, ProfileFault::None, D},
        {dir.file("missing.icc"), "", false, ProfileFault::Missing, D},
        {dir.file("folder.icc"), "", false, ProfileFault::Unreadable, D},
        {files.junk, "", false, ProfileFault::NotAProfile, D},
        {files.empty, "", false, ProfileFault::NotAProfile, D},
        {cmyk, "", false, ProfileFault::NotRgb, D},
        {files.lab, "", false, ProfileFault::NotRgb, D},
        {files.grey, "", false, ProfileFault::NotRgb, D},
        {files.rgbWithoutTags, "", false, ProfileFault::NoTransform, D},
        // Read by the colour library, but not a profile the kit would embed in a sheet.
        {longer, "", true, ProfileFault::NotEmbeddable, D},
        {longer, "", false, ProfileFault::None, D},
        {longer, longer, true, ProfileFault::NotEmbeddable, D},
        {srgb, longer, true, ProfileFault::None, D},
        // The device's profile first.
        {files.grey, files.junk, false, ProfileFault::NotRgb, D},
        {srgb, dir.file("missing.icc"), false, ProfileFault::Missing, P},
        {srgb, files.junk, false, ProfileFault::NotAProfile, P},
        {srgb, cmyk, false, ProfileFault::NotRgb, P},
        {srgb, files.rgbWithoutTags, true, ProfileFault::NoTransform, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device + " | " + c.picture + (c.embeds ? " (embedded)" : ""));
        const icc::ProfileProblem p = icc::CheckDeviceProfiles(c.device, c.picture, c.embeds);
        EXPECT_EQ(p.fault, c.fault);
        if (p) {
            EXPECT_EQ(p.role, c.role);
        }
    }
}

// The check builds the transform with the conversion the job asks for: an intent Little CMS has
// no transform for fails the check as it would fail the job's conversion.
TEST(IccProfileCheck, TheJobsConversionIsTheOneChecked) {
    icc::Conversion conversion;
    EXPECT_FALSE(icc::CheckDeviceProfiles(testsupport::kAdobeRgbProfile, testsupport::kSrgbProfile, true, conversion));
    conversion.intent = 4;
    const icc::ProfileProblem p =
        icc::CheckDeviceProfiles(testsupport::kAdobeRgbProfile, testsupport::kSrgbProfile, true, conversion);
    EXPECT_EQ(p.fault, ProfileFault::NoTransform);
    EXPECT_EQ(p.role, ProfileRole::Device);
}
