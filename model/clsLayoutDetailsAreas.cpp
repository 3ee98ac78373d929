// The measures of the placed pictures: their areas and the used part of the sheet.
#include <algorithm>
#include <limits>

#include "model/LayoutArea.h"
#include "model/clsLayoutDetails.h"

namespace {

// Single precision, as every stored intermediate of the area sums.
float Single(double v) { return static_cast<float>(v); }

struct Extent {
    int64_t first = 0;  // the smallest start; 0 without details
    int64_t last = 0;   // the largest inclusive end, never below 0
};

// Starts and ends are taken in 64 bits so that no sheet, however large, is beyond the start
// value and no end overflows.
template <typename StartOf, typename SizeOf>
Extent UsedExtent(const std::vector<std::unique_ptr<clsLayoutDetail>>& details, StartOf start, SizeOf size) {
    Extent e;
    int64_t first = std::numeric_limits<int64_t>::max();
    for (const auto& d : details) {
        const int64_t s = start(*d);
        first = std::min(first, s);
        e.last = std::max(e.last, s + size(*d) - 1);
    }
    if (!details.empty()) e.first = first;
    return e;
}

int32_t ToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void clsLayoutDetails::GetPicsInchArea(int16_t dpi, const std::string& areaFormat, float& area, float& areaN) const {
    area = 0;
    areaN = 0;
    if (dpi <= 0) return;
    const double d = dpi;
    for (const auto& p : details_) {
        const float w = Single(p->PicPixelWidth / d);
        const float h = Single(p->PicPixelHeight / d);
        float netW = w, netH = h;
        if (p->NotesLocation == 1) netH = Single((static_cast<double>(p->PicPixelHeight) - p->NotesWidth) / d);
        if (p->NotesLocation == 2) netW = Single((static_cast<double>(p->PicPixelWidth) - p->NotesWidth) / d);
        area = Single(static_cast<double>(area) + static_cast<double>(netW) * netH);
        areaN = Single(static_cast<double>(areaN) + static_cast<double>(w) * h);
    }
    area = LayoutArea::RoundByFormat(area, areaFormat);
    areaN = LayoutArea::RoundByFormat(areaN, areaFormat);
}

int32_t clsLayoutDetails::GetAutoCutPixelLayoutWidth() const {
    const Extent e = UsedExtent(details_, [](const clsLayoutDetail& d) { return int64_t{d.PicPixelLeft}; },
                                [](const clsLayoutDetail& d) { return int64_t{d.PicPixelWidth}; });
    return ToInt32(e.last - e.first + 1);
}

int32_t clsLayoutDetails::GetAutoCutPixelLayoutHeight() const {
    const Extent e = UsedExtent(details_, [](const clsLayoutDetail& d) { return int64_t{d.PicPixelTop}; },
                                [](const clsLayoutDetail& d) { return int64_t{d.PicPixelHeight}; });
    return ToInt32(e.last - e.first + 1);
}

void clsLayoutDetails::GetAutoCutPixelLayoutLeftTop(int32_t& left, int32_t& top) const {
    left = 0;
    top = 0;
    if (details_.empty()) return;
    left = top = std::numeric_limits<int32_t>::max();
    for (const auto& d : details_) {
        left = std::min(left, d->PicPixelLeft);
        top = std::min(top, d->PicPixelTop);
    }
}
