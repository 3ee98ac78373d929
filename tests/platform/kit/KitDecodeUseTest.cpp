// A large JPEG whose use is told before its load is decoded once, at the scale that use needs.
#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "support/TempDir.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitGeometry.h"
#include "platform/pictureuse/PictureUse.h"

using namespace kittest;
using kit::KIT_SUCCESS;

namespace {

struct Picture {
    int file;  // index into the files
    bool turned;
    int width, height;  // the place, as turned
};

// Loads, turns when asked and sizes to the place, as the workers do.
int Place(const std::string& file, const Picture& p, bool tell, kit::KitBitmap& bmp) {
    const pictureuse::Use use = p.turned ? pictureuse::Use{p.height, p.width} : pictureuse::Use{p.width, p.height};
    int rc = kit::LoadBitmap(file, bmp, 24, nullptr, tell ? &use : nullptr);
    if (rc == KIT_SUCCESS && p.turned) rc = kit::RotateBitmap(bmp, -9000);
    if (rc == KIT_SUCCESS) rc = kit::SizeBitmap(bmp, p.width, p.height);
    if (rc == KIT_SUCCESS) rc = kit::Realize(bmp);
    return rc;
}

}  // namespace

// A layout that mixes turned and upright pictures of two place sizes and three source sizes,
// so that each picture needs another scale than the one before it.
TEST(KitDecodeUse, EachToldPictureIsDecodedOnceAtTheScaleItsPlaceNeeds) {
    testsupport::TempDir dir;
    std::vector<std::string> files;
    for (auto [w, h] : {std::pair{2400, 1800}, std::pair{1800, 2400}, std::pair{3200, 2000}}) {
        kit::KitBitmap src = Make(w, h, Photo);
        files.push_back(dir.file(std::to_string(w) + "x" + std::to_string(h) + ".jpg"));
        WriteJpeg(files.back(), src);
    }
    const std::vector<Picture> layout = {
        {0, false, 600, 450}, {0, true, 225, 300}, {1, false, 450, 600}, {2, true, 250, 400}, {1, true, 300, 225},
        {2, false, 800, 500}, {0, true, 450, 600}, {2, false, 400, 250}, {1, false, 225, 300}, {0, false, 300, 225},
    };
    std::vector<kit::KitBitmap> told(layout.size());
    const uint64_t before = pictureuse::Decodes();
    for (size_t i = 0; i < layout.size(); ++i)
        ASSERT_EQ(Place(files[size_t(layout[i].file)], layout[i], true, told[i]), KIT_SUCCESS) << i;
    EXPECT_EQ(pictureuse::Decodes() - before, layout.size());
    // The same pixels as a picture decoded at the scale its place needs, untold: the second of
    // two loads in a row, which the kit decodes at the scale the first one needed.
    for (size_t i = 0; i < layout.size(); ++i) {
        kit::KitBitmap first, second;
        ASSERT_EQ(Place(files[size_t(layout[i].file)], layout[i], false, first), KIT_SUCCESS) << i;
        ASSERT_EQ(Place(files[size_t(layout[i].file)], layout[i], false, second), KIT_SUCCESS) << i;
        ASSERT_EQ(told[i].Width, second.Width) << i;
        ASSERT_EQ(told[i].Height, second.Height) << i;
        EXPECT_EQ(MaxDifference(told[i], second), 0) << i;
    }
}

// A picture used at its own size: one decode, at the full size, for every load.
TEST(KitDecodeUse, AToldUseAtTheFullSizeDecodesOnce) {
    testsupport::TempDir dir;
    kit::KitBitmap src = Make(2400, 1800, Photo);
    const std::string file = dir.file("full.jpg");
    WriteJpeg(file, src);
    const pictureuse::Use full;
    for (int round = 0; round < 3; ++round) {
        kit::KitBitmap bmp;
        const uint64_t before = pictureuse::Decodes();
        ASSERT_EQ(kit::LoadBitmap(file, bmp, 24, nullptr, &full), KIT_SUCCESS);
        ASSERT_EQ(kit::Realize(bmp), KIT_SUCCESS);
        EXPECT_EQ(pictureuse::Decodes() - before, 1u) << round;
        EXPECT_EQ(bmp.Width, 2400);
        EXPECT_EQ(bmp.Height, 1800);
    }
}

// A told use is for the next load of its file only, in the file's orientation.
TEST(KitDecodeUse, AToldUseIsTakenOnceByItsOwnFile) {
    pictureuse::Use use;
    pictureuse::Announce("/pictures/a.jpg", 600, 400, true);
    EXPECT_FALSE(pictureuse::Take("/pictures/b.jpg", use));
    ASSERT_TRUE(pictureuse::Take("/pictures/a.jpg", use));
    EXPECT_EQ(use.Width, 400);
    EXPECT_EQ(use.Height, 600);
    EXPECT_FALSE(pictureuse::Take("/pictures/a.jpg", use));
}
