// JPEG files made to cost the decoder far more than their size: they fail, and fail soon.
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/TempDir.h"

using Bytes = std::vector<uint8_t>;

namespace {

// A small progressive colour JPEG from libjpeg's standard scan script (10 scans, the first a
// DC scan of all components).
Bytes ProgressiveJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = JSAMPLE(i * 5 + c.next_scanline * 9);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

size_t SegmentEnd(const Bytes& j, size_t pos) { return pos + 2 + (size_t(j[pos + 2]) << 8 | j[pos + 3]); }

// The parts of a progressive JPEG: everything before its first scan, its first scan (header
// and data, up to the next marker), and the rest.
struct Parts {
    Bytes head, firstScan, rest;
};

Parts Split(const Bytes& j) {
    size_t pos = 2;
    while (j[pos + 1] != 0xDA) pos = SegmentEnd(j, pos);
    size_t end = SegmentEnd(j, pos);
    while (!(j[end] == 0xFF && j[end + 1] != 0x00 && (j[end + 1] < 0xD0 || j[end + 1] > 0xD7))) ++end;
    return {Bytes(j.begin(), j.begin() + long(pos)), Bytes(j.begin() + long(pos), j.begin() + long(end)),
            Bytes(j.begin() + long(end), j.end())};
}

int Load(const testsupport::TempDir& dir, const Bytes& bytes) {
    const std::string file = dir.file("hostile.jpg");
    kittest::WriteBytes(file, bytes);
    kit::KitBitmap bmp;
    int rc = kit::LoadBitmap(file, bmp, 24);
    if (rc == kit::KIT_SUCCESS) rc = kit::Realize(bmp, 40, 30);
    return rc;
}

}  // namespace

// Every scan passes over the whole picture: a file of hundreds of repeated scans is refused
// above the limit, while one within it still loads.
TEST(KitHostileJpeg, ScansAboveTheLimitAreRefused) {
    testsupport::TempDir dir;
    const Parts p = Split(ProgressiveJpeg(24, 16));
    auto withScans = [&](int scans) {
        Bytes j = p.head;
        for (int i = 0; i < scans - 9; ++i) j.insert(j.end(), p.firstScan.begin(), p.firstScan.end());
        j.insert(j.end(), p.rest.begin(), p.rest.end());  // the other 9 scans and the end
        return j;
    };
    EXPECT_EQ(Load(dir, withScans(10)), kit::KIT_SUCCESS);
    EXPECT_EQ(Load(dir, withScans(500)), kit::KIT_SUCCESS);
    EXPECT_EQ(Load(dir, withScans(501)), kit::KIT_ERR_FILE_CORRUPT);
}

// A 70 KB file declaring a picture of 118 million pixels in thousands of empty scans: the
// decode stops at the first damaged scan instead of passing over the picture for each.
TEST(KitHostileJpeg, EmptyScansOfAHugePictureFailAtTheFirst) {
    testsupport::TempDir dir;
    const Parts p = Split(ProgressiveJpeg(24, 16));
    Bytes j = p.head;
    size_t sof = 2;
    while (j[sof + 1] != 0xC2) sof = SegmentEnd(j, sof);
    j[sof + 5] = 1800 >> 8, j[sof + 6] = 1800 & 0xFF;    // height
    j[sof + 7] = 65500 >> 8, j[sof + 8] = 65500 & 0xFF;  // width
    const size_t header = SegmentEnd(p.firstScan, 0);    // the scan header without its data
    for (int i = 0; i < 5000; ++i) j.insert(j.end(), p.firstScan.begin(), p.firstScan.begin() + long(header));
    j.push_back(0xFF), j.push_back(0xD9);
    EXPECT_EQ(Load(dir, j), kit::KIT_ERR_FILE_CORRUPT);
}
