#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/imaging/PictureHeader.h"

// What a picture file's header says, read before anything is decoded: the kind of decoder the
// imaging kit would use for it, its declared size and its resolution. The browser accepts a
// file exactly when the kit would load it, so sizes and refusals match what the composer places.
namespace PicProbe {

enum class Kind { Jpeg, Other };

struct Header {
    Kind PicKind = Kind::Other;
    int Width = 0;
    int Height = 0;  // 0 x 0: the format does not declare its size up front
    int Dpi = 0;     // horizontal resolution in dots per inch from the file's own header, 0 when none
};

// Reads bytes at an offset; false when they are not all there.
using ReadAt = imaging::ReadAt;

// A JPEG's size (from its frame header) and resolution: the JFIF density when it gives one in
// inches or centimetres, else the EXIF resolution. False when the bytes are no JPEG header.
bool ReadJpegHeader(const std::vector<uint8_t>& bytes, Header& out);

// The resolution stated by a PNG (pHYs), TIFF (XResolution) or BMP header, 0 when the format is
// none of these or states none. Inches count by their whole part; metric units are rounded.
int ReadResolution(const ReadAt& read);

// The horizontal resolution of a TIFF structure (also the EXIF block of a JPEG) starting at base.
int ReadTiffResolution(const ReadAt& read, uint64_t base);

// Probes the file at path: a kit result code (1 = a picture the kit loads, as far as its header
// tells; too large, wrong format, unreadable otherwise). A JPEG is read whole into jpegBytes,
// which its decode needs anyway (they hold it when the result is 1 and the kind Jpeg; a vector
// kept from file to file is reused); other formats are read only as far as their headers.
int Probe(const std::string& path, Header& out, std::vector<uint8_t>& jpegBytes);

// The same answer as Probe, reading a JPEG only as far as its frame header where it can: for
// telling pictures from other files without their data.
int ProbeHeader(const std::string& path, Header& out);

}  // namespace PicProbe
