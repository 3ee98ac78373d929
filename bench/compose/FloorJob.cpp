// The floor under one-picture-at-a-time composing: plain libjpeg-turbo decoding every photo at
// the scale Ekkolane decodes it at, one after another, then encoding the sheet as Ekkolane
// saves it (quality, sampling, profile), on one thread. So that the encode meets photographs
// as on the real sheet, each decoded photo is copied into its place, unsized (a memcpy).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "JpegFiles.h"
#include "Jobs.h"

namespace composebench {

bool RunFloorJob(const std::vector<Placement>& layout, const std::string& outFile) {
    std::vector<unsigned char> sheet(size_t(kSheetWidth) * kSheetHeight * 3, 255), pixels;
    for (const Placement& p : layout) {
        int width = 0, height = 0;
        if (!DecodeJpeg(ReadFileBytes(p.file), DecodeScale(p), JCS_EXT_BGR, pixels, width, height)) {
            std::fprintf(stderr, "floor: cannot decode %s\n", p.file.c_str());
            return false;
        }
        const int w = std::min({width, p.width, kSheetWidth - p.x}), h = std::min({height, p.height, kSheetHeight - p.y});
        for (int y = 0; y < h; ++y)
            std::memcpy(&sheet[(size_t(p.y + y) * kSheetWidth + size_t(p.x)) * 3], &pixels[size_t(y) * width * 3],
                        size_t(w) * 3);
    }
    const std::vector<unsigned char> icc = ReadFileBytes(kDeviceProfile);
    JpegOut out;
    out.width = kSheetWidth, out.height = kSheetHeight, out.space = JCS_EXT_BGR, out.quality = kSheetQuality;
    out.full444 = true, out.dpi = kDpi, out.icc = &icc;
    const size_t line = size_t(kSheetWidth) * 3;
    return WriteJpeg(outFile, out, [&](int y) { return sheet.data() + size_t(y) * line; });
}

}  // namespace composebench
