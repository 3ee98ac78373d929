/*
 * Checks that ReadPictureHeader reports whether a path exists and the picture's pixel size taken
 * only from the file's first bytes. The cases are real JPEG and PNG files saved through Qt, plus
 * hand-built JPEG marker streams that test segment lengths, fill bytes, truncation and missing
 * frames. Segment and Frame build those streams, each case file is written into a temporary
 * directory, and one table-driven loop reads them all. A second test runs ReadJpegFrame through a
 * ReadAt callback over an in-memory buffer to show that a failed walk leaves the output width and
 * height untouched.
 */
#include "platform/imaging/PictureHeader.h"

#include <sys/stat.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// Builds one marker segment: 0xFF, the marker, then a big-endian two-byte length that counts
// itself plus the payload, so the 3-byte payload "ICC" gets the length bytes 0x00 0x05.
std::string Segment(uint8_t marker, const std::string& payload) {
    const std::size_t len = payload.size() + 2;
    return std::string{char(0xFF), char(marker), char(len >> 8), char(len & 0xFF)} + payload;
}

// A frame header of width x height (precision 8, three components).
std::string Frame(uint8_t marker, int width, int height) {
    // Payload is precision, then height and then width as big-endian 16-bit values, then the
    // component count and nine bytes of component data; for width 4000 and height 3000 the size
    // bytes run 0x0B 0xB8 0x0F 0xA0.
    return Segment(marker, std::string{8, char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF), 3} +
                               std::string(9, '\1'));
}

// Start-of-image marker that opens every hand-built stream here.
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
    // A scan segment arrives before any frame header, so no size can be found.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("noframe.jpg"), kSoi + Segment(0xE0, "JFIF") + Segment(0xDA, "scan")));
    // Keeps only the first 100 bytes, so a segment that declares 500 bytes of payload ends early.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("cut.jpg"), kSoi + Segment(0xE1, std::string(500, 'x')).substr(0, 100)));
    // Lengths 0 and 1, a frame header shorter than its 7 bytes, a frame without a height, fill
    // bytes before a marker: a few, and a megabyte of them (passed over only up to a bound).
    for (const char length : {'\0', '\1'})
        ASSERT_TRUE(testsupport::WriteFile(dir.file("length" + std::to_string(int(length)) + ".jpg"),
                                           kSoi + std::string{char(0xFF), char(0xE0), '\0', length} +
                                               Frame(0xC0, 100, 50)));
    // Only four payload bytes, short of the seven a frame header needs before its size is
    // readable.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("shortframe.jpg"), kSoi + Segment(0xC0, std::string{8, 0, 50, 0})));
    // A zero height must yield no size at all, not just a zero height with width 100.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("height0.jpg"), kSoi + Frame(0xC0, 100, 0)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("fill.jpg"), kSoi + std::string(500, char(0xFF)) + Frame(0xC0, 100, 50)));
    // At the bound: 1,024 fill bytes are passed over, 1,025 are not.
    for (const int fill : {1024, 1025})
        ASSERT_TRUE(testsupport::WriteFile(dir.file("fill" + std::to_string(fill) + ".jpg"),
                                           kSoi + std::string(std::size_t(fill), char(0xFF)) + Frame(0xC0, 100, 50)));
    ASSERT_TRUE(
        testsupport::WriteFile(dir.file("longfill.jpg"), kSoi + std::string(1 << 20, char(0xFF)) + Frame(0xC0, 100, 50)));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("text.jpg"), "not a picture"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.jpg"), ""));
    // A directory with a picture's name counts as not existing.
    std::filesystem::create_directory(dir.file("folder.jpg"));
    // A FIFO with no writer still counts as existing but has no size; the read must return without
    // blocking on it.
    ASSERT_EQ(::mkfifo(dir.file("fifo.jpg").c_str(), 0600), 0);  // never waited for

    struct Case {
        const char* name;
        bool exists;
        int width, height;
    };
    // Only files whose frame header is complete and nonzero report a size; gone.jpg is never
    // created, and it and the folder are the only entries expected as missing.
    const Case cases[] = {
        {"camera.jpg", true, 150, 100}, {"drawing.png", true, 30, 70}, {"progressive.jpg", true, 4000, 3000},
        {"noframe.jpg", true, 0, 0},    {"cut.jpg", true, 0, 0},       {"text.jpg", true, 0, 0},
        {"empty.jpg", true, 0, 0},      {"folder.jpg", false, 0, 0},   {"fifo.jpg", true, 0, 0},
        {"gone.jpg", false, 0, 0},      {"length0.jpg", true, 0, 0},   {"length1.jpg", true, 0, 0},
        {"shortframe.jpg", true, 0, 0}, {"height0.jpg", true, 0, 0},   {"fill.jpg", true, 100, 50},
        {"fill1024.jpg", true, 100, 50}, {"fill1025.jpg", true, 0, 0}, {"longfill.jpg", true, 0, 0},
    };
    for (const Case& c : cases) {
        const imaging::PictureHeader h = imaging::ReadPictureHeader(dir.file(c.name));
        EXPECT_EQ(h.Exists, c.exists) << c.name;
        EXPECT_EQ(h.Width, c.width) << c.name;
        EXPECT_EQ(h.Height, c.height) << c.name;
    }
    // An empty path reports no file.
    EXPECT_FALSE(imaging::ReadPictureHeader("").Exists);
}

// A walk that finds no size leaves the caller's width and height as they were.
TEST(PictureHeader, AFailedWalkWritesNoSize) {
    // Zero height, zero width, a scan before any frame, and a frame cut after its first 8 bytes,
    // which ends one byte into the width.
    for (const std::string& bytes : {kSoi + Frame(0xC0, 100, 0), kSoi + Frame(0xC0, 0, 50), kSoi + Segment(0xDA, "scan"),
                                     kSoi + Frame(0xC0, 100, 50).substr(0, 8)}) {
        // Fails instead of reading past the end; comparing count against size minus offset keeps
        // offset plus count from overflowing.
        const imaging::ReadAt read = [&bytes](uint64_t offset, void* out, std::size_t count) {
            if (offset > bytes.size() || count > bytes.size() - offset) return false;
            std::memcpy(out, bytes.data() + offset, count);
            return true;
        };
        // The -1 sentinels show whether the walk wrote either output.
        int width = -1, height = -1;
        EXPECT_FALSE(imaging::ReadJpegFrame(read, width, height));
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
}

}  // namespace
