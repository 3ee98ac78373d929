#pragma once
// Small bitmaps and files for the kit's tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/KitBitmap.h"

namespace kittest {

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

// A bitmap whose pixel (x, y) is pattern(x, y).
template <typename Pattern>
kit::KitBitmap Make(int w, int h, Pattern pattern) {
    kit::KitBitmap bmp;
    kit::CreateBitmap(bmp, w, h, kit::KitMemory::Heap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgr c = pattern(x, y);
            uint8_t* p = bmp.Row(y) + x * 3;
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return bmp;
}

inline Bgr At(const kit::KitBitmap& bmp, int x, int y) {
    const uint8_t* p = bmp.Row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// A distinct colour per position, for mapping tests.
inline Bgr Tag(int x, int y) { return {uint8_t(x * 16 + 1), uint8_t(y * 16 + 2), uint8_t(x * 3 + y * 5 + 3)}; }

// A smooth colourful picture that compresses like a photograph.
inline Bgr Photo(int x, int y) {
    return {uint8_t((x * 7 + y * 3) / 16 % 256), uint8_t((x ^ y) / 8 % 256), uint8_t((x + y * 2) / 10 % 256)};
}

// Largest difference of any channel between two bitmaps of one size.
int MaxDifference(const kit::KitBitmap& a, const kit::KitBitmap& b);
double MeanDifference(const kit::KitBitmap& a, const kit::KitBitmap& b);

// Writes bmp as a JPEG file (quality factor 2, optional profile); fails the test on error.
void WriteJpeg(const std::string& path, kit::KitBitmap& bmp, const std::vector<uint8_t>* icc = nullptr);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

struct JpegFacts {
    int width = 0, height = 0, densityUnit = 0, xDensity = 0, yDensity = 0;
    bool sampling444 = false;
    int warnings = 0;
    std::vector<uint8_t> icc;
};
// Reads a JPEG's header facts with libjpeg itself (independent of the kit) and decodes it
// through, counting libjpeg's warnings.
JpegFacts ReadJpegFacts(const std::string& path);

}  // namespace kittest
