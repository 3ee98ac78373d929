// Loading, turning, sizing and correcting pictures through the Ekkolane exports.
#include <gtest/gtest.h>

#include "Libraries.h"
#include "Sheets.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"

using namespace composertest;
using kittest::At;

namespace {

class Picture : public testing::Test {
protected:
    void SetUp() override {
        // The exports report success as -1 and failure as 0; every test below needs a started
        // library, so a failed start stops the test at once.
        ASSERT_EQ(e.StartGdip(), -1);
        // Mode 2 keeps the canvas in memory, so no temporary folder has to be set.
        e.SetProcessMode(2);
    }
    void TearDown() override {
        // Freeing the canvas before shutdown releases whatever a test left behind, including after
        // a failed assertion.
        e.FreeCreateBitmap();
        e.ShutDownGdip();
    }
    // Places the current picture at (x, y) of a fresh white canvas and reads the saved sheet.
    kit::KitBitmap Compose(int w, int h, int x = 0, int y = 0, bool border = false) {
        // The third argument is the canvas resolution, which the saved sheet reports as its
        // XResolution.
        EXPECT_EQ(e.CreateBitmap(w, h, 300, 24), -1);
        // A third argument of -1 draws a dark one-pixel frame on the picture's outer rows and
        // columns; 0 places it bare.
        EXPECT_EQ(e.CombineBitmap(x, y, border ? -1 : 0, 0), -1);
        const std::string out = dir.file("sheet.jpg");
        // A second argument of 0 saves the sheet as composed; -1 saves it turned half round.
        EXPECT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
        return ReadSheet(out);
    }
    Ekkolane e;
    testsupport::TempDir dir;
};

// Expected layout of a 3 x 2 block picture after one turn of the given angle.
struct Turn {
    int angle;
    // A quarter turn swaps the grid to 2 x 3; a half turn keeps 3 x 2.
    int cols, rows;  // of the turned picture, in blocks (from 3 x 2)
    // Block (i, j) of the source lands at block (toI, toJ).
    int (*toI)(int i, int j);
    int (*toJ)(int i, int j);
};

// Trace for -9000: block (0,0) goes to (0,2), the bottom left, so this turn is counter-clockwise;
// 9000 and -27000 share one mapping, sending (0,0) to (1,0), the top right.
const Turn kTurns[] = {
    {-9000, 2, 3, [](int, int j) { return j; }, [](int i, int) { return 2 - i; }},
    {9000, 2, 3, [](int, int j) { return 1 - j; }, [](int i, int) { return i; }},
    {18000, 3, 2, [](int i, int) { return 2 - i; }, [](int, int j) { return 1 - j; }},
    {-27000, 2, 3, [](int, int j) { return 1 - j; }, [](int i, int) { return i; }},
};

}  // namespace

TEST_F(Picture, QuarterTurnsMoveBlocksAsTheKitTurns) {
    const std::string pic = WriteBlocksPng(dir, "blocks.png", 3, 2, 32);
    for (const Turn& t : kTurns) {
        ASSERT_EQ(e.Load(pic), -1);
        ASSERT_EQ(e.RotateBitmap(t.angle), -1) << t.angle;
        kit::KitBitmap sheet = Compose(200, 200);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                // The centre of the target block: for -9000, block (0,0) lands at (0,2), so it is
                // read at (16, 80).
                const int cx = t.toI(i, j) * 32 + 16, cy = t.toJ(i, j) * 32 + 16;
                EXPECT_TRUE(Near(At(sheet, cx, cy), Block(i, j))) << t.angle << " block " << i << "," << j;
            }
        // Four pixels past the turned width: for a quarter turn cols is 2, so x is 68.
        EXPECT_TRUE(White(At(sheet, t.cols * 32 + 4, 16))) << t.angle;   // right of the picture
        EXPECT_TRUE(White(At(sheet, 16, t.rows * 32 + 4))) << t.angle;   // below it
        // Each angle reloads the picture and composes on a canvas of its own.
        e.FreeCreateBitmap();
    }
}

TEST_F(Picture, EveryCorrectionAtZeroLeavesTheSheetUnchanged) {
    const std::string pic = WritePng(dir, "photo.png", 160, 120, kittest::Photo);
    // Both runs place the same photo at (10, 10) with a frame and return the saved file's bytes.
    auto compose = [&](bool corrections, const std::string& name) {
        EXPECT_EQ(e.CreateBitmap(200, 150, 300, 24), -1);
        EXPECT_EQ(e.Load(pic), -1);
        if (corrections) {
            EXPECT_EQ(e.ColorIntensityBalance(0, 0, 0, 0, 0, 0, 0, 0, 0, -1), -1);
            EXPECT_EQ(e.IntContSatuBitmap(0, 0, 0), -1);
        }
        EXPECT_EQ(e.CombineBitmap(10, 10, -1, 0), -1);
        const std::string out = dir.file(name);
        EXPECT_EQ(e.SaveBitmap(out.c_str(), 0, 10), -1);
        e.FreeCreateBitmap();
        return FileBytes(out);
    };
    // Byte equality means corrections with all amounts at zero must not change even a single
    // rounded pixel.
    EXPECT_EQ(compose(false, "plain.jpg"), compose(true, "zero.jpg"));
}

