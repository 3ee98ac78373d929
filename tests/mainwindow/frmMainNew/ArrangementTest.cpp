// The arrangement of the main window's frames and preview, and the fitting of a thumbnail into
// the preview box, as tables.
#include <gtest/gtest.h>

#include "mainwindow/MainArrangement.h"

namespace {

TEST(Twips, FifteenToAPixelHalvesToEven) {
    const struct {
        int twips, pixels;
    } cases[] = {{480, 32}, {6120, 408}, {13275, 885}, {7900, 527}, {700, 47}, {7, 0}, {8, 1}, {22, 1}, {23, 2}};
    for (const auto& c : cases) EXPECT_EQ(MainArrangement::Twips(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(MainArrangement::MinimumSize(), QSize(885, 527));
}

TEST(Arrange, DeviceFrameKeepsItsWidthPreviewIsACentredSquareInsideItsBackground) {
    using MainArrangement::Frames;
    const struct {
        QSize client;
        Frames expected;
    } cases[] = {
        {{1280, 770},
         {{0, 40, 408, 365}, {1, 15, 405, 350}, {0, 405, 408, 365}, {33, 12, 341, 341}, {408, 40, 872, 730},
          {1, 15, 870, 715}}},
        {{900, 501},
         {{0, 40, 408, 230}, {1, 15, 405, 215}, {0, 270, 408, 231}, {100, 12, 207, 207}, {408, 40, 492, 461},
          {1, 15, 490, 446}}},
        // A tall window: the preview's background is taller than wide; its square keeps the
        // margin at the sides instead of running past them.
        {{1280, 1100},
         {{0, 40, 408, 530}, {1, 15, 405, 515}, {0, 570, 408, 530}, {12, 12, 384, 384}, {408, 40, 872, 1060},
          {1, 15, 870, 1045}}},
    };
    for (const auto& c : cases) {
        const Frames f = MainArrangement::Arrange(c.client, 32);
        EXPECT_EQ(f.deviceFrame, c.expected.deviceFrame) << c.client.width();
        EXPECT_EQ(f.deviceList, c.expected.deviceList) << c.client.width();
        EXPECT_EQ(f.previewBack, c.expected.previewBack) << c.client.width();
        EXPECT_EQ(f.previewPic, c.expected.previewPic) << c.client.width();
        EXPECT_EQ(f.layoutFrame, c.expected.layoutFrame) << c.client.width();
        EXPECT_EQ(f.layoutList, c.expected.layoutList) << c.client.width();
    }
    // A minimised window's empty client area gives empty frames, never negative sizes.
    const Frames tiny = MainArrangement::Arrange({0, 0}, 32);
    EXPECT_EQ(tiny.deviceList.height(), 0);
    EXPECT_EQ(tiny.previewPic.size(), QSize(0, 0));
    EXPECT_EQ(tiny.layoutList.size(), QSize(0, 0));
}

TEST(ThumbnailRect, WideTallAndSquarePictures) {
    const struct {
        QSize picture, box;
        QRect expected;
    } cases[] = {
        {{300, 200}, {200, 150}, {0, 8, 200, 133}},    // landscape: full width, centred
        {{200, 300}, {200, 150}, {50, 0, 100, 150}},   // portrait: full height, centred
        {{250, 250}, {200, 150}, {0, 0, 200, 150}},    // square: stretched over the box
        {{300, 250}, {400, 200}, {0, -66, 400, 333}},  // too tall for the box: cut top and bottom
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainArrangement::ThumbnailRect(c.picture, c.box), c.expected) << c.picture.width() << "x" << c.picture.height();
}

}  // namespace
