#pragma once
#include <QRect>
#include <QSize>

// Where the main window's frames, lists and layout preview go for a client area, and how a
// layout thumbnail is fitted into the preview box. Pixels at 96 dpi.
namespace MainArrangement {

// A design length in twips as pixels (15 twips a pixel), rounded halves to even.
int Twips(int twips);

// The smallest window: 13275 by 7900 twips.
QSize MinimumSize();

struct Frames {
    QRect deviceFrame;   // in the client area
    QRect deviceList;    // in the device frame
    QRect previewBack;   // in the client area
    QRect previewPic;    // in the preview background
    QRect layoutFrame;   // in the client area
    QRect layoutList;    // in the layout frame
};

// The arrangement for a client area whose top holds the toolbar: the device frame keeps its
// design width beside the growing layout frame, the preview below it, its picture a centred
// square inside the preview's background.
Frames Arrange(QSize client, int toolbarHeight);

// Where a w by h thumbnail is drawn in a box: a landscape one spans the box's width, a
// portrait one its height, each centred the other way (and cut when it overflows); a square
// one fills the whole box.
QRect ThumbnailRect(QSize picture, QSize box);

}  // namespace MainArrangement
