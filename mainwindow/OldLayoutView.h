#pragma once
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

class clsLayouts;

namespace OldLayoutView {

// The LayoutIds of the device's stored layouts, newest first (the collection holds them in the
// order they were stored).
std::vector<int32_t> LayoutsNewestFirst(const clsLayouts& layouts, int32_t deviceId);

// Where a preview of the given size is drawn in a box: its longer side fills the box, the other
// follows the picture's shape and is centred; a square picture fills the whole box. Rounded to
// whole pixels, halves to even.
QRect ThumbnailPlace(QSize picture, QSize box);

}  // namespace OldLayoutView
