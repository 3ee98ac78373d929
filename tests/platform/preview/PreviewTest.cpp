// The colour preview draws the sample as a composed sheet would show it, and a grey box when
// it has nothing to draw.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitColor.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"
#include "platform/preview/Preview.h"
#include "support/TempDir.h"

namespace {

// read_symlink with an error code returns an empty path on failure, so the result is then "" and
// Sample becomes "/Example".
std::string ProgramFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// The sample picture is expected in a file named Example next to the test program.
std::string Sample() { return ProgramFolder() + "/Example"; }

// One set of preview inputs, with a name for failure messages; Composed passes any nonzero flag to
// the balance as true, so kNone's -1 means true.
struct Corrections {
    const char* name;
    kit::KitBalance shadows, midtones, highlights;
    int flag, brightness, contrast, saturation;
};

// Spreads the corrections into the preview's arguments as shadows, midtones, highlights (each red,
// green, blue), then flag, brightness, contrast and saturation; the tests read 1 as drawn and 0 as
// not.
int32_t Draw(QImage& target, int width, int height, const Corrections& c) {
    return preview::AdjustPreview(target, width, height, c.shadows.Red, c.shadows.Green, c.shadows.Blue,
                                  c.midtones.Red, c.midtones.Green, c.midtones.Blue, c.highlights.Red,
                                  c.highlights.Green, c.highlights.Blue, c.flag, c.brightness, c.contrast,
                                  c.saturation);
}

// The composition libraries' road for one picture: load, size, balance, then brightness,
// contrast and saturation.
kit::KitBitmap Composed(const std::string& file, int width, int height, const Corrections& c) {
    kit::KitBitmap bmp;
    EXPECT_EQ(kit::LoadBitmap(file, bmp, 24), kit::KIT_SUCCESS);
    EXPECT_EQ(kit::SizeBitmap(bmp, width, height), kit::KIT_SUCCESS);
    // Balance is skipped for a picture the kit finds grey; the grey-sample test relies on this,
    // since red midtones must leave such a picture unchanged.
    if (kit::IsGrayScaleBitmap(bmp) == 0) {
        EXPECT_EQ(kit::ColorIntensityBalance(bmp, c.shadows, c.midtones, c.highlights, c.flag != 0), kit::KIT_SUCCESS);
    }
    // The preview must match to the last bit, so these run in the same order as on the sheet,
    // after the balance.
    EXPECT_EQ(kit::ChangeIntensity(bmp, c.brightness), kit::KIT_SUCCESS);
    EXPECT_EQ(kit::ChangeContrast(bmp, c.contrast), kit::KIT_SUCCESS);
    EXPECT_EQ(kit::ChangeSaturation(bmp, c.saturation), kit::KIT_SUCCESS);
    return bmp;
}

// Largest channel difference between the picture drawn at (x, y) and the bitmap.
int MaxDifference(const QImage& drawn, int x0, int y0, const kit::KitBitmap& bmp) {
    int worst = 0;
    for (int y = 0; y < bmp.Height; ++y)
        for (int x = 0; x < bmp.Width; ++x) {
            const QRgb p = drawn.pixel(x0 + x, y0 + y);
            // Bitmap rows hold 3 bytes a pixel in blue, green, red order, hence qBlue against
            // q[0]; the bitmap's size drives the loops, so the drawn image must reach x0 + width
            // and y0 + height.
            const uint8_t* q = bmp.Row(y) + x * 3;
            worst = std::max({worst, std::abs(qBlue(p) - q[0]), std::abs(qGreen(p) - q[1]), std::abs(qRed(p) - q[2])});
        }
    return worst;
}

// QRect's right and bottom are inclusive: {0, 0, 50, 200} covers x 0 to 49 and y 0 to 199; any
// pixel other than exact 128 grey fails.
bool AllGrey(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(128, 128, 128)) return false;
    return true;
}

const Corrections kNone{"none", {}, {}, {}, -1, 0, 0, 0};

// Freeing after each test keeps one test's sample from reaching the next, so a FreePreview alone
// leaves the preview never initialised.
class Preview : public ::testing::Test {
protected:
    void TearDown() override { preview::FreePreview(); }
};

}  // namespace

// One target is drawn into for every case, so each draw must replace the last; "extremes" shows
// that balances of ±100 and other values of ±1000 are accepted.
TEST_F(Preview, DrawsWhatTheCompositionRoadMakesOfTheSample) {
    const Corrections cases[] = {
        kNone,
        {"midtones", {}, {10, -20, 0}, {}, -1, 5, 0, 0},
        {"midtones without luminance", {}, {60, 0, -40}, {}, 0, 0, 0, 0},
        {"all ranges", {15, 0, -15}, {-30, 40, 10}, {5, 5, -50}, -1, 0, 0, 0},
        {"brightness, contrast", {}, {}, {}, -1, -100, 100, 0},
        {"saturation", {}, {}, {}, -1, 0, 0, 80},
        {"extremes", {100, -100, 100}, {-100, 100, -100}, {100, 100, 100}, -1, 1000, -1000, -1000},
    };
    ASSERT_EQ(preview::InitPreview(Sample()), 1) << Sample();
    QImage target;
    for (const Corrections& c : cases) {
        ASSERT_EQ(Draw(target, 350, 350, c), 1) << c.name;
        ASSERT_EQ(target.size(), QSize(350, 350)) << c.name;
        EXPECT_EQ(MaxDifference(target, 0, 0, Composed(Sample(), 350, 350, c)), 0) << c.name;
    }
}

