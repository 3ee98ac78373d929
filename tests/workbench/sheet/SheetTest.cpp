/*
 * Tests the sheet control's status text, picture indexing, dirty marking, copy counting and
 * drawing on paper_, which the fixture's Sheet and Place helpers fill. The drawing tests grab the
 * control at half scale and probe single screen pixels. They expect the preview, strip, grey
 * border and red selection border colours. CtImage is checked to render the same layout without
 * borders and without changing what is on screen.
 */
#include <QDir>

#include "workbench/sheetsupport/SheetFixture.h"

using sheettest::Solid;
using sheettest::TwoTone;

namespace {

// ORs in full alpha so comparisons look only at the colour, whatever alpha the grab holds.
QRgb Px(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

// Saves what the operator would see when QUORVEL_SCREENS names a folder.
void Keep(const QImage& image, const char* name) {
    const QByteArray folder = qgetenv("QUORVEL_SCREENS");
    // An unset or empty variable skips saving, so normal runs leave no files.
    if (!folder.isEmpty()) image.save(QDir(QString::fromUtf8(folder)).filePath(name));
}

class SheetControl : public sheettest::SheetFixture {};

}  // namespace

// The empty sheet gives one fixed text for every dpi, including 0, and every cut flag. Its spacing
// differs from the text produced with pictures.
TEST_F(SheetControl, StatusTextOfAnEmptySheetIsFixed) {
    Sheet(3000, 3600, 300, 360);
    const std::string expected = "{G_PicNum}:0 -{G_PicArea}: 0(0){G_M2} - {G_LayoutArea}: 0{G_M2}";
    for (int16_t dpi : {int16_t{300}, int16_t{72}, int16_t{0}})
        for (bool cut : {false, true}) EXPECT_EQ(paper_.GetLayoutInfo(dpi, cut, !cut), expected);
}

// One 1200 x 1800 picture at 300 dpi is 4 x 6 in = 24 sq in = 0.0155 m², shown as 0.02. The 10 x
// 12 in sheet is 120 sq in = 0.0774 m², shown as 0.08.
TEST_F(SheetControl, StatusTextSumsPictureAreasWithAndWithoutStripsInSquareMetres) {
    Sheet(3000, 3600, 300, 360);  // 10 x 12 inches at 300 dpi
    Place({0, 0, 1200, 1800});     // 4 x 6 in, no strip
    EXPECT_EQ(paper_.GetLayoutInfo(300, false, false),
              "{G_PicNum}:1 - {G_PicArea}:0.02(0.02){G_M2} - {G_LayoutArea}:0.08{G_M2}");

    // 2 x 2 in with a 59-pixel strip below, and 2 x 2 in turned with a 118-pixel strip right.
    Place({1200, 0, 600, 659}, "/pics/b.jpg", Solid(Qt::red), false, 1, 59);
    Place({0, 1800, 718, 600}, "/pics/c.jpg", Solid(Qt::red), true, 2, 118);
    struct Case {
        const char* format;
        bool widthCut, heightCut;
        const char* text;
    };
    // Net 32 sq in, gross 33.18 sq in; the sheet 10 x 12 in, cut to what the pictures use 6 x 8 in.
    const std::vector<Case> cases = {
        {"0.00", false, false, "{G_PicNum}:3 - {G_PicArea}:0.02(0.02){G_M2} - {G_LayoutArea}:0.08{G_M2}"},
        {"0.0000", false, false, "{G_PicNum}:3 - {G_PicArea}:0.0206(0.0214){G_M2} - {G_LayoutArea}:0.0774{G_M2}"},
        {"0.0000", true, false, "{G_PicNum}:3 - {G_PicArea}:0.0206(0.0214){G_M2} - {G_LayoutArea}:0.0465{G_M2}"},
        {"0.0000", true, true, "{G_PicNum}:3 - {G_PicArea}:0.0206(0.0214){G_M2} - {G_LayoutArea}:0.0310{G_M2}"},
        {"0", true, true, "{G_PicNum}:3 - {G_PicArea}:0(0){G_M2} - {G_LayoutArea}:0{G_M2}"},
    };
    // Net area is 24 + 4 + 4 = 32 sq in = 0.0206 m². Gross counts 600 x 659 and 718 x 600 pixels
    // as 4.39 and 4.79 sq in, so 33.18 sq in = 0.0214 m². Cutting the width gives 6 x 12 = 72 sq
    // in = 0.0465 m², and cutting both gives 6 x 8 = 48 sq in = 0.0310 m².
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.widthCut ? " w" : "") + (c.heightCut ? " h" : ""));
        // gAreaFormat is global, so each case sets it before formatting.
        mdlMain::gAreaFormat = c.format;
        EXPECT_EQ(paper_.GetLayoutInfo(300, c.widthCut, c.heightCut), c.text);
    }
}

