// The floor under one-picture-at-a-time composing: plain libjpeg-turbo decoding every photo at
// the scale Ekkolane decodes it at, one after another, then encoding the sheet as Ekkolane
// saves it (quality, sampling, profile), on one thread. So that the encode meets photographs
// as on the real sheet, each decoded photo is copied into its place, unsized (a memcpy).
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <vector>

#include <jpeglib.h>

#include "Jobs.h"

namespace composebench {
namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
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

bool Decode(const std::vector<unsigned char>& bytes, int scaleNum, std::vector<unsigned char>& pixels, int& width,
            int& height) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = unsigned(scaleNum);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    const size_t line = size_t(cinfo.output_width) * 3;
    pixels.resize(line * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
        for (unsigned i = 0; i < n; ++i) rows[i] = pixels.data() + (cinfo.output_scanline + i) * line;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool Encode(const std::vector<unsigned char>& sheet, const std::vector<unsigned char>& icc, const std::string& outFile) {
    FILE* f = std::fopen(outFile.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kSheetWidth;
    cinfo.image_height = kSheetHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kSheetQuality, TRUE);
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = kDpi;
    jpeg_start_compress(&cinfo, TRUE);
    jpeg_write_icc_profile(&cinfo, icc.data(), unsigned(icc.size()));
    const size_t line = size_t(kSheetWidth) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(sheet.data()) + cinfo.next_scanline * line;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

}  // namespace

bool RunFloorJob(const std::vector<Placement>& layout, const std::string& outFile) {
    std::vector<unsigned char> sheet(size_t(kSheetWidth) * kSheetHeight * 3, 255), pixels;
    for (const Placement& p : layout) {
        const std::vector<unsigned char> bytes = ReadFile(p.file);
        int width = 0, height = 0;
        if (bytes.empty() || !Decode(bytes, DecodeScale(p), pixels, width, height)) {
            std::fprintf(stderr, "floor: cannot decode %s\n", p.file.c_str());
            return false;
        }
        const int w = std::min({width, p.width, kSheetWidth - p.x}), h = std::min({height, p.height, kSheetHeight - p.y});
        for (int y = 0; y < h; ++y)
            std::memcpy(&sheet[(size_t(p.y + y) * kSheetWidth + size_t(p.x)) * 3], &pixels[size_t(y) * width * 3],
                        size_t(w) * 3);
    }
    return Encode(sheet, ReadFile(kDeviceProfile), outFile);
}

}  // namespace composebench
