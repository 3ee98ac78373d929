#include "platform/imaging/PictureHeader.h"

#include <sys/stat.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

std::string Segment(uint8_t marker, const std::string& payload) {
    const std::size_t len = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(len >> 8), char(len & 0xFF)} + payload;
}

// A frame header of width x height (precision 8, three components).
std::string Frame(uint8_t marker, int width, int height) {
    return Segment(marker, std::string{8, char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF), 3} +
                               std::string(9, '\1'));
}

const std::string kSoi{char(0xFF), char(0xD8)};

TEST(PictureHeader, SizeFromTheHeaderAlone) {
    testsupport::TempDir dir;
    QImage jpeg(150, 100, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    ASSERT_TRUE(jpeg.save(QString::fromStdString(dir.file("camera.jpg")), "JPG"));
    QImage png(30, 70, QImage::Format_RGB32);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("drawing.png")), "PNG"));
    // Metadata as large as a segment holds, fill bytes and a progressive frame; no data follows.
    ASSERT_TRUE(testsupport::WriteFile(
        dir.file("progressive.jpg"), kSoi + Segment(0xE1, std::string(65533, 'x')) + std::string(3, char(0xFF)) +
                                         Segment(0xE2, "ICC") + Segment(0xC4, "table") + Frame(0xC2, 4000, 3000)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("noframe.jpg"), kSoi + Segment(0xE0, "JFIF") + Segment(0xDA, "scan")));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut.jpg"), kSoi + Segment(0xE1, std::string(500, 'x')).substr(0, 100)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("text.jpg"), "not a picture"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.jpg"), ""));
    std::filesystem::create_directory(dir.file("folder.jpg"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.jpg").c_str(), 0600), 0);  // never waited for

    struct Case {
        const char* name;
        bool exists;
        int width, height;
    };
    const Case cases[] = {
        {"camera.jpg", true, 150, 100}, {"drawing.png", true, 30, 70}, {"progressive.jpg", true, 4000, 3000},
        {"noframe.jpg", true, 0, 0},    {"cut.jpg", true, 0, 0},       {"text.jpg", true, 0, 0},
        {"empty.jpg", true, 0, 0},      {"folder.jpg", false, 0, 0},   {"fifo.jpg", true, 0, 0},
        {"gone.jpg", false, 0, 0},
    };
    for (const Case& c : cases) {
        const imaging::PictureHeader h = imaging::ReadPictureHeader(dir.file(c.name));
        EXPECT_EQ(h.Exists, c.exists) << c.name;
        EXPECT_EQ(h.Width, c.width) << c.name;
        EXPECT_EQ(h.Height, c.height) << c.name;
    }
    EXPECT_FALSE(imaging::ReadPictureHeader("").Exists);
}

}  // namespace
