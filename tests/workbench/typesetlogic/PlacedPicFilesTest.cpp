/*
 * Checks how placed pictures are matched against their files on disk. PicProportions decides
 * whether a file's width and height still fit the frame it was placed in, allowing for turning, a
 * note strip and rounding. PlacedPicFiles::Checker reads each file's header once through a given
 * function, sorts each placed picture into fine, changed or gone, and gathers the names for a
 * message. The last test runs the same on real JPEG files placed on a sheet.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/PicProportions.h"
#include "model/clsLayoutDetail.h"
#include "workbench/PlacedPicFiles.h"
#include "workbench/sheetsupport/SheetFixture.h"

namespace {

using Paths = std::vector<std::string>;

// Keeps compares the picture's shape with the place's, swapping the place's sides when the picture
// is turned. A difference within 1% passes, and so does one that a single pixel of rounding per
// side explains: 150 x 100 in 50 x 33 is 1.0101 off but 33 is 100/3 rounded, while 50 x 31 is not.
// A zero side on either gives no evidence, so that case passes.
TEST(PicProportions, APictureKeepsItsProportionsWithinOnePercentOrRounding) {
    struct Case {
        const char* what;
        int pw, ph;
        bool turned;
        int aw, ah;
        bool keeps;
    };
    const Case cases[] = {
        {"the size it was placed at", 150, 100, false, 150, 100, true},
        {"a copy at another size", 3000, 2000, false, 150, 100, true},
        {"turned: the frame lies across", 150, 100, true, 100, 150, true},
        {"turned, the file not", 150, 100, true, 150, 100, false},
        {"a portrait in place of a landscape", 100, 150, false, 150, 100, false},
        {"a crop 2% narrower", 1960, 2000, false, 1000, 1000, false},
        {"a crop half a percent narrower", 1990, 2000, false, 1000, 1000, true},
        {"a crop 1.2% narrower", 1976, 2000, false, 1000, 1000, false},
        {"scaled to a small place, rounded", 150, 100, false, 50, 33, true},   // 1.0101 over
        {"a small place, more than a pixel a side off", 150, 100, false, 50, 31, false},
        {"sizes unknown tell nothing", 0, 0, false, 150, 100, true},
        {"a place without size tells nothing", 150, 100, false, 0, 100, true},
        {"a place 1 pixel wide for a landscape", 150, 100, false, 1, 100, false},
        {"a place of 1 x 1: rounding explains any picture", 150, 100, false, 1, 1, true},
        {"a picture 1 pixel wide in a place 1 pixel wide", 1, 300, false, 1, 300, true},
        {"a picture 1 pixel wide, turned, in a place 1 pixel high", 1, 300, true, 300, 1, true},
        {"sides at the 32-bit limit, same shape", INT32_MAX, INT32_MAX - 1, false, INT32_MAX, INT32_MAX - 1, true},
        {"sides at the 32-bit limit, across", 1, INT32_MAX, false, INT32_MAX, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicProportions::Keeps(c.pw, c.ph, c.turned, c.aw, c.ah), c.keeps) << c.what;

    // PicArea takes the note strip off the frame. Location 1 removes the width from the height
    // (140 - 40 = 100), location 2 removes it from the width (190 - 40 = 150), and location 0
    // removes nothing.
    int32_t w = 0, h = 0;
    PicProportions::PicArea(150, 140, 1, 40, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 100));  // strip below
    PicProportions::PicArea(190, 100, 2, 40, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 100));  // strip to the right
    PicProportions::PicArea(150, 100, 0, 40, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(150, 100));  // none
}

// Builds a placed picture with the fields these tests vary: its file, its frame size in pixels,
// whether it is turned, and its note strip.
clsLayoutDetail Placed(const std::string& path, int32_t width, int32_t height, bool turned = false, int16_t notes = 0,
                       int32_t notesWidth = 0) {
    clsLayoutDetail d;
    d.OPicPathFileName = path;
    d.PicPixelWidth = width;
    d.PicPixelHeight = height;
    d.Rotation = turned;
    d.NotesLocation = notes;
    d.NotesWidth = notesWidth;
    return d;
}

TEST(PlacedPicFiles, EachGoneOrChangedFileNamedOnceInOrderWithOneLookupEach) {
    // Every file is 150 x 100 but "gone" (no file) and "portrait" (100 x 150).
    std::map<std::string, int> lookups;
    // Each call is counted per path, so the final loop can show that every path is read once
    // however often it is placed.
    PlacedPicFiles::Checker checker([&](const std::string& path) {
        ++lookups[path];
        imaging::PictureHeader h;
        h.Exists = path != "gone";
        if (h.Exists) h.Width = 150, h.Height = 100;
        if (path == "portrait") std::swap(h.Width, h.Height);
        return h;
    });
    using V = PlacedPicFiles::Checker::Verdict;
    // c at 150 x 140 with no strip is compared whole against its 150 x 100 file, 40% off, so it is
    // Changed. b at 190 x 100 with a 40-wide strip on the right leaves 150 x 100 and is Fine.
    const std::vector<std::pair<clsLayoutDetail, V>> placed = {
        {Placed("a", 150, 100), V::Fine},
        {Placed("portrait", 150, 100), V::Changed},
        {Placed("gone", 150, 100), V::Gone},
        {Placed("a", 100, 150, true), V::Fine},          // turned
        {Placed("a", 150, 140, false, 1, 40), V::Fine},  // with its strip below
        {Placed("b", 190, 100, false, 2, 40), V::Fine},  // with its strip to the right
        {Placed("c", 150, 140), V::Changed},             // the strip's room taken by the picture
        {Placed("portrait", 100, 150, true), V::Changed},
        {Placed("gone", 150, 100), V::Gone},
    };
    for (const auto& [d, verdict] : placed)
        EXPECT_EQ(checker.Check(d), verdict) << d.OPicPathFileName << " " << d.PicPixelWidth << "x" << d.PicPixelHeight;
    // Gone and Changed each keep a path once, in the order first found. gone appears twice above
    // but once here, and portrait comes before c.
    EXPECT_EQ(checker.Result().Gone, Paths{"gone"});
    EXPECT_EQ(checker.Result().Changed, (Paths{"portrait", "c"}));
    for (const auto& [path, n] : lookups) EXPECT_EQ(n, 1) << path;

    EXPECT_EQ(PlacedPicFiles::Lines({"/p/a.jpg", "/p/b c.jpg"}), "/p/a.jpg\n/p/b c.jpg\n");
    EXPECT_EQ(PlacedPicFiles::Lines({}), "");
    // Message leaves out a section whose lines are empty and puts each heading above its lines.
    // Two sections are separated by one blank line.
    EXPECT_EQ(PlacedPicFiles::Message("G", "", "C", ""), "");
    EXPECT_EQ(PlacedPicFiles::Message("G", "/a\n", "C", ""), "G\n/a\n");
    EXPECT_EQ(PlacedPicFiles::Message("G", "", "C", "/b\n"), "C\n/b\n");
    EXPECT_EQ(PlacedPicFiles::Message("G", "/a\n", "C", "/b\n"), "G\n/a\n\nC\n/b\n");
}

class PlacedPicFilesOfSheet : public sheettest::SheetFixture {};

// Real files read by their headers.
TEST_F(PlacedPicFilesOfSheet, ThePlacedPicturesWhoseFileIsGoneOrChanged) {
    Sheet(2000, 2000, 200, 200);
    // Writes a one-colour JPEG of the given size into the test folder, so OfSheet reads real
    // headers.
    const auto photo = [this](const char* name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const std::string path = dir_.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG")) << name;
        return path;
    };
    const std::string same = photo("same.jpg", 150, 100), resized = photo("resized.jpg", 300, 200),
                      cropped = photo("cropped.jpg", 150, 90), portrait = photo("portrait.jpg", 100, 150),
                      gone = dir_.file("gone.jpg");
    EXPECT_TRUE(PlacedPicFiles::OfSheet(paper_.Sheet()).Empty());  // the template alone
    Place(cRect(0, 0, 150, 100), same);
    Place(cRect(150, 0, 150, 100), resized);
    Place(cRect(300, 0, 150, 100), cropped);
    Place(cRect(450, 0, 150, 100), gone);
    Place(cRect(600, 0, 100, 150), portrait, sheettest::Solid(Qt::red, 100, 150));  // placed upright
    Place(cRect(0, 200, 150, 100), portrait, sheettest::Solid(Qt::red, 100, 150), true);  // placed turned
    Place(cRect(200, 200, 100, 100), dir_.str());  // a folder is no picture file
    // resized keeps 3:2 and passes, while cropped is 150 x 90 in a 150 x 100 frame, 10% off.
    // portrait passes both upright in a 100 x 150 frame and turned in a 150 x 100 one. gone and
    // the folder are named in the order placed.
    const PlacedPicFiles::Found found = PlacedPicFiles::OfSheet(paper_.Sheet());
    EXPECT_EQ(found.Gone, (Paths{gone, dir_.str()}));
    EXPECT_EQ(found.Changed, Paths{cropped});
}

}  // namespace
