#pragma once
// Formats other than JPEG, through Qt's image readers (inner part of the kit).
#include <string>

#include "platform/kit/KitBitmap.h"

namespace kit {

int LoadWithQt(const std::string& path, KitBitmap& bmp);

}  // namespace kit
