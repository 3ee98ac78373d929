#pragma once
#include <cstdint>
#include <string>

// One output device: the 31 columns of table Devices in table order, then the run-time State
// (0 stopped, 1 working), which is never stored. A plain record without checks.
class clsDevice {
public:
    int32_t DeviceId = 0;  // assigned by the database on insertion
    int16_t Bh = 0;        // the device number the operator sees; unique
    std::string Name;
    int16_t Dpi = 0;
    float InchWidth = 0;
    float InchHeight = 0;
    bool WidthAutoCut = false;
    bool HeightAutoCut = false;
    int16_t r = 0;  // midtones
    int16_t G = 0;
    int16_t B = 0;
    int16_t sR = 0;  // shadows
    int16_t sG = 0;
    int16_t sB = 0;
    int16_t hR = 0;  // highlights
    int16_t hG = 0;
    int16_t hB = 0;
    int16_t Brightness = 0;
    int16_t Contrast = 0;
    int16_t Saturation = 0;
    std::string InPath;         // ends in "/"
    std::string OutPath;        // ends in "/"; empty for a printer device
    std::string NewLayoutName;  // "(" Bh ")" YYMMDD "-" counter
    std::string Icc;
    std::string PicDefaultIcc;
    bool Center = false;
    bool Rotate180 = false;
    std::string Printer;  // empty: an image-file device
    float PrinteMargin = 0;           // mm
    int16_t PrinteWidthRevise = 0;    // mm
    int16_t PrinteHeightRevise = 0;   // mm

    int16_t State = 0;
};
