// Turning, resampling, combining and borders of the kit.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "KitFixtures.h"
#include "support/TempDir.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"

using namespace kittest;
using kit::KIT_SUCCESS;

namespace {

struct TurnCase {
    int angle;
    int width, height;  // after the turn, from 3 x 2
    // Where the source pixel (x, y) lands.
    int (*toX)(int x, int y);
    int (*toY)(int x, int y);
};

const TurnCase kTurns[] = {
    {-9000, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }},     // counter-clockwise
    {9000, 2, 3, [](int, int y) { return 1 - y; }, [](int x, int) { return x; }},      // clockwise
    {27000, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }},     // = -9000
    {18000, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
    {-18000, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
    {0, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
    {36000, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
};

}  // namespace

TEST(KitGeometry, QuarterTurnsMapEveryPixel) {
    for (const TurnCase& c : kTurns) {
        kit::KitBitmap bmp = Make(3, 2, Tag);
        ASSERT_EQ(kit::RotateBitmap(bmp, c.angle), KIT_SUCCESS) << c.angle;
        ASSERT_EQ(bmp.Width, c.width) << c.angle;
        ASSERT_EQ(bmp.Height, c.height) << c.angle;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(At(bmp, c.toX(x, y), c.toY(x, y)), Tag(x, y)) << c.angle << " " << x << "," << y;
    }
}

TEST(KitGeometry, CounterClockwiseTurnPutsTopRowOnLeftColumnReadUpwards) {
    kit::KitBitmap bmp = Make(300, 200, Tag);
    ASSERT_EQ(kit::RotateBitmap(bmp, -9000), KIT_SUCCESS);
    ASSERT_EQ(bmp.Width, 200);
    ASSERT_EQ(bmp.Height, 300);
    for (int x = 0; x < 300; x += 37) EXPECT_EQ(At(bmp, 0, 299 - x), Tag(x, 0));
}

TEST(KitGeometry, RefusesAnglesThatAreNotQuarterTurnsAndMissingBitmaps) {
    kit::KitBitmap bmp = Make(3, 2, Tag), none;
    EXPECT_EQ(kit::RotateBitmap(bmp, 4500), kit::KIT_ERR_INV_PARAMETER);
    EXPECT_EQ(kit::RotateBitmap(none, 9000), kit::KIT_ERR_NO_BITMAP);
    EXPECT_EQ(kit::SizeBitmap(none, 10, 10), kit::KIT_ERR_NO_BITMAP);
    EXPECT_EQ(kit::SizeBitmap(bmp, 0, 10), kit::KIT_ERR_INV_PARAMETER);
}

TEST(KitGeometry, ResizeToOwnSizeCopiesBitForBit) {
    kit::KitBitmap bmp = Make(64, 48, Photo), copy = Make(64, 48, Photo);
    ASSERT_EQ(kit::SizeBitmap(bmp, 64, 48), KIT_SUCCESS);
    EXPECT_EQ(MaxDifference(bmp, copy), 0);
}

TEST(KitGeometry, ResamplingKeepsFlatColoursAndMakesTheAskedSize) {
    const Bgr c{10, 128, 250};
    for (auto [w, h] : {std::pair{17, 9}, {400, 300}, {1, 1}, {640, 7}}) {
        kit::KitBitmap bmp = Make(320, 240, [&](int, int) { return c; });
        ASSERT_EQ(kit::SizeBitmap(bmp, w, h), KIT_SUCCESS);
        ASSERT_EQ(bmp.Width, w);
        ASSERT_EQ(bmp.Height, h);
        for (int y = 0; y < h; y += std::max(1, h / 5))
            for (int x = 0; x < w; x += std::max(1, w / 5)) EXPECT_EQ(At(bmp, x, y), c) << w << "x" << h;
    }
}

TEST(KitGeometry, ShrinkingAveragesFineDetail) {
    // One-pixel stripes shrunk 8 times become the mean grey, not aliasing bands.
    kit::KitBitmap bmp = Make(800, 80, [](int x, int) { return x % 2 ? Bgr{255, 255, 255} : Bgr{0, 0, 0}; });
    ASSERT_EQ(kit::SizeBitmap(bmp, 100, 10), KIT_SUCCESS);
    for (int x = 5; x < 95; ++x) EXPECT_NEAR(At(bmp, x, 5).g, 128, 3) << x;
}

struct CombineCase {
    int x, y;  // where the 4 x 3 block lands on the 10 x 8 canvas
    int firstX, firstY, lastX, lastY;  // covered canvas pixels (inclusive); lastX < firstX: none
};

TEST(KitGeometry, CombineClipsToTheCanvas) {
    const CombineCase cases[] = {
        {2, 3, 2, 3, 5, 5}, {-2, -1, 0, 0, 1, 1}, {8, 6, 8, 6, 9, 7}, {-4, 0, 0, 0, -1, -1}, {10, 2, 0, 0, -1, -1},
        {-100000, -100000, 0, 0, -1, -1}, {6, -2, 6, 0, 9, 0},
    };
    for (const CombineCase& c : cases) {
        kit::KitBitmap canvas = Make(10, 8, [](int, int) { return Bgr{255, 255, 255}; });
        kit::KitBitmap block = Make(4, 3, Tag);
        ASSERT_EQ(kit::CombineBitmap(canvas, c.x, c.y, 4, 3, block, 0, 0), KIT_SUCCESS);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                EXPECT_EQ(At(canvas, x, y), inside ? Tag(x - c.x, y - c.y) : (Bgr{255, 255, 255}))
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST(KitGeometry, BorderIsOnePixelOnTheOutermostPixels) {
    kit::KitBitmap bmp = Make(5, 4, [](int, int) { return Bgr{200, 200, 200}; });
    ASSERT_EQ(kit::AddBorder(bmp, 0x0000FF), KIT_SUCCESS);  // red as 0x00BBGGRR
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool edge = x == 0 || y == 0 || x == 4 || y == 3;
            EXPECT_EQ(At(bmp, x, y), edge ? (Bgr{0, 0, 255}) : (Bgr{200, 200, 200})) << x << "," << y;
        }
    kit::KitBitmap one = Make(1, 1, [](int, int) { return Bgr{9, 9, 9}; });
    ASSERT_EQ(kit::AddBorder(one, 0), KIT_SUCCESS);
    EXPECT_EQ(At(one, 0, 0), (Bgr{0, 0, 0}));
}

namespace {

// A photo large enough to wait undecoded until its size is known.
std::string LargeJpeg(const testsupport::TempDir& dir) {
    const std::string file = dir.file("large.jpg");
    kit::KitBitmap src = Make(2400, 1800, Photo);
    WriteJpeg(file, src);
    return file;
}

// Sizes both bitmaps to w x h; the first must come out at that size.
void SizeBoth(kit::KitBitmap& a, kit::KitBitmap& b, int w, int h) {
    ASSERT_EQ(kit::SizeBitmap(a, w, h), KIT_SUCCESS);
    ASSERT_EQ(kit::SizeBitmap(b, w, h), KIT_SUCCESS);
    ASSERT_EQ(a.Width, w);
    ASSERT_EQ(a.Height, h);
}

}  // namespace

// A large JPEG waits undecoded until its size is known; turning and sizing it then gives
// what decoding it fully first would give.
TEST(KitGeometry, DeferredDecodeMatchesFullDecode) {
    testsupport::TempDir dir;
    const std::string file = LargeJpeg(dir);
    for (int angle : {0, -9000, 18000}) {
        kit::KitBitmap deferred, full;
        ASSERT_EQ(kit::LoadBitmap(file, deferred, 24), KIT_SUCCESS);
        ASSERT_EQ(kit::LoadBitmap(file, full, 24), KIT_SUCCESS);
        ASSERT_EQ(kit::Realize(full), KIT_SUCCESS);
        ASSERT_EQ(kit::RotateBitmap(deferred, angle), KIT_SUCCESS);
        ASSERT_EQ(kit::RotateBitmap(full, angle), KIT_SUCCESS);
        EXPECT_EQ(deferred.Width, full.Width);
        const int w = angle == -9000 ? 300 : 400, h = angle == -9000 ? 400 : 300;
        SizeBoth(deferred, full, w, h);
        if (HasFatalFailure()) return;
        EXPECT_LT(MeanDifference(deferred, full), 2.0) << angle;
    }
}

// A colour conversion given to the load is made while the picture decodes, at the size it is
// decoded at: the pixels are those of converting after the decode, whatever the picture's
// way through the kit; the conversion is asked for with the file's own profile.
TEST(KitGeometry, ColourConversionWhileDecodingMatchesConversionAfter) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> adobe = ReadBytes("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    kit::KitBitmap small = Make(500, 300, Photo), large = Make(2400, 1800, Photo);
    WriteJpeg(dir.file("small.jpg"), small, &adobe);
    WriteJpeg(dir.file("large.jpg"), large);
    {
        QImage image(300, 200, QImage::Format_RGB888);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) image.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
        ASSERT_TRUE(image.save(QString::fromStdString(dir.file("small.png")), "png"));
    }
    // Not a colour-space conversion, but one that no two steps could mistake for another.
    const auto op = std::make_shared<const kit::RowOperation>([](uint8_t* p, int width) {
        for (int x = 0; x < width; ++x, p += 3) {
            const uint8_t b = p[0];
            p[0] = uint8_t(255 - p[2]), p[2] = uint8_t(b / 2 + 60), p[1] = uint8_t(p[1] ^ 0x5A);
        }
    });
    using Use = int (*)(kit::KitBitmap&);
    struct Case {
        const char* name;
        const char* file;
        bool profiled;
        Use use;
    };
    const Case cases[] = {
        {"small JPEG", "small.jpg", true, [](kit::KitBitmap&) { return KIT_SUCCESS; }},
        {"PNG", "small.png", false, [](kit::KitBitmap&) { return KIT_SUCCESS; }},
        {"large JPEG at full size", "large.jpg", false, [](kit::KitBitmap& b) { return kit::Realize(b); }},
        {"large JPEG shrunk", "large.jpg", false, [](kit::KitBitmap& b) { return kit::SizeBitmap(b, 500, 375); }},
        {"large JPEG turned and shrunk", "large.jpg", false,
         [](kit::KitBitmap& b) {
             const int rc = kit::RotateBitmap(b, -9000);
             return rc != KIT_SUCCESS ? rc : kit::SizeBitmap(b, 300, 400);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint8_t>> asked;
        kit::KitBitmap during, after;
        ASSERT_EQ(kit::LoadBitmap(dir.file(c.file), during, 24,
                                  [&](const std::vector<uint8_t>& profile) {
                                      asked.push_back(profile);
                                      return op;
                                  }),
                  KIT_SUCCESS);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].empty(), !c.profiled);
        ASSERT_EQ(kit::LoadBitmap(dir.file(c.file), after, 24), KIT_SUCCESS);
        ASSERT_EQ(kit::ApplyRowOperation(after, op), KIT_SUCCESS);
        ASSERT_EQ(c.use(during), KIT_SUCCESS);
        ASSERT_EQ(c.use(after), KIT_SUCCESS);
        ASSERT_EQ(kit::Realize(during), KIT_SUCCESS);
        ASSERT_EQ(kit::Realize(after), KIT_SUCCESS);
        EXPECT_EQ(during.Width, after.Width);
        EXPECT_EQ(MaxDifference(during, after), 0);
    }
    // A file that breaks off fails its load as it does without a conversion.
    std::vector<uint8_t> cut = ReadBytes(dir.file("large.jpg"));
    cut.resize(cut.size() * 2 / 3);
    WriteBytes(dir.file("cut.jpg"), cut);
    kit::KitBitmap broken;
    EXPECT_EQ(kit::LoadBitmap(dir.file("cut.jpg"), broken, 24, [&](const std::vector<uint8_t>&) { return op; }),
              kit::KIT_ERR_FILE_TRUNCATED);
    EXPECT_FALSE(broken.Allocated());
}

// Every bitmap the kit makes obeys its size limits, not only loaded pictures: beyond them the
// call fails at once with KIT_ERR_IMAGE_TOO_LARGE (60000 x 60000 pixels would take 10 GB).
TEST(KitGeometry, BitmapsBeyondTheKitsLimitsAreRefusedAtOnce) {
    testsupport::TempDir dir;
    ASSERT_EQ(kit::SetTempDirectory(dir.str()), KIT_SUCCESS);
    struct Case {
        const char* what;
        int (*make)(kit::KitBitmap&);
    };
    const Case cases[] = {
        {"in memory", [](kit::KitBitmap& b) { return kit::CreateBitmap(b, 60000, 60000, kit::KitMemory::Heap); }},
        {"in memory, just above 120 MP",
         [](kit::KitBitmap& b) { return kit::CreateBitmap(b, 12000, 10001, kit::KitMemory::Heap); }},
        {"in a work file",
         [](kit::KitBitmap& b) { return kit::CreateBitmap(b, 60000, 60000, kit::KitMemory::TempFile); }},
        {"a printer page", [](kit::KitBitmap& b) { return kit::CreatePage(b, 25000, 20000, kit::KitMemory::Heap); }},
        {"a resize target",
         [](kit::KitBitmap& b) {
             b = Make(8, 8, Tag);
             return kit::SizeBitmap(b, 60000, 60000);
         }},
    };
    for (const Case& c : cases) {
        kit::KitBitmap bmp;
        EXPECT_EQ(c.make(bmp), kit::KIT_ERR_IMAGE_TOO_LARGE) << c.what;
    }
    kit::KitBitmap kept = Make(8, 8, Tag);
    ASSERT_EQ(kit::SizeBitmap(kept, 12000, 10001), kit::KIT_ERR_IMAGE_TOO_LARGE);
    EXPECT_EQ(kept.Width, 8);  // a refused resize leaves the picture as it was
    EXPECT_EQ(At(kept, 3, 5), Tag(3, 5));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A large JPEG shrunk to its place is sized before its turn, which then moves only the pixels
// of the place: the pixels are those of turning it first, at the decoded size.
TEST(KitGeometry, ShrinkingBeforeTheTurnGivesTheSamePixels) {
    testsupport::TempDir dir;
    const std::string file = LargeJpeg(dir);
    // A curve as a colour profile conversion bends the levels, different per channel.
    auto curve = std::make_shared<const kit::RowOperation>([](uint8_t* row, int width) {
        for (int i = 0; i < width * 3; ++i) {
            const double gamma = i % 3 == 0 ? 0.8 : i % 3 == 1 ? 1.1 : 1.25;
            row[i] = uint8_t(std::lround(255.0 * std::pow(row[i] / 255.0, gamma)));
        }
    });
    for (int angle : {0, -9000, 9000, 18000}) {
        const bool across = angle % 18000 != 0;
        const int w = across ? 450 : 600, h = across ? 600 : 450;
        kit::KitBitmap sized, first;
        for (kit::KitBitmap* b : {&sized, &first}) {
            ASSERT_EQ(kit::LoadBitmap(file, *b, 24), KIT_SUCCESS);
            ASSERT_EQ(kit::ApplyRowOperation(*b, curve), KIT_SUCCESS);
            ASSERT_EQ(kit::RotateBitmap(*b, angle), KIT_SUCCESS);
        }
        ASSERT_EQ(kit::Realize(first, w, h), KIT_SUCCESS);  // decoded, curved and turned first
        SizeBoth(sized, first, w, h);
        if (HasFatalFailure()) return;
        EXPECT_EQ(MaxDifference(sized, first), 0) << angle;
    }
}

// Sizing across and sizing down add the same integer sums by different loops: a bitmap sized
// across gives, pixel for pixel, the transpose of its transpose sized down. Noise puts every
// tap to work; the widths reach the rows' last pixels and both shrinking and growing.
TEST(KitGeometry, SizingAcrossAndDownGiveTheSameSums) {
    auto noise = [](int x, int y) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
        return Bgr{uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    };
    auto transpose = [](const kit::KitBitmap& in) {
        return Make(in.Height, in.Width, [&](int x, int y) { return At(in, y, x); });
    };
    struct Case {
        int width, to;
    } cases[] = {{997, 301}, {1000, 600}, {640, 639}, {50, 173}, {7, 1}, {3, 11}};
    for (const Case& c : cases) {
        const kit::KitBitmap source = Make(c.width, 5, noise);
        kit::KitBitmap across = Make(c.width, 5, noise), down = transpose(source);
        ASSERT_EQ(kit::SizeBitmap(across, c.to, 5), KIT_SUCCESS);
        ASSERT_EQ(kit::SizeBitmap(down, 5, c.to), KIT_SUCCESS);
        EXPECT_EQ(MaxDifference(across, transpose(down)), 0) << c.width << " to " << c.to;
    }
}

// Freed pixel memory serves the next bitmaps: each live bitmap keeps pixels of its own.
TEST(KitGeometry, BitmapsMadeAfterOthersAreFreedKeepTheirOwnPixels) {
    std::vector<kit::KitBitmap> live;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 6; ++i) {
            kit::KitBitmap bmp;
            ASSERT_EQ(kit::CreateBitmap(bmp, 400 + i * 37, 300, kit::KitMemory::Heap), KIT_SUCCESS);
            ASSERT_EQ(kit::FillBitmap(bmp, uint32_t(round * 16 + i)), KIT_SUCCESS);
            live.push_back(std::move(bmp));
        }
        for (int i = 0; i < 6; ++i) {
            const kit::KitBitmap& bmp = live[size_t(i)];
            EXPECT_EQ(bmp.Width, 400 + i * 37);
            EXPECT_EQ(At(bmp, bmp.Width - 1, 299), (Bgr{0, 0, uint8_t(round * 16 + i)}));
        }
        live.erase(live.begin(), live.begin() + 3);  // freed in the middle of the run
        live.clear();
    }
}

// A sheet filled ahead is the sheet filled at once by its first use, whatever that use is; one
// freed, turned or saved before the fill has run is safe.
TEST(KitGeometry, ASheetFilledAheadIsFilledByItsFirstUse) {
    testsupport::TempDir dir;
    for (int use = 0; use < 4; ++use) {
        SCOPED_TRACE(use);
        kit::KitBitmap ahead, atOnce;
        for (kit::KitBitmap* b : {&ahead, &atOnce})
            ASSERT_EQ(kit::CreateBitmap(*b, 700, 500, kit::KitMemory::Heap), KIT_SUCCESS);
        ASSERT_EQ(kit::FillBitmapAhead(ahead, 0x00FF8040), KIT_SUCCESS);
        ASSERT_EQ(kit::FillBitmap(atOnce, 0x00FF8040), KIT_SUCCESS);
        EXPECT_EQ(ahead.Width, 700);
        EXPECT_EQ(ahead.Height, 500);
        kit::KitBitmap copy = Make(40, 30, Tag);
        switch (use) {
        case 0:
            kit::FreeBitmap(ahead);
            EXPECT_FALSE(ahead.Allocated());
            continue;
        case 1:
            for (kit::KitBitmap* b : {&ahead, &atOnce})
                ASSERT_EQ(kit::CombineBitmap(*b, 650, 480, 40, 30, copy, 0, 0), KIT_SUCCESS);
            break;
        case 2:
            for (kit::KitBitmap* b : {&ahead, &atOnce}) ASSERT_EQ(kit::RotateBitmap(*b, 18000), KIT_SUCCESS);
            ASSERT_EQ(kit::Realize(ahead), KIT_SUCCESS);
            break;
        default:
            ASSERT_EQ(kit::SaveBitmap(dir.file("ahead.jpg"), ahead, kit::KIT_FILE_JPEG, 24, 2, nullptr), KIT_SUCCESS);
            break;
        }
        ASSERT_NE(ahead.Pixels, nullptr);
        EXPECT_EQ(MaxDifference(ahead, atOnce), 0);
        EXPECT_EQ(At(ahead, 0, 0), (Bgr{0xFF, 0x80, 0x40}));
    }
}