// Indexes start at 1 above the template at 0. After deleting 2 the next index is 4, one above the
// highest 3, so the freed index is not reused. PicNum leaves out the template, and path matches
// are exact and case-sensitive.
TEST_F(SheetControl, IndexesGrowAboveTheHighestAndPathsAreMatchedExactly) {
    Sheet(1000, 1000, 500, 500);
    EXPECT_EQ(Place({0, 0, 100, 100}), 1);
    EXPECT_EQ(Place({100, 0, 100, 100}), 2);
    EXPECT_EQ(Place({200, 0, 100, 100}, "/pics/b.jpg"), 3);
    paper_.DelPbPic(2);
    EXPECT_EQ(Place({300, 0, 100, 100}), 4);
    EXPECT_EQ(paper_.PicNum(), 3);
    EXPECT_EQ(paper_.PbShowPic(2), nullptr);
    EXPECT_EQ(paper_.PbShowPic(4)->Index(), 4);
    paper_.DelPbPic(0);  // the template stays
    ASSERT_NE(paper_.PbShowPic(0), nullptr);
    EXPECT_EQ(paper_.PicNum(), 3);

    EXPECT_TRUE(paper_.ThePicIsIn("/pics/b.jpg"));
    EXPECT_FALSE(paper_.ThePicIsIn("/pics/B.jpg"));
    EXPECT_FALSE(paper_.ThePicIsIn(""));  // the template has no path
    paper_.DelPbPic(3);
    EXPECT_FALSE(paper_.ThePicIsIn("/pics/b.jpg"));
    EXPECT_TRUE(paper_.ThePicIsIn("/pics/a.jpg"));
}

// A picture added with the last argument true is a restored one. It leaves the sheet clean and
// records 4 as the old copy count and 0 as the new.
TEST_F(SheetControl, ChangesMarkTheSheetAndCountCopiesRestoringDoesNot) {
    Sheet(1000, 1000, 500, 500);
    const std::string key = mdlMain::GetPc1FileName("/pics/a.jpg");
    paper_.AddPbPic("/pics/a.jpg", {0, 0, 100, 100}, Solid(Qt::blue), 0, false, 40, 60, 0, 0, 4, 0, true);
    EXPECT_FALSE(paper_.IsDirty());
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicOldCopyNum(key), 4);
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicNewCopyNum(key), 0);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool dirty;
    };
    const std::vector<Step> steps = {
        {"new placement", [&] { paper_.AddPbPic("/pics/a.jpg", {100, 0, 100, 100}, Solid(Qt::blue), 1, false, 40, 60, 0, 0, 4, 0, false); }, true},
        {"move", [&] { paper_.MovePicTo(1, cPoint(0, 200)); }, true},
        {"turn", [&] { paper_.RotationPic(1); }, true},
        {"new strip", [&] { paper_.SetPicNotes(1, {0, 0, 100, 130}, 1, 30); }, true},
        {"same strip again", [&] { paper_.SetPicNotes(1, {0, 0, 100, 130}, 1, 30); }, false},
        {"delete", [&] { paper_.DelPbPic(2); }, true},
        {"move of the template", [&] { paper_.MovePicTo(0, cPoint(5, 5)); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // BeginNewWork clears the mark before each step, so each expectation sees only that step's
        // change. Re-setting the same strip and moving the template leave the sheet clean.
        paper_.BeginNewWork();
        s.change();
        EXPECT_EQ(paper_.IsDirty(), s.dirty);
    }
    // The new placement added one to the new count, and deleting index 2, that same placement,
    // took it away again.
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicNewCopyNum(key), 0) << "placed once, deleted once";

    paper_.AddPbPic("/pics/a.jpg", {300, 0, 100, 100}, Solid(Qt::blue), 2, false, 40, 60, 0, 0, 4, 0, false);
    // Dispose removes every picture but the template, empties the record of placed pictures and
    // leaves the dirty mark set.
    paper_.Dispose();
    EXPECT_TRUE(paper_.IsDirty()) << "emptying keeps the mark";
    EXPECT_TRUE(paper_.IsEmpty());
    EXPECT_EQ(paper_.Pics().size(), 1u);
    EXPECT_EQ(paper_.PbedPicRecord().RecordNum(), 0);
    EXPECT_FALSE(paper_.ThePicIsIn("/pics/a.jpg"));
}