// The sample is sized to the box's shorter side and centred: in 300 by 200, (300 - 200) / 2 = 50
// grey columns on each side; in 120 by 240, (240 - 120) / 2 = 60 grey rows above.
TEST_F(Preview, AnOtherBoxShapeFitsTheSampleOnGrey) {
    ASSERT_EQ(preview::InitPreview(Sample()), 1);
    QImage wide, tall;
    ASSERT_EQ(Draw(wide, 300, 200, kNone), 1);
    EXPECT_TRUE(AllGrey(wide, {0, 0, 50, 200}));
    EXPECT_TRUE(AllGrey(wide, {250, 0, 50, 200}));
    EXPECT_EQ(MaxDifference(wide, 50, 0, Composed(Sample(), 200, 200, kNone)), 0);
    // Back to another size: scaled afresh from the file.
    ASSERT_EQ(Draw(tall, 120, 240, kNone), 1);
    EXPECT_TRUE(AllGrey(tall, {0, 0, 120, 60}));
    EXPECT_EQ(MaxDifference(tall, 0, 60, Composed(Sample(), 120, 120, kNone)), 0);
}

// Without a sample the preview returns 0, yet still gives an image of the size asked for, all
// grey, even with corrections.
TEST_F(Preview, NoSampleGivesANeutralGreyBox) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("broken"), "\xFF\xD8\xFF\xE0 not a picture");
    const std::function<void()> setups[] = {
        [] { preview::FreePreview(); },                                            // never initialised
        [&] { EXPECT_EQ(preview::InitPreview(dir.file("missing")), 0); },          // no file
        [&] { EXPECT_EQ(preview::InitPreview(dir.file("broken")), 0); },           // not a picture
        [&] { EXPECT_EQ(preview::InitPreview(dir.str()), 0); },                    // a folder
    };
    for (const auto& setup : setups) {
        setup();
        QImage target;
        EXPECT_EQ(Draw(target, 350, 350, {"red", {}, {50, 0, 0}, {}, -1, 100, 0, 0}), 0);
        EXPECT_EQ(target.size(), QSize(350, 350));
        EXPECT_TRUE(AllGrey(target, target.rect()));
    }
}

// Zero width leaves a null image; a balance of 101 is out of range and gives a grey image of the
// size asked for, which the next good call draws over.
TEST_F(Preview, BadSizesAndValuesDrawNothingOrGrey) {
    ASSERT_EQ(preview::InitPreview(Sample()), 1);
    QImage target(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(Draw(target, 0, 350, kNone), 0);
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(Draw(target, 350, -1, kNone), 0);
    EXPECT_EQ(Draw(target, 20, 20, {"out of range", {}, {101, 0, 0}, {}, -1, 0, 0, 0}), 0);
    EXPECT_TRUE(AllGrey(target, target.rect()));
    // The next good call draws again.
    EXPECT_EQ(Draw(target, 20, 20, kNone), 1);
    EXPECT_FALSE(AllGrey(target, target.rect()));
}

// Rows run 0, 4, … 252 with equal channels; red midtones leave the drawing the same as the plain
// one, while brightness still changes it.
TEST_F(Preview, AGreySampleKeepsItsColourBalanceAsTheSheetDoes) {
    testsupport::TempDir dir;
    kit::KitBitmap grey;
    ASSERT_EQ(kit::CreateBitmap(grey, 64, 64, kit::KitMemory::Heap), kit::KIT_SUCCESS);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 3; ++x) grey.Row(y)[x] = uint8_t(y * 4);
    ASSERT_EQ(kit::SaveBitmap(dir.file("grey"), grey, kit::KIT_FILE_JPEG, 24, 2, nullptr), kit::KIT_SUCCESS);
    ASSERT_EQ(preview::InitPreview(dir.file("grey")), 1);
    QImage plain, balanced, brighter;
    ASSERT_EQ(Draw(plain, 64, 64, kNone), 1);
    ASSERT_EQ(Draw(balanced, 64, 64, {"red", {}, {80, 0, 0}, {}, -1, 0, 0, 0}), 1);
    EXPECT_EQ(plain, balanced);
    ASSERT_EQ(Draw(brighter, 64, 64, {"brighter", {}, {80, 0, 0}, {}, -1, 300, 0, 0}), 1);
    EXPECT_NE(plain, brighter);
}
