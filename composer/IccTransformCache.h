#pragma once
// Transforms between two RGB profiles on 8-bit BGR pixels, kept for reuse per pair of profiles,
// intent and flags.
#include <cstdint>
#include <memory>

#include "platform/icc/IccTransform.h"
#include "platform/kit/KitBitmap.h"

namespace composer {

using icc::IccBytes;

// True when the bytes open as an RGB profile.
bool IsUsableRgbProfile(const IccBytes& profile);

// The row operation converting BGR pixels in place, or null when either profile cannot be
// opened, is not RGB, or no transform can be made.
std::shared_ptr<const kit::RowOperation> IccTransform(const IccBytes& input, const IccBytes& output, int32_t intent,
                                                      uint32_t flags);

}  // namespace composer
