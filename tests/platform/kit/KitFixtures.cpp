/*
 * Helpers for the kit's tests that compare bitmaps byte by byte, move whole files in and out of
 * byte vectors, and inspect written JPEGs with libjpeg directly. ReadJpegFacts reads the header
 * and embedded profile, then decodes every scanline so that warnings from the scan data are
 * counted too.
 */
#include "KitFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>
#include <gtest/gtest.h>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

namespace kittest {

// Both bitmaps must have one size; each row is walked as Width * 3 bytes, three per pixel.
int MaxDifference(const kit::KitBitmap& a, const kit::KitBitmap& b) {
    int worst = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int i = 0; i < a.Width * 3; ++i) worst = std::max(worst, std::abs(a.Row(y)[i] - b.Row(y)[i]));
    return worst;
}

// Averages over every channel byte: two 2 x 1 bitmaps that differ by 6 in one byte give 6 / 6 =
// 1.0.
double MeanDifference(const kit::KitBitmap& a, const kit::KitBitmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int i = 0; i < a.Width * 3; ++i) sum += std::abs(a.Row(y)[i] - b.Row(y)[i]);
    return sum / (double(a.Width) * a.Height * 3);
}

// Quality factor 2 at 24 bits; a failed ASSERT here returns only from this helper, not from the
// calling test.
void WriteJpeg(const std::string& path, kit::KitBitmap& bmp, const std::vector<uint8_t>* icc) {
    ASSERT_EQ(kit::SaveBitmap(path, bmp, kit::KIT_FILE_JPEG, 24, 2, icc), kit::KIT_SUCCESS) << path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {
int gWarnings = 0;
// libjpeg passes level -1 for warnings; higher levels are trace messages and are not counted.
void CountWarning(j_common_ptr, int level) {
    if (level == -1) ++gWarnings;
}
}  // namespace

JpegFacts ReadJpegFacts(const std::string& path) {
    JpegFacts facts;
    std::vector<uint8_t> bytes = ReadBytes(path);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = CountWarning;
    // The count is global, so it is reset before each read.
    gWarnings = 0;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    // APP2 segments are kept whole (up to 0xFFFF bytes) so jpeg_read_icc_profile can join a
    // profile split over several of them.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    facts.width = int(cinfo.image_width);
    facts.height = int(cinfo.image_height);
    facts.densityUnit = cinfo.density_unit;
    facts.xDensity = cinfo.X_density;
    facts.yDensity = cinfo.Y_density;
    // True only for three components that all have sampling factors 1 x 1.
    facts.sampling444 = cinfo.num_components == 3;
    for (int c = 0; c < cinfo.num_components; ++c)
        facts.sampling444 = facts.sampling444 && cinfo.comp_info[c].h_samp_factor == 1 && cinfo.comp_info[c].v_samp_factor == 1;
    JOCTET* icc = nullptr;
    unsigned int len = 0;
    // The joined profile is allocated with malloc, hence std::free after copying.
    if (jpeg_read_icc_profile(&cinfo, &icc, &len)) {
        facts.icc.assign(icc, icc + len);
        std::free(icc);
    }
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> row(size_t(cinfo.output_width) * size_t(cinfo.output_components));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    facts.warnings = gWarnings;
    return facts;
}

}  // namespace kittest
