#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/KitBitmap.h"
#include "platform/pictureuse/PictureUse.h"

namespace kit {

// File format numbers of SaveBitmap.
constexpr int KIT_FILE_JPEG = 10;  // JPEG File Interchange Format

// Loads a JPEG (libjpeg-turbo) or a PNG, TIFF, BMP (Qt's readers) as 24-bit BGR, with its
// embedded ICC profile and resolution. A file that cannot be decoded fails here, even when
// the kit keeps a large JPEG undecoded until its size is known. The colour conversion that
// convert gives for the file's profile is made on the pixels at the size they are decoded at
// (a JPEG's rows on the kit's threads while later rows are decoded). use, when given, is the
// size the picture will be sized to: a large JPEG is then decoded once, at the scale it needs.
int LoadBitmap(const std::string& path, KitBitmap& bmp, int bitsPerPixel, const ColourConversion& convert = nullptr,
               const pictureuse::Use* use = nullptr);

// Saves as JPEG with 4:4:4 sampling, the bitmap's resolution and, when given, an embedded
// ICC profile. qualityFactor runs from 2 (finest) to 255. The file is written as
// WriteFileAtomic writes it.
int SaveBitmap(const std::string& path, KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
               const std::vector<uint8_t>* iccProfile);

// Takes each piece of an encoded file in order; false fails the save, errno telling why.
using BytesWriter = std::function<bool(const uint8_t* data, size_t size)>;
// The same encoding as SaveBitmap, handed piece by piece to write instead of to a file.
int SaveBitmapTo(const BytesWriter& write, KitBitmap& bmp, int format, int bitsPerPixel, int qualityFactor,
                 const std::vector<uint8_t>* iccProfile);

// Reads an ICC profile file; it must be a well-formed RGB profile.
int LoadICCProfileFile(const std::string& path, std::vector<uint8_t>& profile);
// Checks that bytes are a well-formed ICC profile of an RGB colour space.
int CheckRgbProfile(const std::vector<uint8_t>& profile);
// The ICC profile embedded in a saved JPEG file.
int ReadEmbeddedICCProfile(const std::string& path, std::vector<uint8_t>& profile);
// Embeds the profile into an existing JPEG file (replacing any profile it has), atomically.
int SaveICCProfile(const std::string& path, const std::vector<uint8_t>& profile);

// Reads a whole regular file; anything else (a FIFO, a device, a folder) is refused before a
// byte is read, with KIT_ERR_FILE_READ.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// Writes the parts one after another to a file without a name in the target's folder and
// gives it the target's name only when complete: a process that ends at any moment leaves
// no partial or temporary file behind, and the target is untouched when anything fails.
// KIT_ERR_NO_MEMORY when the disk or the quota is full, or the file is beyond the process's
// file-size limit (for a process that does not end on that).
int WriteFileAtomic(const std::string& path, const std::vector<std::pair<const uint8_t*, size_t>>& parts);

}  // namespace kit
