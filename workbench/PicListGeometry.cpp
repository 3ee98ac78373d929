/*
 * Lays out the picture browser in pixels. ForGrid scales a grid size to pixels and hands it to
 * ForExtent, which places the scroll bar, list, step bar and first caption line and derives the
 * thumbnail size. CellOrigin, ForThumb and FitNum then place each thumbnail and its parts, and
 * SizeText writes its size label.
 */
#include "workbench/PicListGeometry.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "core/Rounding.h"

namespace PicListGeometry {
namespace {

int Round(double v) { return int(RoundHalfEven(v)); }

// One decimal, halves to even, in single precision as the label was always computed.
QString OneDecimal(float value) {
    // nearbyint rounds in the current rounding mode. 15.24 gives 152 tenths, so "15.2"; 6.0 gives
    // 60, so "6".
    const auto tenths = static_cast<long long>(std::nearbyint(value * 10.0f));
    if (tenths % 10 == 0) return QString::number(tenths / 10);
    return QString::number(tenths / 10) + "." + QString::number(std::llabs(tenths % 10));
}

}  // namespace

Browser ForGrid(QSize area, int width, int height, int vsBarWidth, int stepBarHeight, int labelHeight) {
    // An area 2048 wide and a width of 512 grid units give 2048 / 1024 * 512 = 1024 pixels.
    return ForExtent(QSize(Round(area.width() / 1024.0 * width), Round(area.height() / 768.0 * height)), vsBarWidth,
                     stepBarHeight, labelHeight);
}

Browser ForExtent(QSize extent, int vsBarWidth, int stepBarHeight, int labelHeight) {
    Browser b;
    b.ScaleWidth = extent.width();
    b.ScaleHeight = extent.height();
    b.PicBack = QRect(0, 0, b.ScaleWidth, b.ScaleHeight);
    b.VsBar = QRect(b.ScaleWidth - vsBarWidth, 0, vsBarWidth, b.ScaleHeight);
    b.PicList = QRect(0, 0, b.VsBar.left(), b.ScaleHeight);
    // The step bar is centred vertically on the list.
    b.StepBar = QRect(0, Round((b.PicList.height() - stepBarHeight) / 2.0), b.PicList.width(), stepBarHeight);
    b.Line0 = QRect(0, 0, b.PicList.width(), labelHeight);
    // For a list 983 wide: (983 - 15) / 4 - 3 = 239. With 17-high labels the thumbnails are then
    // 239 - 1 + 34 = 272 high.
    b.ThumbWidth = Round((b.PicList.width() - 5.0 * kGap) / kPerRow - kGap);
    b.ThumbHeight = b.ThumbWidth - 1 + 2 * labelHeight;
    return b;
}

QPoint CellOrigin(int j, int thumbWidth, int thumbHeight, int y) {
    const int row = j / kPerRow, column = j % kPerRow;
    // A gap comes before each column and each row, the first included. j 5 gives row 1 and column
    // 1, so x is thumbWidth + 6 and y is thumbHeight + 6 + y.
    return {thumbWidth * column + (column + 1) * kGap, thumbHeight * row + (row + 1) * kGap + y};
}

Thumb ForThumb(int W, int H, int Hc) {
    Thumb t;
    t.Back = QRect(0, 0, W, H);
    // The picture square starts 2 in and ends at W - 3, where the caption row starts. The count
    // and size boxes share the row below the caption.
    t.Pic = QRect(2, 2, W - 5, W - 5);
    t.Caption = QRect(2, W - 3, W - 4, Hc);
    t.Num = QRect(2, W - 3 + Hc, Hc, Hc);
    t.WH = QRect(Hc + 2, W - 3 + Hc, W - 4 - Hc, Hc);
    return t;
}

// The right edge is left plus width, one past QRect::right(). The width stays between hc and the
// room that still leaves hc for the size label. For W 239 and Hc 17 the label ends at 237, so a
// count 40 wide moves the label's left to 42 and its width to 195.
void FitNum(Thumb& t, int numberWidth) {
    const int hc = t.Num.height();
    const int right = t.WH.left() + t.WH.width();  // the row's right edge stays
    const int width = std::clamp(numberWidth, hc, std::max(hc, right - t.Num.left() - hc));
    t.Num.setWidth(width);
    t.WH.setLeft(t.Num.left() + width);
    t.WH.setWidth(right - t.WH.left());
}

QString SizeText(int32_t width, int32_t height, int16_t dpi, int16_t lenUnit) {
    // At 300 dpi, 1800 x 1200 pixels give "6x4" in inches, and 15.24 x 10.16, so "15.2x10.2", in
    // centimetres.
    if (dpi == 0) return QString::number(width) + "x" + QString::number(height);
    float w = float(width) / float(dpi), h = float(height) / float(dpi);
    if (lenUnit == 1) {
        w *= 2.54f;
        h *= 2.54f;
    }
    return OneDecimal(w) + "x" + OneDecimal(h);
}

}  // namespace PicListGeometry
