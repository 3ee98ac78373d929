/*
 * Checks the workbench's plain helpers. They fit a sheet of given inches and resolution into a
 * square on-screen frame, lay out the main controls in 1024 x 768 units and turn them into screen
 * pixels, and build the panel texts, copy counts and menu entries. Each test calls one helper with
 * fixed inputs and compares every field of the result, so a changed formula shows up as the case
 * that breaks.
 */
#include <gtest/gtest.h>

#include "workbench/WorkbenchGeometry.h"
#include "workbench/WorkbenchTexts.h"
#include "workbench/sheetsupport/SheetFixture.h"

using namespace WorkbenchGeometry;

// The frame is a square whose side is the sheet's longer side on screen, as large as the area
// allows, and it is centred in the area. With a 1000 x 600 area and a 12 x 8 sheet, 600 × 12/8 =
// 900 fits the width, so the side is 900 and the frame sits at (50, -150). S is the longer side in
// sheet pixels (12 × 300 = 3600), and the sheet is centred in an S x S square: 3600 x 2400 gives
// PaperTop (3600 - 2400) / 2 = 600.
TEST(PaperFit, SheetFillsItsFrameAlongTheLongerSide) {
    struct Case {
        const char* what;
        double areaW, areaH;
        float inchW, inchH;
        int16_t dpi;
        int frameSide;
        double frameLeft, frameTop;
        int s, pw, ph, left, top;
    };
    // Half a pixel: 2.5 × 101 = 252.5 becomes 252, and the 202-pixel height leaves (252 - 202) / 2
    // = 25 above. In the roll, 120 × 300 = 36000 is S, and the 3600-wide sheet starts at (36000 -
    // 3600) / 2 = 16200.
    const Case cases[] = {
        {"portrait 8 x 10 at 300", 600, 600, 8, 10, 300, 600, 0, 0, 3000, 2400, 3000, 300, 0},
        {"landscape 12 x 8 at 300", 600, 600, 12, 8, 300, 600, 0, 0, 3600, 3600, 2400, 0, 600},
        {"square", 500, 400, 10, 10, 100, 400, 50, 0, 1000, 1000, 1000, 0, 0},
        {"wide area, landscape sheet", 1000, 600, 12, 8, 300, 900, 50, -150, 3600, 3600, 2400, 0, 600},
        {"half a pixel rounds to even", 500, 500, 2.5F, 2, 101, 500, 0, 0, 252, 252, 202, 0, 25},
        {"a roll", 1000, 800, 12, 120, 300, 800, 100, 0, 36000, 3600, 36000, 16200, 0},
    };
    for (const Case& c : cases) {
        const PaperFit f = FitPaper(c.areaW, c.areaH, c.inchW, c.inchH, c.dpi);
        EXPECT_EQ(f.FrameSide, c.frameSide) << c.what;
        EXPECT_DOUBLE_EQ(f.FrameLeft, c.frameLeft) << c.what;
        EXPECT_DOUBLE_EQ(f.FrameTop, c.frameTop) << c.what;
        EXPECT_EQ(f.S, c.s) << c.what;
        EXPECT_EQ(f.PW, c.pw) << c.what;
        EXPECT_EQ(f.PH, c.ph) << c.what;
        EXPECT_EQ(f.PaperLeft, c.left) << c.what;
        EXPECT_EQ(f.PaperTop, c.top) << c.what;
    }
}

// PaperOnScreen scales the sheet's place in the S x S square by FrameSide / S into frame
// coordinates. That gives 600 × 900 / 3600 = 150 down at 900 x 600, and for the roll 16200 × 800 /
// 36000 = 360 across at 80 wide.
TEST(PaperFit, SheetOnScreenKeepsItsAspectInsideTheFrame) {
    const PaperFit f = FitPaper(1000, 600, 12, 8, 300);
    EXPECT_EQ(f.PaperOnScreen(), QRect(0, 150, 900, 600));
    const PaperFit roll = FitPaper(1000, 800, 12, 120, 300);
    EXPECT_EQ(roll.PaperOnScreen(), QRect(360, 0, 80, 800));
}

