// Colour operations and the grey test of the kit.
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitColor.h"
#include "platform/kit/KitGeometry.h"

using namespace kittest;
using kit::KIT_SUCCESS;

namespace {

using Operation = int (*)(kit::KitBitmap&);

// A named operation that changes a bitmap in place and returns a kit code.
struct Case {
    const char* name;
    Operation op;
};

// Each correction at zero strength, with the balance tried both with and without luminance
// preservation, using default triples.
const Case kNeutral[] = {
    {"intensity 0", [](kit::KitBitmap& b) { return kit::ChangeIntensity(b, 0); }},
    {"contrast 0", [](kit::KitBitmap& b) { return kit::ChangeContrast(b, 0); }},
    {"saturation 0", [](kit::KitBitmap& b) { return kit::ChangeSaturation(b, 0); }},
    {"balance 0", [](kit::KitBitmap& b) { return kit::ColorIntensityBalance(b, {}, {}, {}, true); }},
    {"balance 0 no luminance", [](kit::KitBitmap& b) { return kit::ColorIntensityBalance(b, {}, {}, {}, false); }},
};

// Sums one byte position over all pixels, three bytes per pixel; 255 × 256 × 64 = 4,177,920, well
// within int.
int Sum(const kit::KitBitmap& b, int channel) {
    int s = 0;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) s += b.Row(y)[x * 3 + channel];
    return s;
}

}  // namespace

// Two bitmaps from the same pattern; the untouched copy is the reference.
TEST(KitColor, EveryCorrectionAtZeroLeavesPixelsUnchanged) {
    for (const Case& c : kNeutral) {
        kit::KitBitmap bmp = Make(256, 64, [](int x, int y) { return Bgr{uint8_t(x), uint8_t(255 - x), uint8_t(x * y)}; });
        kit::KitBitmap copy = Make(256, 64, [](int x, int y) { return Bgr{uint8_t(x), uint8_t(255 - x), uint8_t(x * y)}; });
        ASSERT_EQ(c.op(bmp), KIT_SUCCESS) << c.name;
        EXPECT_EQ(MaxDifference(bmp, copy), 0) << c.name;
    }
}

TEST(KitColor, CorrectionsMoveColoursTheWayTheySay) {
    auto grey = [](int x, int) { return Bgr{uint8_t(x), uint8_t(x), uint8_t(x)}; };
    auto mixed = [](int x, int) { return Bgr{uint8_t(60 + x / 4), uint8_t(120), uint8_t(200 - x / 4)}; };
    // A grey ramp from 0 to 255 across one row, used as the reference for the intensity checks.
    kit::KitBitmap base = Make(256, 1, grey);
    {
        kit::KitBitmap b = Make(256, 1, grey);
        ASSERT_EQ(kit::ChangeIntensity(b, 300), KIT_SUCCESS);
        EXPECT_GT(Sum(b, 1), Sum(base, 1));
        ASSERT_EQ(kit::ChangeIntensity(b, -1000), KIT_SUCCESS);
        // Values are in tenths of a percent, so -1000 is -100 % and the green sum falls to 0.
        EXPECT_EQ(Sum(b, 1), 0);  // -100 % is black
    }
    {
        kit::KitBitmap b = Make(256, 1, grey);
        ASSERT_EQ(kit::ChangeContrast(b, 500), KIT_SUCCESS);
        // Strong contrast pushes a dark value darker and a bright value brighter.
        EXPECT_LT(At(b, 40, 0).g, 40);
        EXPECT_GT(At(b, 215, 0).g, 215);
    }
    {
        kit::KitBitmap b = Make(256, 1, mixed), ref = Make(256, 1, mixed);
        // Full desaturation leaves pixel 10 with equal blue and red.
        ASSERT_EQ(kit::ChangeSaturation(b, -1000), KIT_SUCCESS);  // grey
        EXPECT_EQ(At(b, 10, 0).b, At(b, 10, 0).r);
        ASSERT_EQ(kit::ChangeSaturation(ref, 0), KIT_SUCCESS);
    }
    {
        kit::KitBitmap b = Make(256, 1, mixed);
        // Red rises in the midtones while the constant green is unchanged.
        ASSERT_EQ(kit::ColorIntensityBalance(b, {}, {50, 0, 0}, {}, false), KIT_SUCCESS);  // midtones redder
        kit::KitBitmap ref = Make(256, 1, mixed);
        EXPECT_GT(Sum(b, 2), Sum(ref, 2));
        EXPECT_EQ(Sum(b, 1), Sum(ref, 1));
    }
}

