#pragma once
// JPEG reading and writing through libjpeg-turbo (inner part of the kit).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/KitBitmap.h"

namespace kit {

using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;

bool LooksLikeJpeg(const std::vector<uint8_t>& bytes);
int LoadJpeg(const FileBytes& bytes, KitBitmap& bmp);
int EncodeJpeg(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* iccProfile, std::vector<uint8_t>& out);
int ExtractJpegIccProfile(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& profile);
int InsertJpegIccProfile(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& profile, std::vector<uint8_t>& out);

}  // namespace kit
