/*
 * Tests PicProbe::Probe. For files built with picfix it must return the width, height and dpi
 * taken from each file's own header. For files the kit's LoadBitmap also fails to load, it must
 * return the kit's error code. Each case writes a file, probes it and compares the Header fields
 * or the result code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PicFixtures.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/TempDir.h"
#include "workbench/PicProbe.h"

namespace {

// Every JPEG starts as a 120 x 80 pattern, so the size checks hold whatever the edit changes in
// the header.
void Jpeg(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> jpeg = picfix::EncodeJpeg(picfix::Pattern(120, 80));
    edit(jpeg);
    picfix::WriteBytes(path, jpeg);
}

// A JPEG whose resolution is in an EXIF block only.
void Exif(const std::string& path, uint32_t num, uint32_t den, uint16_t unit) {
    Jpeg(path, [&](auto& j) {
        // The JFIF segment is dropped so that the EXIF block is the only place a resolution can
        // come from.
        picfix::DropJfif(j);
        picfix::AddExifResolution(j, num, den, unit);
    });
}

}  // namespace

// The resolution comes from the file's own header, as the composer would see it, never through
// a conversion that turns 300 dpi into 299.
TEST(PicProbe, ResolutionFromTheFilesOwnHeader) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        int dpi;
    } cases[] = {
        {"jfif inch", [](auto& p) { picfix::WriteJpeg(p, 120, 80, 300); }, 300},
        {"jfif cm", [](auto& p) { Jpeg(p, [](auto& j) { picfix::SetJfifDensity(j, 2, 118); }); }, 300},
        {"jfif none", [](auto& p) { picfix::WriteJpeg(p, 120, 80, 0); }, 0},
        {"exif inch", [](auto& p) { Exif(p, 300, 1, 2); }, 300},
        {"exif cm", [](auto& p) { Exif(p, 11811, 100, 3); }, 300},
        {"exif fraction", [](auto& p) { Exif(p, 7199, 100, 2); }, 71},
        {"exif no unit", [](auto& p) { Exif(p, 300, 1, 1); }, 0},
        {"jfif wins over exif", [](auto& p) {
             Jpeg(p, [](auto& j) {
                 picfix::SetJfifDensity(j, 1, 300);
                 picfix::AddExifResolution(j, 72, 1, 2);
             });
         }, 300},
        {"exif when jfif has none", [](auto& p) {
             Jpeg(p, [](auto& j) {
                 picfix::SetJfifDensity(j, 0, 1);
                 picfix::AddExifResolution(j, 180, 1, 2);
             });
         }, 180},
        {"png phys", [](auto& p) { picfix::WritePng(p, 120, 80, 11811); }, 300},
        {"png none", [](auto& p) { picfix::WritePng(p, 120, 80, 0); }, 0},
        {"tiff", [](auto& p) { picfix::WriteWithQt(p, "tiff", 120, 80, 11811); }, 300},
        {"bmp", [](auto& p) { picfix::WriteWithQt(p, "bmp", 120, 80, 3780); }, 96},
        {"gif", [](auto& p) { picfix::WriteWithQt(p, "gif", 120, 80, 11811); }, 0},
    };
    for (const auto& c : cases) {
        // Every file ends in .pic, so the format has to be recognised from the bytes and not from
        // the extension.
        const std::string path = dir.file(std::string(c.name) + ".pic");
        c.make(path);
        PicProbe::Header header;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(PicProbe::Probe(path, header, bytes), kit::KIT_SUCCESS) << c.name;
        EXPECT_EQ(header.Dpi, c.dpi) << c.name;
        EXPECT_EQ(header.Width, 120) << c.name;
        EXPECT_EQ(header.Height, 80) << c.name;
    }
}

// Files the kit would refuse are refused by their headers, without a decode.
TEST(PicProbe, RefusesWhatTheKitCannotLoad) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> make;
        int result;
    } cases[] = {
        {"huge.jpg", picfix::WriteHugeHeaderJpeg, kit::KIT_ERR_IMAGE_TOO_LARGE},
        {"order.txt", picfix::WriteText, kit::KIT_ERR_FILE_FORMAT},
        {"empty.jpg", picfix::WriteEmpty, kit::KIT_ERR_FILE_FORMAT},
        {"huge.png", picfix::WriteHugeHeaderPng, kit::KIT_ERR_IMAGE_TOO_LARGE},
        {"wide.jpg", [](const std::string& p) {
             std::vector<uint8_t> j = picfix::EncodeJpeg(picfix::Pattern(64, 64));
             // 65535 × 16 pixels is a small area, so this case refuses on the length of one side
             // and not on the pixel count.
             picfix::SetDeclaredSize(j, 65535, 16);  // few pixels, but a side beyond the kit's limit
             picfix::WriteBytes(p, j);
             return p;
         }, kit::KIT_ERR_IMAGE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        const std::string path = c.make(dir.file(c.name));
        PicProbe::Header header;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(PicProbe::Probe(path, header, bytes), c.result) << c.name;
        kit::KitBitmap bmp;
        EXPECT_NE(kit::LoadBitmap(path, bmp, 24), kit::KIT_SUCCESS) << c.name << ": the kit loads what was refused";
    }
    PicProbe::Header header;
    std::vector<uint8_t> bytes;
    // A missing path and a directory give distinct codes: not found for the first and a read error
    // for the second.
    EXPECT_EQ(PicProbe::Probe(dir.file("missing.jpg"), header, bytes), kit::KIT_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(PicProbe::Probe(dir.str(), header, bytes), kit::KIT_ERR_FILE_READ);
}
