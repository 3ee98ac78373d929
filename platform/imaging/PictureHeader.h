#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace imaging {

// What a picture file tells of itself before anything of it is decoded.
struct PictureHeader {
    bool Exists = false;  // something other than a folder is there
    int Width = 0;        // the pixel size its header declares, as stored (no turn applied);
    int Height = 0;       // 0 x 0 when it declares none or cannot be read
};

// Reads the file's header only: a JPEG's frame header through a few small reads past its
// metadata segments, other formats through their image reader. A FIFO or a device is not
// waited for and gives no size.
PictureHeader ReadPictureHeader(const std::string& path);

// Reads count bytes at offset into out; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, void* out, std::size_t count)>;
// A segment met before a JPEG's frame header: its marker, and where its data (after the length)
// starts and how many bytes it holds.
using JpegSegmentSeen = std::function<void(uint8_t marker, uint64_t data, std::size_t length)>;

// Walks a JPEG's segments from just after its start marker to its frame header, telling seen of
// each whole segment before it; the frame's width and height. False, with width and height left
// as they were, when the bytes end inside a segment, a scan or the end comes before any frame, a
// length is broken or the frame gives no size. Fill bytes before a marker are passed over, up to
// a bound.
bool ReadJpegFrame(const ReadAt& read, int& width, int& height, const JpegSegmentSeen& seen = nullptr);

}  // namespace imaging
