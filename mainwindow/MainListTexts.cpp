/*
 * Turns device and layout records into the cell texts of the main window's lists, one string per
 * column in column order. Lengths are stored in inches and shown either as inches or as
 * centimetres taken from the shown inch text. Areas go through square metres and the caller's
 * format. A layout state maps to its name and to an icon number from 1 to 6.
 */
#include "mainwindow/MainListTexts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Rounding.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMain.h"
#include "model/LayoutArea.h"
#include "model/clsDevice.h"
#include "model/clsLayout.h"

namespace MainListTexts {
namespace {

// Booleans appear as the current language's yes and no words.
const std::string& YesNo(bool value) { return value ? gLanguage().G_Y() : gLanguage().G_N(); }

std::string Whole(int value) { return std::to_string(value); }

}  // namespace

std::string NumberText(float value) {
    // A negative zero compares equal to 0, and the assignment makes it a positive zero.
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    // %g drops trailing zeros; printf follows the regional decimal separator.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

float RoundToTenth(float value) {
    if (!std::isfinite(value)) return value;
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float
    // (fabs keeps the float type). For example, 0.35f gives "0.35".
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc()) return value;
    const std::string shortest(text, written.ptr);
    const auto point = shortest.find('.');
    // A whole number, or one with a single decimal, is already at tenths and comes back unchanged.
    if (point == std::string::npos || shortest.size() - point - 1 <= 1) return value;
    // The tenths as a whole number, and whether what follows is below, at or above a half.
    const std::string rest = shortest.substr(point + 2);
    // The integer digits and the first decimal form the tenths: "2.35" gives 23 with rest "5", a
    // half. 23 is odd, so it becomes 24 and the result is 2.4. For "0.25", 2 is even and stays,
    // giving 0.2. For "1.26", the rest "6" is above a half, giving 1.3.
    double tenths = std::strtod((shortest.substr(0, point) + shortest.substr(point + 1, 1)).c_str(), nullptr);
    const bool half = rest == "5";
    const bool above = !half && rest[0] >= '5';
    if (above || (half && std::fmod(tenths, 2.0) != 0)) tenths += 1;
    const double rounded = tenths / 10;
    // The sign comes from the original value, because the text was written from its absolute
    // value.
    return static_cast<float>(std::signbit(value) ? -rounded : rounded);
}

std::string LengthText(float inches, int16_t unit) {
    const std::string inchText = NumberText(inches);
    if (unit == 0) return inchText;
    // The inch text is what the row would show; the centimetres are taken from it.
    const float shown = std::strtof(inchText.c_str(), nullptr);
    return NumberText(RoundToTenth(mdlMain::ConvertLength(shown, 0, 1)));
}

std::string AreaText(float sqInches, const std::string& areaFormat) {
    // The area is converted to square metres first, then written with the caller's format, without
    // a unit.
    return LayoutArea::Format(mdlMain::SqInchToSqMetre(sqInches), areaFormat);
}

std::string DeviceStateText(int16_t state) {
    return state == 0 ? gLanguage().F_Main_DeviceStopState() : gLanguage().F_Main_DeviceWorkState();
}

std::array<std::string, kDeviceColumns> DeviceRow(const clsDevice& dev, int16_t unit) {
    return {Whole(dev.Bh),
            dev.Name,
            DeviceStateText(dev.State),
            Whole(dev.Dpi),
            LengthText(dev.InchWidth, unit),
            LengthText(dev.InchHeight, unit),
            YesNo(dev.WidthAutoCut),
            YesNo(dev.HeightAutoCut),
            YesNo(dev.Center),
            YesNo(dev.Rotate180),
            Whole(dev.r),
            Whole(dev.G),
            Whole(dev.B),
            Whole(dev.Brightness),
            Whole(dev.Contrast),
            dev.Icc,
            dev.InPath,
            dev.OutPath,
            dev.Printer};
}

std::array<std::string, kLayoutColumns> LayoutRow(const clsLayout& l, int16_t unit, const std::string& areaFormat) {
    const std::string& m2 = gLanguage().G_M2();
    return {l.Name,
            gState().GetName(l.State),
            Whole(l.PicNum),
            AreaText(l.PicInchArea, areaFormat) + "(" + AreaText(l.PicInchAreaN, areaFormat) + ")" + m2,
            AreaText(l.LayoutInchArea, areaFormat) + m2,
            Whole(l.DeviceDpi),
            l.FinallyPicPathFileName,
            LengthText(l.DeviceInchWidth, unit),
            LengthText(l.DeviceInchHeight, unit),
            YesNo(l.WidthAutoCut),
            YesNo(l.HeightAutoCut)};
}

int StateIcon(const std::string& state) {
    const clsState& s = gState();
    if (state == s.LayoutOver()) return 1;
    if (state == s.PicOver()) return 2;
    if (state == s.Working()) return 3;
    if (state == s.Wait()) return 4;
    if (state == s.Stoped()) return 5;
    // Any other state, including an empty or unknown code, gives icon 6.
    return 6;
}

}  // namespace MainListTexts
