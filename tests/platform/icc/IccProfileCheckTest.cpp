// Profile files checked as the workers will use them, as the device profile and as the profile
// of pictures that carry none.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/icc/IccProfileCheck.h"
#include "support/ProfileFiles.h"
#include "support/TempDir.h"

using icc::ProfileFault;
using icc::ProfileUse;

namespace {

// sRGB with a header that claims more bytes than the file holds.
std::string LongerThanItsFile(const testsupport::TempDir& dir) {
    std::string bytes = testsupport::ReadFile(testsupport::kSrgbProfile);
    const uint32_t claimed = uint32_t(bytes.size()) + 100;
    for (int i = 0; i < 4; ++i) bytes[i] = char(claimed >> (24 - 8 * i));
    const std::string path = dir.file("longer.icc");
    testsupport::WriteFile(path, bytes);
    return path;
}

}  // namespace

TEST(IccProfileCheck, OnlyRgbProfilesTheWorkersCanUsePass) {
    testsupport::TempDir dir;
    const testsupport::ProfileFiles files(dir);
    ASSERT_TRUE(files.ok);
    std::filesystem::create_directory(dir.file("folder.icc"));
    struct Case {
        std::string path;
        ProfileFault asDevice, asPicture;
    };
    const Case cases[] = {
        {testsupport::kSrgbProfile, ProfileFault::None, ProfileFault::None},
        {testsupport::kAdobeRgbProfile, ProfileFault::None, ProfileFault::None},
        {testsupport::kCmykProfile, ProfileFault::Unusable, ProfileFault::Unusable},
        {files.lab, ProfileFault::Unusable, ProfileFault::Unusable},
        {files.grey, ProfileFault::Unusable, ProfileFault::Unusable},
        {files.rgbWithoutTags, ProfileFault::Unusable, ProfileFault::Unusable},
        {files.junk, ProfileFault::Unreadable, ProfileFault::Unreadable},
        {files.empty, ProfileFault::Unreadable, ProfileFault::Unreadable},
        {dir.file("missing.icc"), ProfileFault::Unreadable, ProfileFault::Unreadable},
        {dir.file("folder.icc"), ProfileFault::Unreadable, ProfileFault::Unreadable},
        // Read by the colour library, but no profile the kit would embed in a sheet.
        {LongerThanItsFile(dir), ProfileFault::Unreadable, ProfileFault::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(icc::CheckProfileFile(c.path, ProfileUse::Device), c.asDevice) << c.path;
        EXPECT_EQ(icc::CheckProfileFile(c.path, ProfileUse::Picture), c.asPicture) << c.path;
    }
}