// Whatever the bar heights, the picture list starts below both bars (bars + bars/2) and ends 18
// above the bottom of 768. The sheet area keeps left 469 and width 555, so it ends at 1024. The
// fourth argument is how much lower, and so shorter, lvLsJl starts than the list.
TEST(Arrangement, SheetAreaStartsAfterBrowserAndHistoryWhateverTheBars) {
    for (double bars : {20.0, 55.5, 80.0}) {
        const Arrangement a = ArrangeControls(bars, bars / 2, 18, 20);
        EXPECT_DOUBLE_EQ(a.picBack.left(), 469);
        EXPECT_DOUBLE_EQ(a.picBack.width(), 555);
        EXPECT_DOUBLE_EQ(a.PicList.top(), bars * 1.5);
        EXPECT_DOUBLE_EQ(a.PicList.height(), 768 - bars * 1.5 - 18);
        EXPECT_DOUBLE_EQ(a.picBack.height(), a.PicList.height());
        EXPECT_DOUBLE_EQ(a.lvLsJl.top(), a.PicList.top() + 20);
        EXPECT_DOUBLE_EQ(a.lvLsJl.height(), a.PicList.height() - 20);
        EXPECT_DOUBLE_EQ(a.lblLsJl.left(), 330);
    }
    // Neighbours stay edge to edge in pixels.
    const Arrangement a = ArrangeControls(40, 40, 20, 20);
    // Rounding to a 1920 x 1080 screen must neither open nor overlap a pixel between neighbours,
    // and the sheet area must reach the right edge exactly.
    const QSize screen(1920, 1080);
    EXPECT_EQ(ToPixels(a.PicList, screen).right() + 1, ToPixels(a.lvLsJl, screen).left());
    EXPECT_EQ(ToPixels(a.lvLsJl, screen).right() + 1, ToPixels(a.picBack, screen).left());
    EXPECT_EQ(ToPixels(a.picBack, screen).right() + 1, 1920);
}

using WorkbenchTextsTest = sheettest::BracedTexts;

// With this fixture each translated text appears as its key in braces. Unit 1 turns inches into
// centimetres with one decimal, so 8 × 2.54 = 20.32 shows as 20.3. Unit 0 leaves 12.5 as given.
TEST_F(WorkbenchTextsTest, DevicePanelInInchesAndCentimetres) {
    EXPECT_EQ(WorkbenchTexts::DeviceInfo("Lab", 300, 8, 10, 0), "{F_Typeseting_Device} Lab 300DPI 8x10({G_In})");
    EXPECT_EQ(WorkbenchTexts::DeviceInfo("Lab", 300, 8, 10, 1), "{F_Typeseting_Device} Lab 300DPI 20.3x25.4({G_Cm})");
    EXPECT_EQ(WorkbenchTexts::DeviceInfo("Roll", 254, 12.5F, 120, 0), "{F_Typeseting_Device} Roll 254DPI 12.5x120({G_In})");
}

// The first number picks the side (0 none, 1 bottom, 2 right), and the second is shown unchanged
// as millimetres.
TEST_F(WorkbenchTextsTest, NotesPanelNamesTheSideAndTheWidth) {
    EXPECT_EQ(WorkbenchTexts::NotesStatus(0, 0), "{F_Typeseting_Notes}{G_Notes_No} {F_Typeseting_NotesSize}0{G_Mm}");
    EXPECT_EQ(WorkbenchTexts::NotesStatus(1, 5), "{F_Typeseting_Notes}{G_Notes_Bottom} {F_Typeseting_NotesSize}5{G_Mm}");
    EXPECT_EQ(WorkbenchTexts::NotesStatus(2, 7), "{F_Typeseting_Notes}{G_Notes_Right} {F_Typeseting_NotesSize}7{G_Mm}");
}

// The text is read from its leading number after spaces, rounded half up (2.5 to 3, 1.4 to 1), and
// held to 1..32767. No number, zero and negatives all give 1.
TEST(CopyNumBox, TypedTextBecomesACountFrom1To32767) {
    const std::pair<const char*, int16_t> cases[] = {
        {"3", 3},   {"2.5", 3}, {"3.5", 4},   {"1.4", 1},      {"0", 1},     {"", 1},        {"-4", 1},
        {"abc", 1}, {"7 pieces", 7}, {" 12 ", 12}, {"32767", 32767}, {"40000", 32767}, {"99999999999", 32767},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(WorkbenchTexts::CopyNumFromText(text), n) << '"' << text << '"';
}

// Other entries get two spaces where the current one has its arrow, so the names line up.
TEST(NewLayoutMenu, CurrentDeviceReadsWithAnArrow) {
    EXPECT_EQ(WorkbenchTexts::NewLayoutEntry("Lab", true), "> Lab");
    EXPECT_EQ(WorkbenchTexts::NewLayoutEntry("Lab", false), "  Lab");
}
