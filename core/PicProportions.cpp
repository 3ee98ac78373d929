#include "core/PicProportions.h"

#include <utility>

namespace PicProportions {

void PicArea(int32_t frameWidth, int32_t frameHeight, int16_t notesLocation, int32_t notesWidth, int32_t& width,
             int32_t& height) {
    int64_t w = frameWidth, h = frameHeight;
    if (notesLocation == 1) h -= notesWidth;
    if (notesLocation == 2) w -= notesWidth;
    width = w < INT32_MIN || w > INT32_MAX ? 0 : static_cast<int32_t>(w);
    height = h < INT32_MIN || h > INT32_MAX ? 0 : static_cast<int32_t>(h);
}

bool Keeps(int64_t picWidth, int64_t picHeight, bool turned, int64_t areaWidth, int64_t areaHeight) {
    if (picWidth <= 0 || picHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return true;
    if (turned) std::swap(picWidth, picHeight);
    // Ratios aw/ah and pw/ph compared as aw*ph against ah*pw, in 128 bits and with the 1% taken
    // by division, so that no side a damaged record holds overflows. Each side of the area
    // rounded by up to a pixel moves aw*ph - ah*pw by up to ph + pw.
    using Wide = __int128;
    Wide difference = Wide(areaWidth) * picHeight - Wide(areaHeight) * picWidth;
    if (difference < 0) difference = -difference;
    return difference <= Wide(areaHeight) * picWidth / 100 || difference <= Wide(picWidth) + picHeight;
}

}  // namespace PicProportions
