#pragma once
#include <cstdint>
#include <string>

// One picture placed on a layout's sheet: the fourteen columns of table LayoutDetails in table
// order. A plain record without checks. The rectangle PicPixelLeft/Top/Width/Height is the whole
// room the picture takes on the sheet, note strip included; its last column is
// PicPixelLeft + PicPixelWidth - 1.
class clsLayoutDetail {
public:
    int32_t LayoutDetailId = 0;  // assigned by the database on insertion
    int32_t LayoutId = 0;
    std::string OPicPathFileName;  // the source picture
    int32_t OPicPixelWidth = 0;
    int32_t OPicPixelHeight = 0;
    std::string PicPathFileName;  // its cached ".PC1" preview
    int32_t PicPixelLeft = 0;     // sheet pixels
    int32_t PicPixelTop = 0;
    int32_t PicPixelWidth = 0;   // after turning, with a strip to the right
    int32_t PicPixelHeight = 0;  // after turning, with a strip below
    bool Rotation = false;       // turned by a quarter turn
    int16_t NotesLocation = 0;   // 0 no note strip, 1 below, 2 to the right
    int32_t NotesWidth = 0;      // thickness of the strip in sheet pixels
    int16_t TypesettingFlag = 0;  // 0 sized by pixels, 1 by physical size
};
