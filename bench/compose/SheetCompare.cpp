#include "SheetCompare.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace composebench {
namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool Decode(const std::string& path, Decoded& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    const size_t line = size_t(out.width) * 3;
    out.rgb.resize(line * size_t(out.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + cinfo.output_scanline * line;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

}  // namespace

SheetDifference CompareSheets(const std::string& a, const std::string& b) {
    SheetDifference d;
    Decoded x, y;
    if (!Decode(a, x) || !Decode(b, y) || x.width != y.width || x.height != y.height) return d;
    size_t differing = 0;
    for (size_t i = 0; i < x.rgb.size(); ++i) {
        const int diff = std::abs(int(x.rgb[i]) - int(y.rgb[i]));
        differing += diff != 0;
        if (diff <= d.largest) continue;
        d.largest = diff;
        d.x = int(i / 3 % size_t(x.width));
        d.y = int(i / 3 / size_t(x.width));
    }
    d.ok = true;
    d.differingPercent = x.rgb.empty() ? 0 : 100.0 * double(differing) / double(x.rgb.size());
    return d;
}

}  // namespace composebench
