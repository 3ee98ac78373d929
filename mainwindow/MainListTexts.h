#pragma once
#include <array>
#include <cstdint>
#include <string>

class clsDevice;
class clsLayout;

// The cell texts of the main window's device and layout lists, written from a record.
namespace MainListTexts {

constexpr int kDeviceColumns = 19;
constexpr int kLayoutColumns = 11;

// The size columns: device columns 5 and 6, layout columns 8 and 9 (counted from 0 here).
constexpr int kDeviceWidthColumn = 4;
constexpr int kDeviceHeightColumn = 5;
constexpr int kLayoutWidthColumn = 7;
constexpr int kLayoutHeightColumn = 8;
// The layout columns of the pictures' area and the sheet's area (columns 4 and 5).
constexpr int kLayoutPicAreaColumn = 3;
constexpr int kLayoutSheetAreaColumn = 4;
constexpr int kLayoutStateColumn = 1;
constexpr int kDeviceStateColumn = 2;
constexpr int kDeviceNameColumn = 1;

// A single-precision number as its shortest text: at most 7 significant digits, no trailing
// zeros, the regional decimal separator.
std::string NumberText(float value);

// A value rounded to one decimal; a half, judged on the decimal text the single stands for,
// goes to the even digit (0.25 gives 0.2, 0.35 gives 0.4).
float RoundToTenth(float value);

// A size stored in inches, written in the unit (0 inch, 1 centimetre rounded to one decimal).
std::string LengthText(float inches, int16_t unit);

// An area in square inches as square metres in the area format ("0", "0.00" ...), no unit.
std::string AreaText(float sqInches, const std::string& areaFormat);

std::array<std::string, kDeviceColumns> DeviceRow(const clsDevice& dev, int16_t unit);
std::array<std::string, kLayoutColumns> LayoutRow(const clsLayout& l, int16_t unit, const std::string& areaFormat);

// The device state column's text: working or stopped.
std::string DeviceStateText(int16_t state);

// The state icon of a layout row, 1 to 6: the codes "1" to "5" their own, anything else 6.
int StateIcon(const std::string& state);

}  // namespace MainListTexts
