/*
 * Computes where the workbench's controls and its sheet go. ArrangeControls lays out the picture
 * list, the LsJl label and list, and picBack on a fixed kGridWidth by kGridHeight unit grid.
 * ToPixels and HeightToUnits convert between that grid and the window's inner pixels. FitPaper and
 * PaperFit::PaperOnScreen place the sheet inside a centred square frame whose inside is an S by S
 * pixel space.
 */
#include "workbench/WorkbenchGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"

namespace WorkbenchGeometry {

Arrangement ArrangeControls(double coolBar0Height, double coolBar1Height, double statusBarHeight,
                            double lblLsJlHeight) {
    Arrangement a;
    const double top = coolBar0Height + coolBar1Height;  // bottom edge of the second cool bar
    const double height = kGridHeight - coolBar0Height - coolBar1Height - statusBarHeight;
    a.PicList = QRectF(0, top, kPicListWidth, height);
    a.lblLsJl = QRectF(a.PicList.right(), top, kLsJlWidth, lblLsJlHeight);
    a.lvLsJl = QRectF(a.lblLsJl.left(), a.lblLsJl.bottom(), kLsJlWidth, height - lblLsJlHeight);
    const double left = a.lvLsJl.right();
    // picBack takes all the width to the right of the LsJl column, so the three columns span the
    // grid width.
    a.picBack = QRectF(left, a.lblLsJl.top(), kGridWidth - left, height);
    return a;
}

QRect ToPixels(const QRectF& units, QSize inner) {
    const double kx = inner.width() / kGridWidth;
    const double ky = inner.height() / kGridHeight;
    // Each edge is scaled and rounded separately, rather than the size, so rectangles that share
    // an edge in units also share it in pixels. Example: with kx 1.5, left 1 and right 3 give 2
    // and 5 (lround rounds halves away from zero), so the width is 3.
    const int left = static_cast<int>(std::lround(units.left() * kx));
    const int top = static_cast<int>(std::lround(units.top() * ky));
    const int right = static_cast<int>(std::lround(units.right() * kx));
    const int bottom = static_cast<int>(std::lround(units.bottom() * ky));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

double HeightToUnits(int pixels, int innerHeight) {
    // The inverse of ToPixels' vertical scale; it gives 0 when the window has no height.
    return innerHeight > 0 ? pixels * kGridHeight / innerHeight : 0;
}

QRect PaperFit::PaperOnScreen() const {
    // An S of 0 or less gives an empty rectangle instead of dividing by zero.
    if (S <= 0) return {};
    const double k = static_cast<double>(FrameSide) / S;
    // floor(v + 0.5) rounds halves upward; each side is kept to at least 1 pixel.
    const int left = static_cast<int>(std::floor(PaperLeft * k + 0.5));
    const int top = static_cast<int>(std::floor(PaperTop * k + 0.5));
    const int right = static_cast<int>(std::floor((static_cast<double>(PaperLeft) + PW) * k + 0.5));
    const int bottom = static_cast<int>(std::floor((static_cast<double>(PaperTop) + PH) * k + 0.5));
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

PaperFit FitPaper(double areaWidth, double areaHeight, float inchWidth, float inchHeight, int16_t dpi) {
    PaperFit f;
    // The sheet's shape in the area: the longer side fills it.
    auto w = static_cast<int64_t>(RoundHalfEven(areaWidth));
    auto h = static_cast<int64_t>(RoundHalfEven(areaHeight));
    if (inchHeight > 0 && h > 0) {
        const float a = inchWidth / inchHeight;
        const float q = static_cast<float>(w) / static_cast<float>(h);
        if (a < q)
            w = RoundToInt64(static_cast<double>(a) * h);
        else if (a > q && a > 0)
            h = RoundToInt64(w / static_cast<double>(a));
    }
    // Example: an 800 by 600 area with 11 by 8.5 inch paper at 100 dpi gives w 776 and FrameSide
    // 776, so FrameLeft is 12 and FrameTop is -88. With S 1100, PH 850 and PaperTop 125,
    // PaperOnScreen puts the paper at y 88 to 688, which is exactly the area's 600 rows.
    f.FrameSide = static_cast<int>(std::max(w, h));
    f.FrameLeft = (areaWidth - f.FrameSide) / 2;
    f.FrameTop = (areaHeight - f.FrameSide) / 2;

    const float longer = inchWidth >= inchHeight ? inchWidth : inchHeight;
    // dpi times inches is computed in float before rounding; the sheet is centred along its
    // shorter side within the S square.
    f.S = static_cast<int>(RoundToInt64(static_cast<float>(dpi * longer)));
    f.PW = static_cast<int>(RoundToInt64(static_cast<float>(dpi * inchWidth)));
    f.PH = static_cast<int>(RoundToInt64(static_cast<float>(dpi * inchHeight)));
    if (inchWidth > inchHeight)
        f.PaperTop = static_cast<int>(std::floor((f.S - f.PH) / 2.0));
    else if (inchWidth < inchHeight)
        f.PaperLeft = static_cast<int>(std::floor((f.S - f.PW) / 2.0));
    return f;
}

}  // namespace WorkbenchGeometry
