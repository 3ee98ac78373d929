/*
 * Tests a ucPicList browser shown on screen. The fixture writes seven JPEGs into a temporary
 * folder, ties the list to a BrowserSheet's paper, lays it out with InitShow and loads the folder.
 * The tests then check several things: the layout against the screen or window size, selection by
 * real mouse events sent to the panel, colours read back from a grab of the panel, copy counts and
 * marks that follow the sheet, size labels in each length unit, and the step bar during a
 * folder-tree load. SetUp sets the globals gPrivateCfg and mdlMain::gLenUnit before anything
 * loads, and TearDown clears gPrivateCfg.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "PicFixtures.h"
#include "BrowserSheet.h"
#include "core/mdlMain.h"
#include "support/Screens.h"
#include "support/TempDir.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"
#include "workbench/ucStepBar.h"

namespace {

// Tests compare grabbed pixels to these exact values. Grey is an unselected thumbnail's
// background, red the selected border, yellow the caption and light red a placed picture's
// caption. Green fills the count and size boxes, and blue fills them once the picture is placed.
const QColor kGrey(192, 192, 192), kRed(255, 0, 0), kYellow(255, 255, 192), kLightRed(255, 128, 128),
    kGreen(192, 255, 192), kBlue(0, 0, 255);

// The browser on screen with seven pictures of one folder: five landscape, two portrait.
class PicListWindow : public ::testing::Test {
protected:
    // i % 3 is 0 only for 3 and 6, so those two are 1200 x 1800 portrait and the other five are
    // 1800 x 1200. At 300 dpi that is 6 x 4 inches, which SizesInInchesCentimetresAndPixels
    // expects.
    void SetUp() override {
        gPrivateCfg = &cfg_;
        // Unit 0 makes the size labels read in inches.
        mdlMain::gLenUnit = 0;
        for (int i = 1; i <= 7; ++i)
            paths_.push_back(picfix::WriteJpeg(folder() + "p" + std::to_string(i) + ".jpg", i % 3 ? 1800 : 1200,
                                               i % 3 ? 1200 : 1800, 300));
        // No input folders are given here, so only the loaded folder itself is read; the tree-load
        // test passes some.
        list_.Config(&sheet_.Paper, nullptr, "Pictures in the folder", "Loading...");
        // 330 x 700 are grid units that are scaled to the screen, as
        // LaysItselfOutFromTheScreenSize traces.
        list_.InitShow(330, 700);
        list_.show();
        // Geometry and grabbed pixels mean something only once the window is really exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
        list_.LoadPicFromPath(folder());
        // An ASSERT in SetUp stops the test before its body runs on a partly loaded list.
        ASSERT_EQ(list_.PicNum(), 7);
    }
    void TearDown() override { gPrivateCfg = nullptr; }

    // The trailing slash matters because every path here is built by plain concatenation.
    std::string folder() const { return dir_.str() + "/"; }
    QWidget* panel() const { return list_.picList(); }
    // Thumbnail geometry is in panel coordinates, which is why clicks are sent to panel() at these
    // points.
    QPoint Centre(int32_t k) const { return list_.Pics(k)->Geometry().center(); }
    // A pixel of thumbnail k at a point in its own units, as the screen shows it.
    QColor At(int32_t k, QPoint local) {
        // The grab is taken on every call, so it shows the painting that follows the latest click
        // or count change.
        const QImage shot = panel()->grab().toImage();
        const QPoint p = list_.Pics(k)->Geometry().topLeft() + local;
        return picfix::Pixel(shot, p.x(), p.y());
    }
    // The event is built by hand so that the held left button and the modifiers travel with the
    // move, which the panel needs in order to treat it as a drag.
    static void Move(QWidget* w, QPoint to, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(w->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(w, &move);
    }
    // A frame dragged with the left button from one point of the panel to another.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(panel(), Qt::LeftButton, modifiers, from);
        // The midpoint move gives the frame a size in between before it reaches its end.
        Move(panel(), (from + to) / 2, modifiers);
        Move(panel(), to, modifiers);
        QTest::mouseRelease(panel(), Qt::LeftButton, modifiers, to);
    }

    testsupport::TempDir dir_;
    clsPrivateCfg cfg_;
    BrowserSheet sheet_;
    std::vector<std::string> paths_;
    ucPicList list_;
};

}  // namespace

TEST_F(PicListWindow, LaysItselfOutFromTheScreenSize) {
    // The expected values assume a 1920 x 1080 screen against the 1024 x 768 grid, rounding 618.75
    // to 619 and 984.375 to 984.
    EXPECT_EQ(list_.ScaleWidth(), 619);   // 1920 / 1024 x 330
    EXPECT_EQ(list_.ScaleHeight(), 984);  // 1080 / 768 x 700
    EXPECT_EQ(list_.size(), QSize(619, 984));
    const int vs = list_.vsBar()->width();
    EXPECT_EQ(list_.vsBar()->geometry(), QRect(619 - vs, 0, vs, 984));
    // The width left beside the scroll bar, less 15, is split four ways, less 3 each. For example,
    // with a 17-pixel bar (619 − 17 − 15) / 4 − 3 = 143.75, which rounds to 144.
    const int W = int(std::nearbyint((619.0 - vs - 15) / 4 - 3));
    // The thumbnails have a left margin of 3 and a gap of 3. Thumbnail 5 starts a second row at 3,
    // so four fit across.
    const int lefts[] = {3, W + 6, 2 * W + 9, 3 * W + 12, 3, W + 6, 2 * W + 9};
    for (int32_t k = 1; k <= 7; ++k) {
        EXPECT_EQ(list_.Pics(k)->Geometry().size(), QSize(W, W - 1 + 34)) << k;
        EXPECT_EQ(list_.Pics(k)->Geometry().left(), lefts[k - 1]) << k;
    }
    list_.Pics(2)->SelectThis();
    list_.AddPicCopy(3);
    // The screenshot is kept with thumbnail 2 selected and thumbnail 3 carrying one copy, so both
    // looks are on record.
    testsupport::KeepScreen(list_, "picbrowser-window");
}

// The window that holds the browser gives it its place: the visible area and the scroll bar
// follow it, the panel keeps all thumbnails, and a place too short for them scrolls to the last
// row. A narrower place narrows the thumbnails, four still across beside the scroll bar.
TEST_F(PicListWindow, FollowsThePlaceItIsGiven) {
    const int vs = list_.vsBar()->width();
    // The content height is the bottom of the last thumbnail plus the margins above and below (2 ×
    // 3).
    const auto content = [this] { return list_.Pics(7)->Geometry().bottom() + 1 + 2 * 3; };
    // Both places are shorter than the content, so each one has to scroll.
    for (const QSize place : {QSize(619, 300), QSize(400, 250)}) {
        SCOPED_TRACE(place.width());
        list_.resize(place);
        // This lets the resize reach the layout code before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(list_.picBack()->geometry(), QRect(QPoint(0, 0), place));
        EXPECT_EQ(list_.vsBar()->geometry(), QRect(place.width() - vs, 0, vs, place.height()));
        const int W = int(std::nearbyint((place.width() - vs - 15) / 4.0 - 3));
        for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(list_.Pics(k)->Geometry().size(), QSize(W, W - 1 + 34)) << k;
        EXPECT_LE(list_.Pics(4)->Geometry().right(), list_.vsBar()->x());
        EXPECT_EQ(list_.picList()->size(), QSize(place.width() - vs, content()));
        // The scroll range is whatever part of the content does not fit in the visible height.
        EXPECT_EQ(list_.vsBar()->maximum(), content() - place.height());
        list_.vsBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // At maximum the panel sits at a negative y, so its bottom meets the bottom of the place.
        EXPECT_EQ(list_.picList()->y() + content(), place.height()) << "the last row ends at the bottom";
    }
}

// Inside a window the grid of InitShow's sizes spans the window's inner area, not the screen.
TEST(PicListInWindow, ScalesFromTheGridOfTheWindowThatHoldsIt) {
    QWidget window;
    window.resize(1362, 764);
    // The window is the parent, so the list is deleted with it.
    auto* list = new ucPicList(&window);
    list->InitShow(330, 700);
    EXPECT_EQ(list->size(), QSize(439, 696));  // 1362 / 1024 x 330 = 438.9, 764 / 768 x 700 = 696.4
    EXPECT_EQ(list->ScaleHeight(), 696);
    // QRect's bottom is inclusive, so 695 is the last row of a bar 696 high.
    EXPECT_EQ(list->vsBar()->geometry().bottom(), 695);
}

TEST_F(PicListWindow, SelectionByClickCtrlClickAndFrame) {
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(2));
    EXPECT_EQ(list_.SelectedPicIdxArray(), std::vector<int32_t>{2});
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, Centre(5));
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, Centre(7));
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{2, 5, 7}));
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(5));
    // A plain click on a thumbnail that is already selected leaves the whole selection as it was.
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{2, 5, 7})) << "a click inside keeps the selection";
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, Centre(7));
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{2, 5, 7})) << "a modifier-click inside keeps it too";
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(3));
    EXPECT_EQ(list_.SelectedPicIdxArray(), std::vector<int32_t>{3});

    // From the caption line (empty panel) over thumbnails 1 and 2.
    const QPoint start(1, 2);
    // A frame from the empty caption line to the centre of 2 covers 1 and 2 in the first row only.
    Drag(start, Centre(2));
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{1, 2}));
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, Centre(6));
    // The selection before the drag is {1, 2, 6}. The frame covers 1, 2, 5 and 6, and inverting
    // those leaves only 5.
    Drag(start, Centre(6), Qt::ShiftModifier);  // inverts 1, 2, 5, 6 against the list before
    EXPECT_EQ(list_.SelectedPicIdxArray(), std::vector<int32_t>{5});
    for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(list_.Pics(k)->Selected(), k == 5) << k;
    // A drag that starts on a thumbnail stays with it and frames from there.
    Drag(Centre(1), Centre(3));
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PicListWindow, DoubleClickRaisesDbClickWithTheIndex) {
    QSignalSpy spy(&list_, &ucPicList::DbClick);
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(4));
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::ControlModifier, Centre(6));
    // The plain click on 4 and the ctrl-click on 6 build the selection {4, 6} before the double
    // click on 6.
    QTest::mouseDClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(6));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 6);
    EXPECT_EQ(list_.SelectedPicIdxArray(), (std::vector<int32_t>{4, 6})) << "the whole selection is placed";
    QTest::mouseDClick(panel(), Qt::RightButton, Qt::NoModifier, Centre(2));
    // (1, 2) lies on the empty caption line outside every thumbnail.
    QTest::mouseDClick(panel(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
    EXPECT_EQ(spy.count(), 1) << "right button and the empty panel raise nothing";
}

TEST_F(PicListWindow, ColoursOfSelectedMarkedAndCountedThumbnails) {
    // Parts are rectangles in the thumbnail's own units, which is what At expects.
    const auto& parts = list_.Pics(2)->Parts();
    // The point one pixel inside the caption's bottom-right corner avoids the edge, which may be
    // painted in another colour.
    const QPoint caption(parts.Caption.right() - 1, parts.Caption.bottom() - 1);
    const QPoint num(parts.Num.left() + 1, parts.Num.top() + 1);
    const QPoint wh(parts.WH.left() + 1, parts.WH.top() + 1);
    EXPECT_EQ(At(2, {0, 0}), kGrey);
    EXPECT_EQ(At(2, caption), kYellow);
    EXPECT_EQ(At(2, num), kGreen);
    EXPECT_EQ(At(2, wh), kGreen);
    const QColor inside = At(2, parts.Pic.center());
    EXPECT_NEAR(inside.red(), 240, 40);  // the picture's yellow disc
    EXPECT_NEAR(inside.blue(), 60, 40);

    // Selecting the thumbnail repaints its border red at both corners and replaces the grey at its
    // very corner.
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier, Centre(2));
    EXPECT_EQ(At(2, {1, 1}), kRed);
    EXPECT_EQ(At(2, {parts.Back.width() - 1, parts.Back.height() - 1}), kRed);
    EXPECT_NE(At(2, {0, 0}), kGrey);

    // paths_[1] is p2.jpg, shown as thumbnail 2, so only its boxes turn blue while thumbnail 3
    // stays green.
    sheet_.Place(paths_[1]);
    list_.AddPicCopy(2);  // placed once
    EXPECT_EQ(At(2, num), kBlue);
    EXPECT_EQ(At(2, wh), kBlue);
    EXPECT_EQ(At(2, caption), kLightRed);
    EXPECT_EQ(At(3, num), kGreen);
}

TEST_F(PicListWindow, CopyCountsAndMarksFollowTheSheet) {
    // The sheet holds two copies, so thumbnail 2 is marked and the two AddPicCopy calls bring its
    // count to 2.
    sheet_.Place(paths_[1], 2);
    list_.AddPicCopy(2);
    list_.AddPicCopy(2);
    EXPECT_EQ(list_.GetPicCopy(2), 2);
    EXPECT_EQ(list_.Pics(2)->lblNum(), "2");
    EXPECT_TRUE(list_.Pics(2)->Marked());

    // DelPicCopy finds the picture by path and lowers its count by one. The mark stays while the
    // sheet still holds the picture.
    list_.DelPicCopy(paths_[1]);
    EXPECT_EQ(list_.GetPicCopy(2), 1);
    EXPECT_TRUE(list_.Pics(2)->Marked()) << "still on the sheet";
    sheet_.RemoveAll(paths_[1]);
    list_.DelPicCopy(paths_[1]);
    list_.DelPicCopy(paths_[1]);
    EXPECT_EQ(list_.GetPicCopy(2), 0) << "never below 0";
    EXPECT_FALSE(list_.Pics(2)->Marked());

    // paths_[3] is p4.jpg, which is thumbnail 4.
    list_.SetPicCopy(paths_[3], 5);
    EXPECT_EQ(list_.GetPicCopy(4), 5);
    // A negative count is shown as 0.
    list_.SetPicCopy(paths_[3], -3);
    EXPECT_EQ(list_.Pics(4)->lblNum(), "0");
    // Paths are compared with their letter case, so this count lands on no thumbnail.
    list_.SetPicCopy(folder() + "P4.jpg", 9);  // letter case differs: another picture
    EXPECT_EQ(list_.GetPicCopy(4), 0);

    sheet_.Place(paths_[0]);
    sheet_.Place(paths_[6]);
    // RefreshMark rebuilds every mark from the sheet, which now holds only p1 and p7.
    list_.RefreshMark();
    for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(list_.Pics(k)->Marked(), k == 1 || k == 7) << k;
    // Indexes run from 1 to 7, so 0 and 8 give 0 instead of failing.
    EXPECT_EQ(list_.GetPicCopy(0), 0);
    EXPECT_EQ(list_.RealWidth(8), 0);
    // Thumbnail 3 is one of the portrait files, hence 1200 wide and 1800 high.
    EXPECT_EQ(list_.RealWidth(3), 1200);
    EXPECT_EQ(list_.RealHeight(3), 1800);
}

// The dark columns of a row band of an image: the leftmost and the rightmost, or -1, -1.
static std::pair<int, int> InkColumns(const QImage& image, int left, int right, int top, int bottom) {
    // The scan goes column by column and stops each column at its first pixel with lightness below
    // 110. first keeps the leftmost such column and last the rightmost, and both stay −1 when the
    // band has no ink.
    int first = -1, last = -1;
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y)
            if (QColor(image.pixel(x, y)).lightness() < 110) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Copy counts up to the largest a picture can have show whole in the count box; the size label
// next to it keeps its text.
TEST_F(PicListWindow, LargeCopyCountsShowWhole) {
    // These metrics stand for the labels' font: the box widths below are checked against them.
    QFont font("Tahoma");
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    // 7 comes last so the test also sees the box go back to a square after the wide counts.
    for (int32_t copies : {1000, 32767, 7}) {
        SCOPED_TRACE(copies);
        list_.SetPicCopy(paths_[1], copies);
        const ucPic& pic = *list_.Pics(2);
        const QString text = QString::number(copies);
        EXPECT_EQ(pic.lblNum(), text);
        const auto& parts = pic.Parts();
        EXPECT_GE(parts.Num.width(), metrics.horizontalAdvance(text) + 2) << "the painted box holds the count";
        // Below 1000 the box is square (width equals height); from 1000 up it is the text's
        // advance plus 3.
        EXPECT_EQ(parts.Num.width(), copies < 1000 ? parts.Num.height() : metrics.horizontalAdvance(text) + 3)
            << "the square box, widened only for a count that needs it";
        EXPECT_EQ(parts.WH.left(), parts.Num.left() + parts.Num.width());
        // The size box keeps its right edge in line with thumbnail 3's, so a wider count box takes
        // its room from the size box's left side.
        EXPECT_EQ(parts.WH.left() + parts.WH.width(), list_.Pics(3)->Parts().WH.left() + list_.Pics(3)->Parts().WH.width());
        EXPECT_GE(parts.WH.width(), metrics.horizontalAdvance(pic.lblWH()) + 2);

        EXPECT_EQ(At(2, {parts.Num.left() + 1, parts.Num.top() + 1}), kGreen);
        EXPECT_EQ(At(2, {parts.WH.right() - 1, parts.WH.top() + 1}), kGreen);
        if (copies < 1000) continue;
        const QImage shot = panel()->grab().toImage();
        const QRect num = parts.Num.translated(pic.Geometry().topLeft());
        // Ink of the count from the box's left edge over the width the whole number needs.
        const auto [first, last] =
            InkColumns(shot, num.left(), num.left() + metrics.horizontalAdvance(text) + 3, num.top(), num.bottom());
        ASSERT_GE(first, 0);
        // Digits clipped off the box would shrink the inked span below three quarters of the
        // text's advance.
        EXPECT_GE(last - first + 1, metrics.horizontalAdvance(text) * 3 / 4) << "every digit is painted";
    }
}

TEST_F(PicListWindow, SizesInInchesCentimetresAndPixels) {
    EXPECT_EQ(list_.Pics(1)->lblWH(), "6x4");
    EXPECT_EQ(list_.Pics(3)->lblWH(), "4x6");
    // Unit 1 shows centimetres: 6 in × 2.54 = 15.24, shown as "15.2", and 4 in × 2.54 = 10.16,
    // shown as "10.2".
    mdlMain::gLenUnit = 1;
    // A file with no resolution has no physical size, so its label falls back to pixels and its
    // PicDpi is 0.
    picfix::WriteJpeg(folder() + "p8.jpg", 640, 480, 0);
    // Clearing and reloading makes the list read the new unit and pick up the eighth file.
    list_.Clear();
    list_.LoadPicFromPath(folder());
    EXPECT_EQ(list_.Pics(1)->lblWH(), "15.2x10.2");
    EXPECT_EQ(list_.Pics(8)->lblWH(), "640x480");
    EXPECT_EQ(list_.Pics(8)->PicDpi(), 0);
}

TEST_F(PicListWindow, ProgressBarsShowWhileAFolderTreeLoadsAndMarksComeBack) {
    std::filesystem::create_directories(folder() + "b");
    // The subfolder b gets six more pictures, so the loaded tree holds 7 + 6 = 13.
    for (int i = 0; i < 6; ++i) picfix::WriteJpeg(folder() + "b/q" + std::to_string(i) + ".jpg", 300, 200, 300);
    // The folder lies inside an input folder: its subfolders are searched too.
    StoredInputFolder inPaths(dir_.path().parent_path().string() + "/");
    ASSERT_TRUE(inPaths.Ok());
    mdlMain::gPathSelectDepth = 2;
    list_.Config(&sheet_.Paper, &inPaths.Paths, "Pictures in the folder", "Loading...");
    // q3 is placed twice so that its mark and count can be checked after the reload.
    sheet_.Place(folder() + "b/q3.jpg", 2);

    bool seen = false;
    int mainMax = 0;
    QString caption;
    // A zero-delay timer fires only when the event loop turns, so the lambda reads the step bar
    // while the load is still running.
    QTimer::singleShot(0, [&] {  // runs inside the load: the loop keeps turning
        seen = list_.StepBar()->isVisible();
        mainMax = list_.StepBar()->StepMainBar()->maximum();
        caption = list_.StepBar()->lblCaption()->text();
        testsupport::KeepScreen(list_, "picbrowser-loading");
    });
    list_.Clear();
    // The load covers two folders, the loaded one and b, so the main bar counts to 2.
    list_.LoadPicFromPath(folder());
    EXPECT_TRUE(seen);
    EXPECT_EQ(mainMax, 2) << "one step per folder";
    EXPECT_EQ(caption, "Loading...");
    EXPECT_FALSE(list_.StepBar()->isVisible());
    EXPECT_EQ(list_.StepBar()->StepMainBar()->value(), 2);
    ASSERT_EQ(list_.PicNum(), 13);
    // The seven top-level pictures come first and b's q0 to q5 follow as 8 to 13. Thumbnail 11 is
    // therefore q3: folder index 1, file index 3.
    EXPECT_TRUE(list_.Pics(11)->Marked());
    EXPECT_EQ(list_.GetPicCopy(11), 2);
    EXPECT_EQ(list_.Pics(11)->PathIdx(), 1);
    EXPECT_EQ(list_.Pics(11)->FileIdx(), 3);
}
