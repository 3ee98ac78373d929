/*
 * Checks the pure layout helpers of PicListGeometry and PicThumbs: the browser scaled from a
 * 1024x768 grid, cell positions in rows of four, the parts of a tile, the size label, the
 * 1000-pixel thumbnail size, the rect a thumbnail is drawn in, and the JPEG DCT scale. Each test
 * feeds fixed numbers and compares exact results.
 */
#include <gtest/gtest.h>

#include "workbench/PicListGeometry.h"
#include "workbench/PicThumbs.h"

using namespace PicListGeometry;

TEST(PicListGeometry, TheBrowserScalesFromA1024By768Grid) {
    struct Case {
        QSize area;
        int width, height, vsBar;
        int scaleWidth, scaleHeight, thumbWidth;
    } cases[] = {
        {{1024, 768}, 330, 600, 17, 330, 600, 72},    // (313 - 15) / 4 - 3 = 71.5 goes to the even 72
        {{1920, 1080}, 330, 700, 17, 619, 984, 144},  // 618.75 -> 619, 984.375 -> 984
        {{800, 600}, 330, 500, 16, 258, 391, 54},     // (242 - 15) / 4 - 3 = 53.75
        {{1280, 1024}, 330, 650, 15, 412, 867, 92},   // 412.5 -> 412 (half to even)
    };
    for (const auto& c : cases) {
        // The scaled height sets the scroll bar's full height, the picture list takes the width
        // left of the bar, and a thumbnail tile is its width minus 1 plus 34 units tall.
        const Browser b = ForGrid(c.area, c.width, c.height, c.vsBar, 62, 17);
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        EXPECT_EQ(b.ScaleWidth, c.scaleWidth);
        EXPECT_EQ(b.ScaleHeight, c.scaleHeight);
        EXPECT_EQ(b.VsBar, QRect(c.scaleWidth - c.vsBar, 0, c.vsBar, c.scaleHeight));
        EXPECT_EQ(b.PicList, QRect(0, 0, c.scaleWidth - c.vsBar, c.scaleHeight));
        EXPECT_EQ(b.StepBar.width(), b.PicList.width());
        EXPECT_EQ(b.ThumbWidth, c.thumbWidth);
        EXPECT_EQ(b.ThumbHeight, c.thumbWidth - 1 + 34);
    }
}

TEST(PicListGeometry, SevenPicturesMakeRowsOfFourAndThree) {
    // Cells step 79 across, W plus a 3-unit gap, four to a row: 3, 82, 161, 240. The second row
    // starts H + 6 below y.
    const int W = 76, H = 109, y = 17;
    const int lefts[] = {3, 82, 161, 240, 3, 82, 161};
    for (int j = 0; j < 7; ++j) {
        const QPoint at = CellOrigin(j, W, H, y);
        EXPECT_EQ(at.x(), lefts[j]) << j;
        EXPECT_EQ(at.y(), j < 4 ? y + 3 : y + H + 6) << j;
    }
}

TEST(PicListGeometry, ThumbnailPartsLeaveTwoUnitsBelowTheLabels) {
    // In a 76x109 tile, the picture square starts at (2, 2); the caption and then the number and
    // size labels stack under it, ending 2 units above the tile's bottom.
    const Thumb t = ForThumb(76, 109, 17);
    EXPECT_EQ(t.Pic, QRect(2, 2, 71, 71));
    EXPECT_EQ(t.Caption, QRect(2, 73, 72, 17));
    EXPECT_EQ(t.Num, QRect(2, 90, 17, 17));
    EXPECT_EQ(t.WH, QRect(19, 90, 55, 17));
    EXPECT_EQ(t.WH.bottom() + 1, 109 - 2);
}

TEST(PicListGeometry, SizeLabelInInchesCentimetresOrPixels) {
    struct Case {
        int w, h, dpi, unit;
        const char* text;
    } cases[] = {
        {1800, 1200, 300, 0, "6x4"},       {1800, 1200, 300, 1, "15.2x10.2"}, {640, 480, 0, 0, "640x480"},
        {640, 480, 0, 1, "640x480"},       {1000, 1000, 72, 0, "13.9x13.9"}, {3000, 2000, 300, 1, "25.4x16.9"},
        {25, 75, 100, 0, "0.2x0.8"},  // 0.25 and 0.75 go to the even tenth
    };
    // Unit 0 is inches and 1 is centimetres, to one decimal. For example 1800 / 300 = 6 inches,
    // and 6 * 2.54 = 15.24 gives 15.2. A DPI of 0 falls back to pixels in either unit.
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.w, c.h, int16_t(c.dpi), int16_t(c.unit)).toStdString(), c.text) << c.w << "x" << c.h;
}

TEST(PicThumbs, ThumbnailIsAThousandOnTheLongerSide) {
    struct Case {
        int w, h;
        QSize thumb;
    } cases[] = {
        {3000, 2000, {1000, 667}}, {2000, 3000, {667, 1000}}, {1500, 1500, {1000, 1000}},
        {640, 480, {1000, 750}},   {2000, 1001, {1000, 500}},  // 500.5 goes to the even 500
        {1, 5000, {1, 1000}},      {0, 10, {}},
    };
    // The longer side becomes 1000 and the other side is scaled to match, with halves going to
    // even (640x480 is scaled up to 1000x750). A zero side gives an empty size.
    for (const auto& c : cases) EXPECT_EQ(PicThumbs::ThumbSize(c.w, c.h), c.thumb) << c.w << "x" << c.h;
}

TEST(PicThumbs, ShownRectFillsTheFrameAcrossAndCentresTheOtherWay) {
    const QRect frame(2, 2, 139, 139);
    // 139 x 667 / 1000 = 92.7 keeps its whole part; (139 - 92) / 2 + 2 = 25.5 goes to the even 26.
    EXPECT_EQ(PicThumbs::ShownRect({1000, 667}, frame), QRect(2, 26, 139, 92));
    EXPECT_EQ(PicThumbs::ShownRect({667, 1000}, frame), QRect(26, 2, 92, 139));
    EXPECT_EQ(PicThumbs::ShownRect({1000, 1000}, frame), frame);
}

TEST(PicThumbs, DctScaleIsTheSmallestThatStillCoversTheSize) {
    struct Case {
        int w, h, minW, minH, scale;
    } cases[] = {
        {3000, 2000, 1000, 667, 3}, {6000, 4000, 1000, 667, 2}, {1000, 667, 139, 92, 2},
        {1000, 667, 125, 83, 1},    {800, 600, 1000, 750, 8},   {4000, 4000, 1000, 1000, 2},
    };
    // The scale is n out of 8: 3000x2000 at 3/8 is 1125x750 and covers 1000x667, while 2/8 is only
    // 750 wide. Needing more than the full size gives 8.
    for (const auto& c : cases)
        EXPECT_EQ(PicThumbs::DctScaleFor(c.w, c.h, c.minW, c.minH), c.scale) << c.w << "x" << c.h;
}
