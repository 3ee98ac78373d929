#pragma once
// Formats other than JPEG, through Qt's image readers (inner part of the kit).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/KitBitmap.h"

namespace kit {

// Decodes a file's bytes (already read, so never a second open of the path).
int LoadWithQt(const std::vector<uint8_t>& bytes, KitBitmap& bmp);
// Reads the file (a regular file only, as ReadWholeFile) and decodes it.
int LoadWithQt(const std::string& path, KitBitmap& bmp);

}  // namespace kit
