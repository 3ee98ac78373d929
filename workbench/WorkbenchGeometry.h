#pragma once
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>

// Where the workbench puts its controls and how the sheet fits into its area. The window's
// inner area is a grid of 1024 x 768 units; the sheet area is measured in screen pixels.
namespace WorkbenchGeometry {

constexpr double kGridWidth = 1024;
constexpr double kGridHeight = 768;
constexpr double kPicListWidth = 330;
constexpr double kLsJlWidth = 139;

// The four placed controls, in grid units.
struct Arrangement {
    QRectF PicList;
    QRectF lblLsJl;
    QRectF lvLsJl;
    QRectF picBack;
};

// Heights in grid units: the two cool bars (the second one below the first, whose top is 0),
// the status bar and the history's title.
Arrangement ArrangeControls(double coolBar0Height, double coolBar1Height, double statusBarHeight,
                            double lblLsJlHeight);

// Grid units to pixels of an inner area of that size; neighbouring rectangles stay edge to edge.
QRect ToPixels(const QRectF& units, QSize inner);
// Pixels to grid units of one axis.
double HeightToUnits(int pixels, int innerHeight);

// The sheet fitted into a sheet area of W x H pixels: a square frame, whose inner coordinates
// run from 0 to S sheet pixels, holds the sheet of PW x PH sheet pixels.
struct PaperFit {
    double FrameLeft = 0;  // in the sheet area; either may be negative (the rest is cut off)
    double FrameTop = 0;
    int FrameSide = 0;     // L, pixels
    int S = 0;             // sheet pixels along the frame's side
    int PW = 0;            // the sheet, sheet pixels
    int PH = 0;
    int PaperLeft = 0;     // the sheet inside the frame, sheet pixels
    int PaperTop = 0;

    // The sheet inside the frame, in screen pixels of the frame.
    QRect PaperOnScreen() const;
};

PaperFit FitPaper(double areaWidth, double areaHeight, float inchWidth, float inchHeight, int16_t dpi);

}  // namespace WorkbenchGeometry