// Turning swaps the picture's sides but keeps its strip below, so 300 x 400 plus 59 becomes 400 x
// (300 + 59) = 400 x 359. A restored picture keeps the frame it is given. Turning index 1 back
// gives 300 x 459, and turning with a point also moves the frame there.
TEST_F(SheetControl, TurnedPicturesKeepTheirStripSideRestoredOnesTheirStoredFrame) {
    Sheet(2000, 2000, 500, 500);
    // Unturned 300 x 400 with a 59-pixel strip below: 300 x 459; turned: 400 x 359.
    paper_.AddPbPic("/pics/a.jpg", {10, 20, 300, 459}, Solid(Qt::blue), 0, true, 40, 60, 1, 59, 0, 0, false);
    paper_.AddPbPic("/pics/a.jpg", {500, 20, 400, 359}, Solid(Qt::blue), 1, true, 40, 60, 1, 59, 0, 0, true);
    EXPECT_EQ(FrameOf(1), cRect(10, 20, 400, 359));
    EXPECT_EQ(FrameOf(2), cRect(500, 20, 400, 359));
    paper_.RotationPic(1);
    EXPECT_EQ(FrameOf(1), cRect(10, 20, 300, 459));
    EXPECT_FALSE(paper_.PbShowPic(1)->HaveRotation());
    paper_.RotationPic(1, cPoint(1000, 1000));
    EXPECT_EQ(FrameOf(1), cRect(1000, 1000, 400, 359));
    EXPECT_EQ(paper_.PbShowPic(1)->NotesLocation(), 1);
}

// Scale 1/2: a frame of 200 x 360 sheet pixels is 100 x 180 screen pixels.
TEST_F(SheetControl, PicturesAreDrawnWithTheirStripBorderAndTurn) {
    // At half scale, below is at (50, 50) and 100 x 180, turned is at (200, 50) and 150 x 100, and
    // right is at (400, 50) and 130 x 150.
    Sheet(1200, 900, 600, 450);
    const int below = Place({100, 100, 200, 360}, "/pics/below.jpg", Solid(Qt::blue), false, 1, 60);
    const int turned = Place({400, 100, 300, 200}, "/pics/turned.jpg", TwoTone(Qt::green, Qt::yellow), true);
    const int right = Place({800, 100, 260, 300}, "/pics/right.jpg", Solid(Qt::magenta), false, 2, 60);
    // Selecting right draws its border red instead of grey.
    paper_.PbShowPic(right)->SelectThis();
    const QImage shot = paper_.grab().toImage();
    Keep(shot, "sheet-pictures.png");

    const QRgb strip = Rgb(128, 64, 64), grey = Rgb(192, 192, 192), red = Rgb(255, 0, 0);
    const QRgb blue = Rgb(0, 0, 255), magenta = Rgb(255, 0, 255), green = Rgb(0, 255, 0), yellow = Rgb(255, 255, 0);
    struct Probe {
        const char* what;
        int x, y;
        QRgb colour;
    };
    const std::vector<Probe> probes = {
        {"background", 20, 20, Rgb(255, 255, 255)},
        // At (50, 50), 100 x 180; the picture's 150 rows, then a strip of 180 / 360 x 60 = 30 rows.
        {"picture", 100, 120, blue},
        {"last picture row", 100, 199, blue},
        {"first strip row", 100, 200, strip},
        {"last strip row", 100, 228, strip},
        {"border left", 50, 120, grey},
        {"border bottom", 100, 229, grey},
        {"inside the border", 51, 120, blue},
        // Turned a quarter counter-clockwise: the upper half of the preview is on the left.
        {"turned, left", 230, 100, green},
        {"turned, right", 320, 100, yellow},
        {"turned border", 200, 100, grey},
        // At (400, 50), 130 x 150: a picture of 130 - 30 columns, the strip to its right.
        {"selected picture", 450, 120, magenta},
        {"right strip", 510, 120, strip},
        {"selected border left", 400, 120, red},
        {"selected border top", 450, 50, red},
        {"selected border right", 529, 120, red},
    };
    // Row 229 is both the last strip row and the border, so the border shows there. Column 529 is
    // the selected border drawn over the strip's last column.
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Px(shot, p.x, p.y), p.colour) << std::hex << Px(shot, p.x, p.y);
    }
    // Sizes leave out the strip: 180 - 30 = 150 rows and 130 - 30 = 100 columns. The turned
    // picture's 150 is its whole screen width, 300 / 2.
    EXPECT_EQ(paper_.PbShowPic(below)->ShowPixelHeight(), 150);
    EXPECT_EQ(paper_.PbShowPic(right)->ShowPixelWidth(), 100);
    EXPECT_EQ(paper_.PbShowPic(turned)->ShowPixelWidth(), 150);

    // Turning twice brings back the first picture.
    paper_.RotationPic(turned);
    paper_.RotationPic(turned);
    // The second turn must restore every pixel of the first grab.
    EXPECT_EQ(paper_.grab().toImage(), shot);
}

