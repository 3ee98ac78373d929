/*
 * Holds the benchmark's plain libjpeg-turbo helpers: a whole-file read, a scaled decode into a
 * caller's buffer and an encoder that pulls its rows from a callback. DecodeJpeg and WriteJpeg use
 * libjpeg's standard error manager, whose fatal-error handler ends the process rather than
 * returning false. Only an empty input, a bad header or a file that cannot be opened reach the
 * false paths.
 */
#include "JpegFiles.h"

#include <algorithm>

namespace composebench {

// Gives an empty vector when the file cannot be opened, cannot be sized or is empty; a short read
// shrinks it to the bytes read.
std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        std::rewind(f);
        if (size > 0) bytes.resize(size_t(size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
    std::fclose(f);
    return bytes;
}

bool DecodeJpeg(const std::vector<unsigned char>& bytes, int scaleNum, J_COLOR_SPACE space,
                std::vector<unsigned char>& pixels, int& width, int& height) {
    if (bytes.empty()) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    // TRUE requires an image; a tables-only stream is refused.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = space;
    // Output is ceil(size * scaleNum / 8); for example, 4000 at scale 2 gives 1000.
    cinfo.scale_num = unsigned(scaleNum);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    // Three bytes per pixel, so the space passed must have three components.
    const size_t line = size_t(cinfo.output_width) * 3;
    pixels.resize(line * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        // At most 16 rows per call; jpeg_read_scanlines may return fewer, and the loop resumes
        // from output_scanline.
        const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
        for (unsigned i = 0; i < n; ++i) rows[i] = pixels.data() + (cinfo.output_scanline + i) * line;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool WriteJpeg(const std::string& path, const JpegOut& out, const std::function<const unsigned char*(int y)>& row) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(out.width);
    cinfo.image_height = JDIMENSION(out.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = out.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, out.quality, TRUE);
    // All components are sampled 1 x 1, which is 4:4:4.
    if (out.full444)
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (out.dpi) {
        // Density unit 1 means dots per inch.
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = UINT16(out.dpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Written after jpeg_start_compress and before any scanline, the order libjpeg needs for the
    // profile's markers.
    if (out.icc) jpeg_write_icc_profile(&cinfo, out.icc->data(), unsigned(out.icc->size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads input rows, so casting away const leaves the caller's data unchanged.
        JSAMPROW r = const_cast<unsigned char*>(row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // fclose's result is returned, so a failed final flush reports false.
    return std::fclose(f) == 0;
}

}  // namespace composebench
