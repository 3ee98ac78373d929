#pragma once
// JPEG reading and writing through libjpeg-turbo (inner part of the kit).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/KitBitmap.h"
#include "platform/pictureuse/PictureUse.h"

namespace kit {

using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;

bool LooksLikeJpeg(const std::vector<uint8_t>& bytes);
// A large picture is kept undecoded until its size is known, with one decode made to prove that
// the whole file decodes: at the scale use needs when it is given.
int LoadJpeg(const FileBytes& bytes, KitBitmap& bmp, const ColourConversion& convert = nullptr,
             const pictureuse::Use* use = nullptr);
// Decodes at once at scaleNum/8 of the full size (scaleNum 1..16): the DCT scaling that makes
// small copies of large pictures cheap. Same checks and limits as LoadJpeg; no resolution or
// profile is read. Pixels bmp already has on the heap at the output size are reused.
int DecodeJpegScaled(const std::vector<uint8_t>& bytes, int scaleNum, KitBitmap& bmp);
// A JPEG encoded in pieces: the file is the spans one after another (they point into Buffers).
struct EncodedJpeg {
    std::vector<std::vector<uint8_t>> Buffers;
    std::vector<std::pair<const uint8_t*, size_t>> Spans;
    size_t Size() const;
};
// Encodes with 4:4:4 sampling on the kit's threads (strips joined by restart markers).
int EncodeJpegPieces(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* iccProfile, EncodedJpeg& out);
// The same, in one buffer.
int EncodeJpeg(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* iccProfile, std::vector<uint8_t>& out);
int ExtractJpegIccProfile(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& profile);
int InsertJpegIccProfile(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& profile, std::vector<uint8_t>& out);

}  // namespace kit
