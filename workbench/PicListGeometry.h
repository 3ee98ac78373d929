#pragma once
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

// The sizes and places of the picture browser and its thumbnails, in the browser's units (one
// unit is one pixel).
namespace PicListGeometry {

constexpr int kGap = 3;             // between thumbnails and around them
constexpr int kLabelHeight = 17;    // a thumbnail's label rows and a folder caption line (255 twips)
constexpr int kPerRow = 4;

struct Browser {
    int ScaleWidth = 0, ScaleHeight = 0;
    QRect PicBack, VsBar, PicList, StepBar, Line0;
    int ThumbWidth = 0, ThumbHeight = 0;
};

// The browser laid out over an extent of that many pixels: the visible area covers it, the
// scroll bar stands at its right edge, the panel beside it; the thumbnails fit four across.
Browser ForExtent(QSize extent, int vsBarWidth, int stepBarHeight, int labelHeight);
// The browser for a size given in grid units, where a 1024 x 768 grid spans an area of that many
// pixels (the inner area of the window that holds the browser).
Browser ForGrid(QSize area, int width, int height, int vsBarWidth, int stepBarHeight, int labelHeight);

// Top-left corner of the j-th thumbnail (from 0) of a folder whose rows start at y.
QPoint CellOrigin(int j, int thumbWidth, int thumbHeight, int y);

// The parts of a thumbnail of W x H units whose label rows are Hc high.
struct Thumb {
    QRect Back, Pic, Caption, Num, WH;
};
Thumb ForThumb(int W, int H, int Hc);
// The count box widened to numberWidth (the painted count and its margins) when that is more
// than the square box; the size label gives up the room. The size label keeps at least Hc.
void FitNum(Thumb& t, int numberWidth);

// The size label: inches (lenUnit 0) or centimetres (1) to one decimal in their shortest form
// ("6x4", "15.2x10.2"); pixels when the resolution is 0.
QString SizeText(int32_t width, int32_t height, int16_t dpi, int16_t lenUnit);

}  // namespace PicListGeometry
