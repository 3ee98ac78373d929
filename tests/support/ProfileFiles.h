#pragma once
// Profile files a device may be given, good and bad, written into a test's own folder: Debian's
// RGB and CMYK profiles, Lab and grey ones made with Little CMS, files that are no profile, and
// sRGB with a broken header.
// A test that includes this links lcms2.
#include <lcms2.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

constexpr const char* kSrgbProfile = "/usr/share/color/icc/sRGB.icc";
constexpr const char* kAdobeRgbProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
// Ghostscript's CMYK profile (cups-pdf brings Ghostscript).
constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

class ProfileFiles {
public:
    explicit ProfileFiles(const TempDir& dir)
        : junk(dir.file("junk.icc")),
          empty(dir.file("empty.icc")),
          lab(dir.file("lab.icc")),
          grey(dir.file("grey.icc")),
          rgbWithoutTags(dir.file("rgb-without-tags.icc")),
          longer(dir.file("longer.icc")) {
        std::mt19937 random(38);
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        ok = WriteFile(junk, bytes) && WriteFile(empty, "");
        cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
        ok = Save(labProfile, lab) && ok;
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        ok = Save(cmsCreateGrayProfile(cmsD50_xyY(), gamma), grey) && ok;
        cmsFreeToneCurve(gamma);
        // An RGB header with no tags: it opens, but nothing converts to or from it.
        cmsHPROFILE bare = cmsCreateProfilePlaceholder(nullptr);
        cmsSetColorSpace(bare, cmsSigRgbData);
        cmsSetPCS(bare, cmsSigXYZData);
        cmsSetDeviceClass(bare, cmsSigDisplayClass);
        ok = Save(bare, rgbWithoutTags) && ok;
        // sRGB with a header that claims more bytes than the file holds: Little CMS reads it, the
        // kit would not embed it in a sheet.
        std::string srgb = ReadFile(kSrgbProfile);
        const uint32_t claimed = uint32_t(srgb.size()) + 100;
        for (int i = 0; i < 4; ++i) srgb[std::size_t(i)] = char(claimed >> (24 - 8 * i));
        ok = !srgb.empty() && WriteFile(longer, srgb) && ok;
    }

    const std::string junk, empty, lab, grey, rgbWithoutTags, longer;
    bool ok = false;

private:
    static bool Save(cmsHPROFILE profile, const std::string& path) {
        if (!profile) return false;
        const bool saved = cmsSaveProfileToFile(profile, path.c_str());
        cmsCloseProfile(profile);
        return saved;
    }
};

}  // namespace testsupport