// With luminance kept, each sampled pixel's weighted 0.299/0.587/0.114 sum stays within 1.5 of the
// original, though the pixel itself must differ.
TEST(KitColor, BalanceWithLuminanceKeepsEachPixelsLuminance) {
    kit::KitBitmap b = Make(128, 1, [](int x, int) { return Bgr{uint8_t(60 + x), uint8_t(100), uint8_t(90 + x / 2)}; });
    kit::KitBitmap ref = Make(128, 1, [](int x, int) { return Bgr{uint8_t(60 + x), uint8_t(100), uint8_t(90 + x / 2)}; });
    ASSERT_EQ(kit::ColorIntensityBalance(b, {10, 0, 0}, {40, -20, 0}, {0, 0, 30}, true), KIT_SUCCESS);
    for (int x = 0; x < 128; x += 9) {
        auto luma = [](Bgr p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; };
        EXPECT_NEAR(luma(At(b, x, 0)), luma(At(ref, x, 0)), 1.5) << x;
        EXPECT_NE(At(b, x, 0), At(ref, x, 0)) << x;
    }
}

// Limits are ±1000 for the three corrections and 100 per balance component; an empty bitmap gives
// KIT_ERR_NO_BITMAP before any range check applies.
TEST(KitColor, RefusesValuesOutOfRange) {
    kit::KitBitmap b = Make(4, 4, Tag);
    EXPECT_EQ(kit::ChangeIntensity(b, 1001), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::ChangeContrast(b, -1001), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::ChangeSaturation(b, 5000), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::ColorIntensityBalance(b, {101, 0, 0}, {}, {}, true), kit::KIT_ERR_INV_PARAMETER);
    kit::KitBitmap none;
    EXPECT_EQ(kit::ChangeIntensity(none, 0), kit::KIT_ERR_NO_BITMAP);
}

// The colour bitmap differs from grey only at its last pixel, so the test must reach every pixel;
// the result is 1 or 0, or an error code.
TEST(KitColor, GreyTest) {
    kit::KitBitmap grey = Make(50, 40, [](int x, int y) { return Bgr{uint8_t(x + y), uint8_t(x + y), uint8_t(x + y)}; });
    kit::KitBitmap colour = Make(50, 40, [](int x, int y) {
        return x == 49 && y == 39 ? Bgr{1, 2, 1} : Bgr{uint8_t(x), uint8_t(x), uint8_t(x)};
    });
    kit::KitBitmap none;
    EXPECT_EQ(kit::IsGrayScaleBitmap(grey), 1);
    EXPECT_EQ(kit::IsGrayScaleBitmap(colour), 0);
    EXPECT_EQ(kit::IsGrayScaleBitmap(none), kit::KIT_ERR_NO_BITMAP);
}

