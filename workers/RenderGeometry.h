#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct DeviceSettings;

// The arithmetic of the render road, apart from the library calls.
namespace RenderGeometry {

// What the sheet is made of: the used part of the layout (L0, T0 and its extent in layout
// pixels), the device's size, its cutting and centring, and for the print worker its margin.
struct SheetInput {
    int32_t L0 = 0, T0 = 0;
    int32_t AutoCutWidth = 0, AutoCutHeight = 0;
    float ZoomRate = 1;
    int16_t DeviceDpi = 0;
    float DeviceInchWidth = 0, DeviceInchHeight = 0;
    bool WidthAutoCut = false, HeightAutoCut = false;
    bool Center = false;
    std::optional<float> PrinteMarginMm;  // print worker only
};

struct Sheet {
    int32_t PaperWidth = 0, PaperHeight = 0;
    int32_t OffsetX = 0, OffsetY = 0;  // the layout position on the sheet's left and top edge
};

// Raises RunTimeError on overflow.
Sheet ComputeSheet(const SheetInput& in);

// A picture's place on the sheet (x, y, w, h) and the picture itself without its note band.
struct Place {
    int32_t X = 0, Y = 0, W = 0, H = 0;
    int32_t PicW = 0, PicH = 0;
};
Place ComputePlace(int32_t left, int32_t top, int32_t width, int32_t height, int16_t notesLocation, int32_t notesWidth,
                   float zoomRate, int32_t offsetX, int32_t offsetY);

// "[" u "x" v " :" name "]": the picture's size in inches (lenUnit 1: centimetres), one decimal,
// halves to even, without needless digits. A dpi of 0 raises a division by zero.
std::string SizeLabel(int32_t picW, int32_t picH, int16_t dpi, int16_t lenUnit, const std::string& name);

// The colour balance is applied when any of its nine values is set.
bool BalanceOn(const DeviceSettings& device);

}  // namespace RenderGeometry
