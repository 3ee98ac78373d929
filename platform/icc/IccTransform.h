#pragma once
// The colour conversion of the composition libraries, in one place: Little CMS profiles opened
// from a file's bytes and the transform between two of them on 8-bit BGR pixels, converted in
// place. The libraries convert pictures with it, and the checks of a device's profiles build
// the very transform a job will build.
#include <cstdint>
#include <memory>
#include <vector>

namespace icc {

using IccBytes = std::vector<uint8_t>;

// Conversion flags (the values are Little CMS's).
constexpr uint32_t kBlackPointCompensation = 0x2000;
constexpr uint32_t kNullTransform = 0x0200;
constexpr uint32_t kNoPrecalculation = 0x0100;  // cmsFLAGS_NOOPTIMIZE
constexpr uint32_t kHighResPrecalculation = 0x0400;
constexpr uint32_t kLowResPrecalculation = 0x0800;

uint32_t ConversionFlags(bool blackPointCompensation, bool nullTransform, int32_t precalculation);

// What a worker asks of its library when it loads a picture: the rendering intent (0
// perceptual), black point compensation, null transform and precalculation.
struct Conversion {
    int32_t intent = 0;
    bool blackPointCompensation = false;
    bool nullTransform = false;
    int32_t precalculation = 1;

    uint32_t Flags() const { return ConversionFlags(blackPointCompensation, nullTransform, precalculation); }
};
inline constexpr Conversion kWorkerConversion{};

struct ProfileCloser {
    void operator()(void* profile) const;
};
// An open Little CMS profile.
using Profile = std::unique_ptr<void, ProfileCloser>;

// The bytes opened as a profile; null when they are none.
Profile OpenProfile(const IccBytes& bytes);
// The built-in sRGB profile.
Profile SrgbProfile();
bool IsRgb(const Profile& profile);
// The bytes opened as an RGB profile; null when they are none, or not RGB.
Profile OpenRgbProfile(const IccBytes& bytes);

// A transform from one RGB profile to another, 8-bit BGR pixels converted in place, without the
// one-pixel cache so that rows can be converted on several threads at once; null when Little
// CMS makes none (an intent out of range, a profile without the tables it needs).
using Transform = std::shared_ptr<void>;
Transform MakeTransform(const Profile& from, const Profile& to, int32_t intent, uint32_t flags);

// Converts width pixels of a BGR row in place.
void ConvertRow(const Transform& transform, uint8_t* row, int width);

}  // namespace icc
