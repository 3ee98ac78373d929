/*
 * Tests imaging::WriteGif by decoding what it writes with giflib directly and comparing the first
 * image's pixels with the source QImage. Decode maps each raster index through the frame's own
 * colour map, or the global one, into RGB values. Tests check these exactly for small palettes, on
 * average for a reduced palette, and against white where the source was transparent. Each test
 * writes a.gif in a fresh temporary folder owned by the fixture.
 */
#include "platform/imaging/GifWriter.h"

#include "support/TempDir.h"

#include <gif_lib.h>

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

struct GifCloser {
    // The close error code is discarded: this runs only when a decode is already finished or
    // abandoned.
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Reads a GIF with giflib itself: the first image's colours, pixel by pixel.
struct Decoded {
    int width = 0, height = 0, paletteSize = 0;
    std::vector<QRgb> pixels;
};

bool Decode(const std::string& file, Decoded& out) {
    int error = 0;
    // GifPtr closes the file on every return, including the early false ones.
    GifPtr gif(DGifOpenFileName(file.c_str(), &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return false;
    const SavedImage& image = gif->SavedImages[0];
    // A frame may carry its own colour map; otherwise the global map applies, and a file with
    // neither fails the decode.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return false;
    out.width = image.ImageDesc.Width;
    out.height = image.ImageDesc.Height;
    out.paletteSize = map->ColorCount;
    // Raster bytes are read row by row, so pixel (x, y) lands at index y * width + x, as the tests
    // index it.
    for (int i = 0; i < out.width * out.height; ++i) {
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        out.pixels.push_back(qRgb(c.Red, c.Green, c.Blue));
    }
    return true;
}

class GifWriterTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string file = dir.file("a.gif");
};

TEST_F(GifWriterTest, FewColoursAreKeptExactly) {
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(12, 34, 56), qRgb(200, 10, 90), qRgb(1, 2, 3)};
    QImage image(17, 9, QImage::Format_RGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) image.setPixel(x, y, colours[(x + y * 3) % 5]);
    ASSERT_TRUE(imaging::WriteGif(image, file));
    Decoded d;
    ASSERT_TRUE(Decode(file, d));
    ASSERT_EQ(d.width, 17);
    ASSERT_EQ(d.height, 9);
    // Five colours are stored in a table of eight entries, the next power of two.
    EXPECT_EQ(d.paletteSize, 8);  // a power of two
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) EXPECT_EQ(d.pixels[y * 17 + x], image.pixel(x, y) | 0xFF000000u);
}

TEST_F(GifWriterTest, ExactlyOneColourAnd256Colours) {
    for (int colours : {1, 256}) {
        QImage image(16, 16, QImage::Format_RGB32);
        // With 256 colours the red channel i makes every pixel distinct, so all 256 must survive
        // exactly.
        for (int i = 0; i < 256; ++i) image.setPixel(i % 16, i / 16, colours == 1 ? qRgb(7, 7, 7) : qRgb(i, 255 - i, i / 2));
        ASSERT_TRUE(imaging::WriteGif(image, file));
        Decoded d;
        ASSERT_TRUE(Decode(file, d));
        // A single colour still gets a two-entry table, the smallest a GIF colour table can be.
        EXPECT_EQ(d.paletteSize, colours == 1 ? 2 : 256);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(d.pixels[i], image.pixel(i % 16, i / 16)) << colours << "/" << i;
    }
}

TEST_F(GifWriterTest, ManyColoursAreReducedCloseToTheOriginal) {
    QImage image(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) image.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) % 256));
    ASSERT_TRUE(imaging::WriteGif(image, file));
    Decoded d;
    ASSERT_TRUE(Decode(file, d));
    EXPECT_EQ(d.width, 120);
    EXPECT_LE(d.paletteSize, 256);
    std::set<QRgb> used(d.pixels.begin(), d.pixels.end());
    // More than 64 distinct colours shows the reduction keeps detail; the mean error per channel
    // must stay under 8 of 255.
    EXPECT_GT(used.size(), 64u);
    double error = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            QRgb a = image.pixel(x, y), b = d.pixels[y * 120 + x];
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(error / (120 * 80 * 3), 8.0);
}

TEST_F(GifWriterTest, TransparencyIsLaidOnWhite) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(1, 1, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(imaging::WriteGif(image, file));
    Decoded d;
    ASSERT_TRUE(Decode(file, d));
    EXPECT_EQ(d.pixels[0], qRgb(255, 255, 255));
    // Index 5 is pixel (1, 1) in a four-wide image, the only opaque one.
    EXPECT_EQ(d.pixels[5], qRgb(255, 0, 0));
}

TEST_F(GifWriterTest, FailuresAreReported) {
    EXPECT_FALSE(imaging::WriteGif(QImage(), file));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_FALSE(imaging::WriteGif(image, dir.file("missing/a.gif")));
}

}  // namespace