// Intensity, contrast and saturation in one pass give what the three calls give one after
// another, and a value out of range changes nothing.
TEST(KitColor, OnePassGivesTheThreeChangesInTurn) {
    struct Changes {
        int intensity, contrast, saturation, result;
    };
    // Includes the extremes ±1000 and values one step out of range, for which the fused call must
    // refuse and leave the pixels as they were.
    const Changes cases[] = {
        {40, 30, 0, KIT_SUCCESS},      {-250, 0, 0, KIT_SUCCESS},   {0, -600, 0, KIT_SUCCESS},
        {0, 0, 700, KIT_SUCCESS},      {0, 0, -1000, KIT_SUCCESS},  {120, 999, -300, KIT_SUCCESS},
        {-1000, 1000, 1000, KIT_SUCCESS}, {0, 0, 0, KIT_SUCCESS},
        {10, 1001, 0, kit::KIT_ERR_INV_PARAMETER}, {0, 0, -1001, kit::KIT_ERR_INV_PARAMETER},
    };
    for (const Changes& c : cases) {
        SCOPED_TRACE(testing::Message() << c.intensity << "/" << c.contrast << "/" << c.saturation);
        kit::KitBitmap fused = Make(256, 64, Photo), apart = Make(256, 64, Photo), original = Make(256, 64, Photo);
        ASSERT_EQ(kit::ChangeIntContSatu(fused, c.intensity, c.contrast, c.saturation), c.result);
        if (c.result != KIT_SUCCESS) {
            EXPECT_EQ(MaxDifference(fused, original), 0);
            continue;
        }
        // The reference applies intensity, then contrast, then saturation.
        ASSERT_EQ(kit::ChangeIntensity(apart, c.intensity), KIT_SUCCESS);
        ASSERT_EQ(kit::ChangeContrast(apart, c.contrast), KIT_SUCCESS);
        ASSERT_EQ(kit::ChangeSaturation(apart, c.saturation), KIT_SUCCESS);
        EXPECT_EQ(MaxDifference(fused, apart), 0);
    }
}

// Changes made on held pixels wait for the bitmap's first use (here and on another thread),
// and the pixels are then those of the same changes made at once.
TEST(KitColor, HeldChangesRunAtFirstUseWithTheSameResult) {
    using Step = std::function<int(kit::KitBitmap&)>;
    const Step balance = [](kit::KitBitmap& b) { return kit::ColorIntensityBalance(b, {10, 0, -5}, {0, 6, 0}, {-4, 0, 8}, true); };
    const Step levels = [](kit::KitBitmap& b) { return kit::ChangeIntContSatu(b, 40, 30, -200); };
    const Step turn = [](kit::KitBitmap& b) { return kit::RotateBitmap(b, 9000); };
    const Step shrink = [](kit::KitBitmap& b) { return kit::SizeBitmap(b, 97, 61); };
    const Step grow = [](kit::KitBitmap& b) { return kit::SizeBitmap(b, 400, 170); };
    const Step grey = [](kit::KitBitmap& b) { return kit::IsGrayScaleBitmap(b); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool otherThread;
    };
    const Case cases[] = {
        {"balance, levels", {balance, levels}, false},
        {"levels, turn, balance", {levels, turn, balance}, false},
        {"balance, shrink, levels", {balance, shrink, levels}, false},
        {"turn, levels, grow", {turn, levels, grow}, false},
        {"balance, levels, grey test", {balance, levels, grey}, false},
        {"balance, levels on another thread", {balance, levels}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::KitBitmap held = Make(230, 140, Photo), atOnce = Make(230, 140, Photo);
        // After HoldPixels the bitmap has no pixel buffer until it is realized.
        ASSERT_EQ(kit::HoldPixels(held), KIT_SUCCESS);
        EXPECT_EQ(held.Pixels, nullptr);  // held back
        // Every step must give the same code on the held bitmap as on the one changed at once.
        for (const Step& step : c.steps) ASSERT_EQ(step(held), step(atOnce));
        int realized = -1;
        // The other thread is joined before the result is checked.
        if (c.otherThread) std::thread([&] { realized = kit::Realize(held); }).join();
        else realized = kit::Realize(held);
        ASSERT_EQ(realized, KIT_SUCCESS);
        EXPECT_EQ(held.Width, atOnce.Width);
        EXPECT_EQ(held.Height, atOnce.Height);
        EXPECT_EQ(MaxDifference(held, atOnce), 0);
    }
    kit::KitBitmap none;
    EXPECT_EQ(kit::HoldPixels(none), kit::KIT_ERR_NO_BITMAP);
    kit::KitBitmap held = Make(64, 64, Photo), original = Make(64, 64, Photo);
    ASSERT_EQ(kit::HoldPixels(held), KIT_SUCCESS);
    // A refused change while held queues nothing: the realized pixels match the original.
    EXPECT_EQ(kit::ChangeIntContSatu(held, 1001, 0, 0), kit::KIT_ERR_INV_PARAMETER);
    ASSERT_EQ(kit::Realize(held), KIT_SUCCESS);
    EXPECT_EQ(MaxDifference(held, original), 0);
}
