/*
 * Decodes two JPEG files to RGB and compares them byte by byte. It reports the largest
 * single-channel difference, the first pixel where that difference occurs, and the percentage of
 * bytes that differ. A failed decode or a size mismatch leaves ok false.
 */
#include "SheetCompare.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "JpegFiles.h"

namespace composebench {
namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool Decode(const std::string& path, Decoded& out) {
    return DecodeJpeg(ReadFileBytes(path), 8, JCS_RGB, out.rgb, out.width, out.height);
}

}  // namespace

SheetDifference CompareSheets(const std::string& a, const std::string& b) {
    SheetDifference d;
    Decoded x, y;
    if (!Decode(a, x) || !Decode(b, y) || x.width != y.width || x.height != y.height) return d;
    size_t differing = 0;
    for (size_t i = 0; i < x.rgb.size(); ++i) {
        const int diff = std::abs(int(x.rgb[i]) - int(y.rgb[i]));
        differing += diff != 0;
        if (diff <= d.largest) continue;
        d.largest = diff;
        // Three bytes make a pixel: byte 3700 of a 1000-wide sheet is pixel 1233, at x 233, y 1.
        d.x = int(i / 3 % size_t(x.width));
        d.y = int(i / 3 / size_t(x.width));
    }
    d.ok = true;
    d.differingPercent = x.rgb.empty() ? 0 : 100.0 * double(differing) / double(x.rgb.size());
    return d;
}

}  // namespace composebench