// A 120-pixel strip takes 60 of the 180 screen rows, leaving the picture 120 rows, 50 to 169. Row
// 165 is still picture and row 175 is strip.
TEST_F(SheetControl, AWiderStripStretchesThePictureIntoLessRoom) {
    Sheet(1200, 900, 600, 450);
    const int i = Place({100, 100, 200, 360}, "/pics/below.jpg", TwoTone(Qt::blue, Qt::cyan), false, 1, 60);
    paper_.SetPicNotes(i, {100, 100, 200, 360}, 1, 120);
    const QImage shot = paper_.grab().toImage();
    EXPECT_EQ(paper_.PbShowPic(i)->ShowPixelHeight(), 120);
    EXPECT_EQ(Px(shot, 100, 55), Rgb(0, 0, 255));
    EXPECT_EQ(Px(shot, 100, 165), Rgb(0, 255, 255));
    EXPECT_EQ(Px(shot, 100, 175), Rgb(128, 64, 64));
}

// The 1200 x 900 sheet composes to 600 x 450, the screen size. With no borders, column 50 and row
// 229 show picture and strip, and the strip ends at column 529 with white at 531.
TEST_F(SheetControl, ComposedImageIsTheSheetAtScreenSizeWithoutBorders) {
    Sheet(1200, 900, 600, 450);
    Place({100, 100, 200, 360}, "/pics/below.jpg", Solid(Qt::blue), false, 1, 60);
    const int right = Place({800, 100, 260, 300}, "/pics/right.jpg", Solid(Qt::magenta), false, 2, 60);
    paper_.PbShowPic(right)->SelectThis();
    const QImage before = paper_.grab().toImage();

    const QImage image = paper_.CtImage();
    Keep(image, "sheet-ctimage.png");
    ASSERT_EQ(image.size(), QSize(600, 450));
    EXPECT_EQ(Px(image, 20, 20), Rgb(255, 255, 255));
    EXPECT_EQ(Px(image, 50, 120), Rgb(0, 0, 255)) << "no grey border";
    EXPECT_EQ(Px(image, 100, 229), Rgb(128, 64, 64)) << "the strip reaches the edge";
    EXPECT_EQ(Px(image, 400, 120), Rgb(255, 0, 255)) << "no selection border";
    EXPECT_EQ(Px(image, 529, 120), Rgb(128, 64, 64));
    EXPECT_EQ(Px(image, 531, 120), Rgb(255, 255, 255));
    EXPECT_EQ(paper_.grab().toImage(), before) << "the sheet on screen is unchanged";
}