TEST_F(Picture, CorrectionsChangeThePicture) {
    const std::string pic = WriteFlatPng(dir, "mid.png", 64, 64, {100, 120, 140});
    ASSERT_EQ(e.Load(pic), -1);
    // A first argument of 500 must lift the flat green of 120 above 150.
    ASSERT_EQ(e.IntContSatuBitmap(500, 0, 0), -1);
    kit::KitBitmap sheet = Compose(64, 64);
    EXPECT_GT(At(sheet, 32, 32).g, 150);
    ASSERT_EQ(e.Load(pic), -1);
    // A fourth argument of 60 must lift the flat red of 100 above 160.
    ASSERT_EQ(e.ColorIntensityBalance(0, 0, 0, 60, 0, 0, 0, 0, 0, 0), -1);
    sheet = Compose(64, 64);
    EXPECT_GT(At(sheet, 32, 32).r, 160);
}

TEST_F(Picture, ResizeMakesThePlaceSizeAndOwnSizeIsExact) {
    const std::string pic = WriteBlocksPng(dir, "blocks.png", 3, 2, 40);
    ASSERT_EQ(e.Load(pic), -1);
    // 3 x 2 blocks of 40 pixels (120 x 80) become 60 x 80, so each block is 20 x 40: (10, 20) lies
    // in block (0,0), (50, 60) in block (2,1), and x 62 and y 82 lie just past the picture.
    ASSERT_EQ(e.BitmapResize(60, 80), -1);
    kit::KitBitmap sheet = Compose(100, 100);
    EXPECT_TRUE(Near(At(sheet, 10, 20), Block(0, 0)));
    EXPECT_TRUE(Near(At(sheet, 50, 60), Block(2, 1)));
    EXPECT_TRUE(White(At(sheet, 62, 40)));
    EXPECT_TRUE(White(At(sheet, 30, 82)));
}

TEST_F(Picture, BorderFramesThePictureAtItsPlace) {
    const std::string pic = WriteFlatPng(dir, "grey.png", 600, 400, {150, 150, 150});
    ASSERT_EQ(e.Load(pic), -1);
    // The 600 x 400 picture at (100, 200) covers x 100..699 and y 200..599; the frame lies on
    // those edges, two pixels inside is grey and two pixels outside is white.
    kit::KitBitmap sheet = Compose(900, 700, 100, 200, true);
    for (auto [x, y] : {std::pair{100, 200}, {699, 200}, {100, 599}, {699, 599}, {400, 200}, {100, 400}, {400, 599}, {699, 400}})
        EXPECT_TRUE(Dark(At(sheet, x, y))) << x << "," << y;
    for (auto [x, y] : {std::pair{102, 202}, {697, 597}, {400, 400}})
        EXPECT_TRUE(Near(At(sheet, x, y), {150, 150, 150})) << x << "," << y;
    for (auto [x, y] : {std::pair{98, 400}, {701, 400}, {400, 198}, {400, 601}})
        EXPECT_TRUE(White(At(sheet, x, y))) << x << "," << y;
    const std::string one = WriteFlatPng(dir, "one.png", 1, 1, {200, 200, 200});
    ASSERT_EQ(e.Load(one), -1);
    // For a one-pixel picture the frame covers the only pixel.
    sheet = Compose(16, 16, 8, 8, true);
    EXPECT_TRUE(Dark(At(sheet, 8, 8)));
}

TEST_F(Picture, GreyTest) {
    // A ramp of x * 8 with equal channels reaches 232 at x = 29, so no channel wraps.
    const std::string grey = WritePng(dir, "g.png", 30, 30, [](int x, int) { return Bgr{uint8_t(x * 8), uint8_t(x * 8), uint8_t(x * 8)}; });
    const std::string colour = WriteBlocksPng(dir, "c.png", 2, 2, 8);
    ASSERT_EQ(e.Load(grey), -1);
    EXPECT_EQ(e.IsGray(), -1);
    EXPECT_EQ(e.GetEkkolaneLastErr(), 1);
    ASSERT_EQ(e.Load(colour), -1);
    EXPECT_EQ(e.IsGray(), 0);
    // A passing grey test leaves the picture loaded, so the turn still has a picture to work on.
    EXPECT_EQ(e.RotateBitmap(9000), -1);  // the grey test keeps the picture
    e.FreeCreateBitmap();
    ASSERT_EQ(e.RotateBitmap(4500), 0);  // a failing operation frees it
    // With the picture gone, the test fails and reports the kit's no-bitmap code.
    EXPECT_EQ(e.IsGray(), -1);           // a failing test counts as grey
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_NO_BITMAP);
}

