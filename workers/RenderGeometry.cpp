/*
 * Turns layout sizes into sheet and picture geometry. ComputeSheet sizes each sheet side with Side
 * and finds the layout's offset on it. ComputePlace scales a picture by the zoom relative to that
 * offset and takes its note band off one side. SizeLabel formats the picture's size for its note.
 */
#include "workers/RenderGeometry.h"

#include <cmath>
#include <cstdio>

#include "core/Rounding.h"
#include "workers/RunTimeError.h"
#include "workers/WorkerData.h"

namespace RenderGeometry {
namespace {

// One side of the sheet: its paper size and offset.
void Side(int32_t start, int32_t autoCut, float zoom, int16_t dpi, float inches, bool cut, bool center,
          int32_t& paper, int32_t& offset) {
    // The content extent is the zoomed used area, e.g. zoom 0.5 on 1601 pixels gives floor(800.5)
    // = 800; a cut side is exactly that long and keeps the start as offset.
    const int32_t content = CheckedInt32(std::floor(static_cast<double>(zoom * static_cast<float>(autoCut))));
    offset = start;
    if (cut) {
        paper = content;
        return;
    }
    // In single precision, as the device's size is stored.
    paper = CheckedInt32(std::floor(static_cast<double>(static_cast<float>(dpi) * inches)));
    offset = 0;
    // Centring shifts the offset back by half the spare paper: start 150, paper 1000, content 800
    // gives 150 - 100 = 50.
    if (center) offset = CheckedInt32(start - std::floor((static_cast<double>(paper) - content) / 2.0));
}

std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string text = buffer;
    // A whole number loses ".0", so 3.0 prints "3" while 2.5 stays "2.5"; a rounded negative zero
    // becomes "0".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    if (text == "-0") text = "0";
    return text;
}

// Halves go to even at the tenth: 0.25 becomes 2.5, rounded to 2, giving 0.2.
double OneDecimal(float value) { return RoundHalfEven(static_cast<double>(value) * 10.0) / 10.0; }

}  // namespace

Sheet ComputeSheet(const SheetInput& in) {
    Sheet s;
    Side(in.L0, in.AutoCutWidth, in.ZoomRate, in.DeviceDpi, in.DeviceInchWidth, in.WidthAutoCut, in.Center,
         s.PaperWidth, s.OffsetX);
    Side(in.T0, in.AutoCutHeight, in.ZoomRate, in.DeviceDpi, in.DeviceInchHeight, in.HeightAutoCut, in.Center,
         s.PaperHeight, s.OffsetY);
    if (in.PrinteMarginMm) {
        // The margin moves every picture right by its width in layout pixels.
        const double margin = static_cast<double>(*in.PrinteMarginMm) / 25.4 * in.DeviceDpi;
        // Example: 5 mm at 300 dpi is about 59.06 pixels, so an offset of 0 becomes -59.
        s.OffsetX = CheckedInt32(RoundHalfEven(s.OffsetX - margin));
    }
    return s;
}

Place ComputePlace(int32_t left, int32_t top, int32_t width, int32_t height, int16_t notesLocation, int32_t notesWidth,
                   float zoomRate, int32_t offsetX, int32_t offsetY) {
    const double zoom = zoomRate;
    Place p;
    p.X = CheckedInt32(RoundHalfEven(zoom * (static_cast<double>(left) - offsetX)));
    p.Y = CheckedInt32(RoundHalfEven(zoom * (static_cast<double>(top) - offsetY)));
    p.W = CheckedInt32(RoundHalfEven(zoom * width));
    p.H = CheckedInt32(RoundHalfEven(zoom * height));
    p.PicW = p.W;
    p.PicH = p.H;
    // Location 1 takes the note band off the height, 2 off the width; any other value leaves the
    // picture its whole place.
    if (notesLocation == 1) p.PicH = CheckedInt32(static_cast<double>(p.H) - notesWidth);
    if (notesLocation == 2) p.PicW = CheckedInt32(static_cast<double>(p.W) - notesWidth);
    return p;
}

std::string SizeLabel(int32_t picW, int32_t picH, int16_t dpi, int16_t lenUnit, const std::string& name) {
    if (dpi == 0) throw RunTimeError(RunTimeError::kDivisionByZero, "Division by zero");
    float u = static_cast<float>(picW) / dpi;
    float v = static_cast<float>(picH) / dpi;
    if (lenUnit == 1) {
        // Example: 600 pixels at 300 dpi is 2 inches, in centimetres 5.08, labelled "5.1".
        u = static_cast<float>(u * 2.54);
        v = static_cast<float>(v * 2.54);
    }
    return "[" + Number(OneDecimal(u)) + "x" + Number(OneDecimal(v)) + " :" + name + "]";
}

bool BalanceOn(const DeviceSettings& d) {
    for (int16_t value : {d.R, d.G, d.B, d.sR, d.sG, d.sB, d.hR, d.hG, d.hB})
        if (value != 0) return true;
    return false;
}

}  // namespace RenderGeometry
