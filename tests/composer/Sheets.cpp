/*
 * Writes lossless test pictures through the WritePng template and reads the kit's saved sheets
 * back as 24-bit bitmaps for pixel checks. Near, Dark and White then judge single pixels of those
 * bitmaps.
 */
#include "Sheets.h"

#include <QImage>

#include <gtest/gtest.h>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace composertest {

const char* const kSrgb = "/usr/share/color/icc/sRGB.icc";
const char* const kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const char* const kGray = "/usr/share/color/icc/Gray.icc";

// Neighbouring blocks differ in all three values: the first rises 70 per column, the second falls
// 90 per row, and the third alternates 210 and 30 like a checkerboard. For example, block (1, 2)
// is 110, 50, 30. The casts cut each value to 8 bits, so i from 4 or j from 3 wraps around.
Bgr Block(int i, int j) {
    return {uint8_t(40 + 70 * i), uint8_t(230 - 90 * j), uint8_t((i + j) % 2 ? 30 : 210)};
}

std::string WriteBlocksPng(const testsupport::TempDir& dir, const std::string& name, int cols, int rows, int block) {
    return WritePng(dir, name, cols * block, rows * block, [&](int x, int y) { return Block(x / block, y / block); });
}

std::string WriteFlatPng(const testsupport::TempDir& dir, const std::string& name, int w, int h, Bgr colour) {
    return WritePng(dir, name, w, h, [&](int, int) { return colour; });
}

kit::KitBitmap ReadSheet(const std::string& file) {
    kit::KitBitmap bmp;
    // EXPECT only records a failure, so a failed load still goes on to Realize and returns the
    // bitmap as it is.
    EXPECT_EQ(kit::LoadBitmap(file, bmp, 24), kit::KIT_SUCCESS) << file;
    EXPECT_EQ(kit::Realize(bmp), kit::KIT_SUCCESS);
    return bmp;
}

bool Near(Bgr a, Bgr b, int tolerance) {
    // Each of the three channels must be within tolerance on its own; one channel off by more
    // fails the whole pixel.
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.r - b.r) <= tolerance;
}

std::vector<uint8_t> FileBytes(const std::string& path) { return kittest::ReadBytes(path); }

}  // namespace composertest
