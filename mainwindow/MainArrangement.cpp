/*
 * Converts the design's twip measures to pixels and derives the main window's rectangles from the
 * client size and the toolbar height. The device frame and the preview keep a fixed width on the
 * left, and the layout frame takes the rest. ThumbnailRect fits a picture into the preview box by
 * its aspect ratio.
 */
#include "mainwindow/MainArrangement.h"

#include <algorithm>

#include "core/Rounding.h"

namespace MainArrangement {
namespace {

int R(double value) { return static_cast<int>(RoundToInt64(value)); }

// The design's sizes in twips.
constexpr int kMinWidth = 13275;
constexpr int kMinHeight = 7900;
constexpr int kDeviceFrameWidth = 6120;
constexpr int kListLeft = 15;   // both lists inside their frames
constexpr int kListTop = 225;
constexpr int kDeviceListWidth = 6075;
constexpr int kPreviewPicTop = 180;

}  // namespace

// At 15 twips a pixel, the minimum width of 13275 twips gives 885 pixels, and the height of 7900
// gives 526.67, rounded to 527.
int Twips(int twips) { return R(twips / 15.0); }

QSize MinimumSize() { return {Twips(kMinWidth), Twips(kMinHeight)}; }

Frames Arrange(QSize client, int toolbarHeight) {
    Frames f;
    const int listLeft = Twips(kListLeft);
    const int listTop = Twips(kListTop);
    // The frames start a quarter of the toolbar's height below the toolbar: a 40-pixel toolbar
    // puts them at 50.
    const int frameTop = toolbarHeight + toolbarHeight / 4;
    const int frameWidth = Twips(kDeviceFrameWidth);
    // Integer halving gives an odd leftover pixel to the preview background below, which takes
    // whatever height remains.
    const int deviceHeight = std::max(0, (client.height() - frameTop) / 2);
    f.deviceFrame = QRect(0, frameTop, frameWidth, deviceHeight);
    f.deviceList = QRect(listLeft, listTop, Twips(kDeviceListWidth), std::max(0, deviceHeight - listTop));

    const int backTop = frameTop + deviceHeight;
    const int backHeight = std::max(0, client.height() - backTop);
    f.previewBack = QRect(0, backTop, frameWidth, backHeight);
    const int picTop = Twips(kPreviewPicTop);
    // Its height follows the window's; in a tall window it stops at the background's width, with
    // the same margin at the sides as above it, so that the preview is never cut.
    const int side = std::max(0, std::min(backHeight, frameWidth) - 2 * picTop);
    f.previewPic = QRect((frameWidth - side) / 2, picTop, side, side);

    const int layoutLeft = frameWidth;
    const int layoutWidth = std::max(0, client.width() - layoutLeft);
    const int layoutHeight = std::max(0, client.height() - frameTop);
    f.layoutFrame = QRect(layoutLeft, frameTop, layoutWidth, layoutHeight);
    // The layout list keeps the list margin on both sides, so it is 2 * listLeft narrower than its
    // frame.
    f.layoutList = QRect(listLeft, listTop, std::max(0, layoutWidth - 2 * listLeft), std::max(0, layoutHeight - listTop));
    return f;
}

QRect ThumbnailRect(QSize picture, QSize box) {
    const int w = picture.width(), h = picture.height();
    const int W = box.width(), H = box.height();
    if (w > h) {
        const float r = static_cast<float>(h) / static_cast<float>(w);
        // Example: a 200 by 100 picture in a 384 by 384 box gives r = 0.5, a height of 192 and a
        // top of 96.
        const int dh = R(static_cast<double>(r) * W);
        return {0, R((H - dh) / 2.0), W, dh};
    }
    if (w < h) {
        const float r = static_cast<float>(w) / static_cast<float>(h);
        const int dw = R(static_cast<double>(r) * H);
        return {R((W - dw) / 2.0), 0, dw, H};
    }
    return {0, 0, W, H};
}

}  // namespace MainArrangement
