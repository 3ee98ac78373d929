#pragma once
// Little CMS 2 transforms between two RGB profiles on 8-bit BGR pixels, kept for reuse
// per pair of profiles, intent and flags.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/KitBitmap.h"

namespace composer {

using IccBytes = std::vector<uint8_t>;

// Conversion flags (the values are Little CMS's).
constexpr uint32_t kIccBlackPointCompensation = 0x2000;
constexpr uint32_t kIccNullTransform = 0x0200;
constexpr uint32_t kIccNoPrecalculation = 0x0100;  // cmsFLAGS_NOOPTIMIZE
constexpr uint32_t kIccHighResPrecalculation = 0x0400;
constexpr uint32_t kIccLowResPrecalculation = 0x0800;

uint32_t IccFlags(bool blackPointCompensation, bool nullTransform, int32_t precalculation);

// True when the bytes open as an RGB profile.
bool IsUsableRgbProfile(const IccBytes& profile);

// The row operation converting BGR pixels in place, or null when either profile cannot be
// opened, is not RGB, or no transform can be made.
std::shared_ptr<const kit::RowOperation> IccTransform(const IccBytes& input, const IccBytes& output, int32_t intent,
                                                      uint32_t flags);

}  // namespace composer
