// The arithmetic of the render road and of printer scaling.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

#include "workers/RenderGeometry.h"
#include "workers/RunTimeError.h"
#include "model/StationMark.h"
#include "workers/WorkerData.h"
#include "workers/mdlScale.h"

using namespace RenderGeometry;

TEST(ScaleTest, PositionsRoundHalvesToEvenAndSpansMeetWithoutGaps) {
    EXPECT_EQ(mdlScale::ScalePos(101, 1.5f), 152);
    EXPECT_EQ(mdlScale::ScalePos(103, 1.5f), 154);
    EXPECT_EQ(mdlScale::ScaleSpan(100, 600, 2), 1200);
    EXPECT_EQ(mdlScale::ScaleSpan(700, 600, 2), 1200);
    EXPECT_EQ(mdlScale::ScalePos(700, 2), 1400);  // right after the first span's last pixel 1399
    EXPECT_EQ(mdlScale::ScaleSpan(101, 3, 1.5f), 4);
    EXPECT_EQ(mdlScale::ScaleSpan(1, 40, 2), 80);  // a 40-pixel strip at 600 dpi for 300
    EXPECT_EQ(mdlScale::ScaleSpan(1, 35, 2), 70);
    for (int pos : {0, 1, 99, 1234})
        EXPECT_EQ(mdlScale::ScaleSpan(pos, 77, 1), 77) << pos;
    // Neighbouring spans at an odd scale touch exactly.
    for (int start = 0; start < 50; ++start) {
        const float s = 2.37f;
        EXPECT_EQ(mdlScale::ScalePos(start, s) + mdlScale::ScaleSpan(start, 13, s), mdlScale::ScalePos(start + 13, s));
    }
    EXPECT_THROW(mdlScale::ScalePos(2000000000, 4), RunTimeError);
}

TEST(SheetTest, CuttingCentringAndMarginPlaceTheUsedPart) {
    struct Case {
        const char* what;
        SheetInput in;
        Sheet expected;
    };
    auto input = [](int l0, int contentW, bool cut, bool center, float inches = 8, std::optional<float> margin = {}) {
        SheetInput in;
        in.L0 = l0;
        in.T0 = 0;
        in.AutoCutWidth = contentW;
        in.AutoCutHeight = 100;
        in.DeviceDpi = 300;
        in.DeviceInchWidth = inches;
        in.DeviceInchHeight = 2;
        in.WidthAutoCut = cut;
        in.HeightAutoCut = false;
        in.Center = center;
        in.PrinteMarginMm = margin;
        return in;
    };
    const Case cases[] = {
        {"cut to content", input(120, 2000, true, false), {2000, 600, 120, 0}},
        {"uncut, centred", input(150, 2000, false, true), {2400, 600, -50, -250}},
        {"uncut, not centred", input(150, 2000, false, false), {2400, 600, 0, 0}},
        {"content 3 wider than the paper", input(10, 2403, false, true), {2400, 600, 12, -250}},
        {"margin 2 mm", input(0, 100, false, false, 8, 2.0f), {2400, 600, -24, 0}},
        {"single-precision size", input(0, 100, false, false, 6.1f), {1830, 600, 0, 0}},
    };
    for (const Case& c : cases) {
        const Sheet s = ComputeSheet(c.in);
        EXPECT_EQ(s.PaperWidth, c.expected.PaperWidth) << c.what;
        EXPECT_EQ(s.PaperHeight, c.expected.PaperHeight) << c.what;
        EXPECT_EQ(s.OffsetX, c.expected.OffsetX) << c.what;
        EXPECT_EQ(s.OffsetY, c.expected.OffsetY) << c.what;
    }
    // A picture at 150 on the centred sheet lands at 200; at 120 on the cut sheet at 0.
    EXPECT_EQ(ComputePlace(150, 0, 10, 10, 0, 0, 1, -50, 0).X, 200);
    EXPECT_EQ(ComputePlace(120, 0, 10, 10, 0, 0, 1, 120, 0).X, 0);
}

TEST(SheetTest, NoteBandsAreTakenOffThePicture) {
    const Place below = ComputePlace(0, 0, 600, 440, 1, 40, 1, 0, 0);
    EXPECT_EQ(below.PicW, 600);
    EXPECT_EQ(below.PicH, 400);
    const Place right = ComputePlace(0, 0, 640, 400, 2, 40, 1, 0, 0);
    EXPECT_EQ(right.PicW, 600);
    EXPECT_EQ(right.PicH, 400);
    const Place none = ComputePlace(5, 7, 600, 400, 0, 40, 1, 0, 0);
    EXPECT_EQ(none.PicW, 600);
    EXPECT_EQ(none.PicH, 400);
}

TEST(LabelTest, SizesAreWrittenWithOneDecimalHalvesToEven) {
    struct Case {
        int w, h;
        int16_t dpi, unit;
        const char* expected;
    };
    const Case cases[] = {
        {1200, 1800, 300, 0, "[4x6 :Sheet1]"},     {1650, 1200, 300, 0, "[5.5x4 :Sheet1]"},
        {600, 400, 300, 1, "[5.1x3.4 :Sheet1]"},   // 5.08 and 3.3867 centimetres
        {75, 45, 300, 0, "[0.2x0.2 :Sheet1]"},      // 0.25 rounds to 0.2, 0.15 to 0.2
        {600, 400, 300, 5, "[2x1.3 :Sheet1]"},      // any unit other than 1 is inches
    };
    for (const Case& c : cases) EXPECT_EQ(SizeLabel(c.w, c.h, c.dpi, c.unit, "Sheet1"), c.expected) << c.expected;
    EXPECT_THROW(SizeLabel(600, 400, 0, 0, "x"), RunTimeError);
}

TEST(BalanceTest, AnyValueSetTurnsTheBalanceOn) {
    DeviceSettings d;
    EXPECT_FALSE(BalanceOn(d));
    d.R = 10;
    d.G = -10;  // the values cancel out, the balance still applies
    EXPECT_TRUE(BalanceOn(d));
    DeviceSettings h;
    h.hB = 1;
    EXPECT_TRUE(BalanceOn(h));
}

// The mark earlier versions gave, kept for what their jobs left: the database as the file system
// resolves it. The same database reached through a link to it or to a folder on its path is the same
// station, another database another one.
TEST(StationMarkTest, TheSameDatabaseThroughALinkIsTheSameStation) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    ASSERT_TRUE(fs::create_directories(dir.file("Quorvel/data")));
    const std::string db = dir.file("Quorvel/data/Quorvel.mdb");
    ASSERT_TRUE(testsupport::WriteFile(db, "db"));
    fs::create_directory_symlink(dir.file("Quorvel"), dir.file("linked"));
    fs::create_symlink(db, dir.file("db-link"));
    const Station station = Station::ThisMachine();
    const std::string mark = PathStationMark(station, db);
    EXPECT_EQ(mark.size(), 8u);
    EXPECT_EQ(PathStationMark(station, dir.file("linked/data/Quorvel.mdb")), mark);
    EXPECT_EQ(PathStationMark(station, dir.file("db-link")), mark);
    EXPECT_EQ(PathStationMark(station, dir.file("Quorvel/data/../data/Quorvel.mdb")), mark);
    EXPECT_NE(PathStationMark(station, dir.file("Quorvel/data/Other.mdb")), mark);
}