namespace {

// One broken picture: a name, a change applied to the bytes of a good JPEG, and the last error its
// load must give.
struct Bad {
    const char* name;
    std::vector<uint8_t> (*make)(const std::vector<uint8_t>&);
    int code;
};

const Bad kBad[] = {
    {"truncated", [](const std::vector<uint8_t>& g) { return std::vector<uint8_t>(g.begin(), g.begin() + long(g.size() * 2 / 3)); },
     kit::KIT_ERR_FILE_TRUNCATED},
    {"not a picture", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>(1000, 'x'); }, kit::KIT_ERR_FILE_FORMAT},
    {"60000 x 60000", [](const std::vector<uint8_t>& g) {
         std::vector<uint8_t> j = g;
         // Finds the first baseline frame header (FF C0); bytes 5 to 8 after the marker hold the
         // height and width big-endian, each set here to 0xEA60, which is 60000. The bound keeps i
         // + 8 inside the file.
         for (size_t i = 2; i + 9 < j.size(); ++i)
             if (j[i] == 0xFF && j[i + 1] == 0xC0) {
                 j[i + 5] = 0xEA, j[i + 6] = 0x60, j[i + 7] = 0xEA, j[i + 8] = 0x60;
                 break;
             }
         return j;
     }, kit::KIT_ERR_IMAGE_TOO_LARGE},
};

}  // namespace

TEST_F(Picture, BadPicturesFailTheLoadAndFreeThePicture) {
    kit::KitBitmap src = kittest::Make(2000, 1500, kittest::Photo);
    kittest::WriteJpeg(dir.file("good.jpg"), src);
    const std::vector<uint8_t> good = FileBytes(dir.file("good.jpg"));
    for (const Bad& bad : kBad) {
        const std::string file = dir.file(std::string(bad.name) + ".jpg");
        kittest::WriteBytes(file, bad.make(good));
        // Loading the good file first lets the failing load be seen to free a picture that was
        // already there.
        ASSERT_EQ(e.Load(dir.file("good.jpg")), -1);
        EXPECT_EQ(e.Load(file), 0) << bad.name;
        EXPECT_EQ(e.GetEkkolaneLastErr(), bad.code) << bad.name;
        EXPECT_EQ(e.RotateBitmap(-9000), 0) << bad.name;
        EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_NO_BITMAP);
    }
    EXPECT_EQ(e.Load(dir.file("missing.jpg")), 0);
    EXPECT_EQ(e.GetEkkolaneLastErr(), kit::KIT_ERR_FILE_NOT_FOUND);
    // A null file name fails the load with 0.
    EXPECT_EQ(e.LoadBitmap(nullptr, 24, 0, 0, 0, 0, 1), 0);
}

// A 12-megapixel photograph on the worker's road: load, turn, size, correct, place.
TEST_F(Picture, LargePhotographOnTheWorkersRoad) {
    // x / 1334 gives blocks 0 to 2 across the 4000 columns, and y / 1500 gives blocks 0 to 1 down
    // the 3000 rows.
    kit::KitBitmap src = kittest::Make(4000, 3000, [](int x, int y) { return Block(x / 1334, y / 1500); });
    kittest::WriteJpeg(dir.file("big.jpg"), src);
    ASSERT_EQ(e.Load(dir.file("big.jpg")), -1);
    ASSERT_EQ(e.RotateBitmap(-9000), -1);
    // After the turn the picture is 3000 x 4000, so 300 x 400 keeps its shape: the two source rows
    // become columns 150 wide, the three source columns become rows about 133 high.
    ASSERT_EQ(e.BitmapResize(300, 400), -1);
    ASSERT_EQ(e.IsGray(), 0);
    ASSERT_EQ(e.IntContSatuBitmap(0, 0, 0), -1);
    kit::KitBitmap sheet = Compose(300, 400);
    // Counter-clockwise: the source's top-left block lands bottom-left, its top-right block top-left.
    EXPECT_TRUE(Near(At(sheet, 60, 380), Block(0, 0), 6));
    // The source's bottom-right block lands at the top right.
    EXPECT_TRUE(Near(At(sheet, 60, 20), Block(2, 0), 6));
    EXPECT_TRUE(Near(At(sheet, 240, 20), Block(2, 1), 6));
}
