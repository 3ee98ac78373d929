/*
 * Two free helpers for the layout view with no shared state. One reads the layout collection back
 * to front and lists one device's LayoutIds. The other works out where a preview is drawn inside a
 * box: it keeps the picture's shape, lets the longer side fill the box, centres the other side and
 * rounds halves to even.
 */
#include "mainwindow/OldLayoutView.h"

#include "core/Rounding.h"
#include "model/clsLayouts.h"

namespace OldLayoutView {

std::vector<int32_t> LayoutsNewestFirst(const clsLayouts& layouts, int32_t deviceId) {
    std::vector<int32_t> ids;
    const auto& all = layouts.AllLayouts();
    // `i-- > 0` tests before it decrements, so the loop visits Count()-1 down to 0 and never wraps
    // below zero; an empty collection yields an empty vector.
    for (std::size_t i = all.Count(); i-- > 0;) {
        const auto& layout = all.At(i);
        // Null entries and other devices' layouts are skipped without a gap in the result.
        if (layout && layout->DeviceId == deviceId) ids.push_back(layout->LayoutId);
    }
    return ids;
}

QRect ThumbnailPlace(QSize picture, QSize box) {
    const int w = picture.width(), h = picture.height();
    // A picture with no area gets an empty rect, which also keeps the ratios below from dividing
    // by zero.
    if (w <= 0 || h <= 0) return {};
    auto whole = [](double v) { return int(RoundHalfEven(v)); };
    if (w == h) return QRect(0, 0, box.width(), box.height());
    if (w < h) {
        const float ratio = float(w) / float(h);
        const int drawnH = box.height();
        const int drawnW = whole(double(ratio) * drawnH);
        // Example: a 300x600 picture in a 100x80 box gives ratio 0.5, drawnH 80 and drawnW 40, so
        // x = (100-40)/2 = 30 and the result is QRect(30,0,40,80); with a box 101 wide, x = 30.5
        // rounds to even, which is 30.
        return QRect(whole((box.width() - drawnW) / 2.0), 0, drawnW, drawnH);
    }
    const float ratio = float(h) / float(w);
    const int drawnW = box.width();
    const int drawnH = whole(double(ratio) * drawnW);
    // Same as above with the axes swapped: the width fills the box and the height is centred
    // vertically.
    return QRect(0, whole((box.height() - drawnH) / 2.0), drawnW, drawnH);
}

}  // namespace OldLayoutView
