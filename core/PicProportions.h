#pragma once
#include <cstdint>

// Whether a picture still fits the place it was given on a sheet. A picture is drawn into its
// place as a whole; a file replaced by one of other proportions (a crop saved over it, a
// portrait in place of a landscape) would be stretched.
namespace PicProportions {

// The picture's part of a placed frame, the note strip left out (1 below, 2 to the right), as
// the frame lies on the sheet.
void PicArea(int32_t frameWidth, int32_t frameHeight, int16_t notesLocation, int32_t notesWidth, int32_t& width,
             int32_t& height);

// Whether a picture of picWidth x picHeight pixels as stored, turned a quarter when turned,
// keeps its proportions in an area of areaWidth x areaHeight: their width-to-height ratios
// differ by 1% at most, or by no more than the area's sides rounded to whole pixels explain.
// Sizes that are not positive tell nothing and count as kept.
bool Keeps(int64_t picWidth, int64_t picHeight, bool turned, int64_t areaWidth, int64_t areaHeight);

}  // namespace PicProportions
