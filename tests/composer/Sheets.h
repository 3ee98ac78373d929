#pragma once
// Pictures for the composition tests and reading back the sheets the library saves.
#include <QImage>

#include <string>

#include <gtest/gtest.h>
#include <vector>

#include "platform/kit/KitFixtures.h"
#include "support/TempDir.h"

namespace composertest {

using kittest::Bgr;

extern const char* const kSrgb;
extern const char* const kAdobe;
extern const char* const kGray;

// A lossless PNG of w x h whose pixel (x, y) is colour(x, y).
template <typename Colour>
std::string WritePng(const testsupport::TempDir& dir, const std::string& name, int w, int h, Colour colour) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgr c = colour(x, y);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    const std::string file = dir.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(file), "png")) << file;
    return file;
}

// A picture of cols x rows flat blocks of `block` pixels, block (i, j) in Block(i, j).
Bgr Block(int i, int j);
std::string WriteBlocksPng(const testsupport::TempDir& dir, const std::string& name, int cols, int rows, int block);
std::string WriteFlatPng(const testsupport::TempDir& dir, const std::string& name, int w, int h, Bgr colour);

// The saved sheet decoded by the kit.
kit::KitBitmap ReadSheet(const std::string& file);

// Whether a pixel is near a colour (JPEG at the finest quality is within a few levels).
bool Near(Bgr a, Bgr b, int tolerance = 4);
inline bool Dark(Bgr p) { return p.b < 60 && p.g < 60 && p.r < 60; }
inline bool White(Bgr p) { return p.b > 245 && p.g > 245 && p.r > 245; }

std::vector<uint8_t> FileBytes(const std::string& path);

}  // namespace composertest
