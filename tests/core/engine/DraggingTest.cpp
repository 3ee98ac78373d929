#include <gtest/gtest.h>

#include "EngineSheet.h"

namespace {

template <class Engine>
class DraggingTest : public ::testing::Test {};
TYPED_TEST_SUITE(DraggingTest, Engines, EngineNames);

TYPED_TEST(DraggingTest, MoveTestIgnoresTheDraggedPictures) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{0, 0, 100, 100}, {200, 0, 100, 100}});
    struct Case {
        cRect r;
        std::vector<int> exclude;
        int result;
    } cases[] = {
        {{901, 0, 100, 100}, {}, 0},      // reaches column 1000
        {{900, 600, 100, 100}, {}, 1},    // the sheet's last pixel
        {{50, 0, 200, 100}, {0, 1}, 1},   // overlaps dragged pictures only
        {{50, 0, 200, 100}, {0}, 0},      // overlaps picture 1
        {{50, 0, 200, 100}, {3, 7, 9}, 0},
        {{50, 0, 200, 100}, {3, 1, 9, 0}, 1},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_TRUE(s.Typesetting.MoveTestTypesetting(c.r, 12345, 2, c.exclude, result));
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(c.r);
        bool ok = c.result == 0;
        s.Typesetting.DoMoveTestTypesetting(c.r, c.exclude, ok);
        EXPECT_EQ(ok, c.result == 1);
    }
}

// Whether a picture counts as dragged is a lookup of its ID in the array, in any order.
TYPED_TEST(DraggingTest, DraggedPicturesAreFoundAnywhereInTheArray) {
    EngineSheet<TypeParam> s(1000, 700);
    std::vector<cRect> pictures;
    for (int i = 0; i < 8; ++i) pictures.push_back({100 * i, 0, 100, 100});  // IDs 0 to 7
    s.LoadAll(pictures);
    struct Case {
        std::vector<int> exclude;
        bool fits;  // (700, 0, 100, 100) lies on picture 7 alone
    } cases[] = {
        {{3, 7, 9}, true},
        {{7}, true},
        {{9, 3, 7}, true},
        {{3, 9}, false},
        {{}, false},  // an array whose upper bound is below 0
    };
    for (const Case& c : cases) {
        bool ok = !c.fits;
        s.Typesetting.DoMoveTestTypesetting(cRect(700, 0, 100, 100), c.exclude, ok);
        EXPECT_EQ(ok, c.fits) << ::testing::PrintToString(c.exclude);
    }
}

TYPED_TEST(DraggingTest, NearPointStopsFlushAgainstNeighbours) {
    struct Case {
        const char* name;
        std::vector<cRect> others;
        cRect current;
        cRect target;
        cPoint result;
    } cases[] = {
        {"left, stopped", {{0, 0, 100, 100}}, {300, 0, 100, 100}, {50, 0, 100, 100}, {100, 0}},
        {"right, stopped", {{600, 0, 100, 100}}, {300, 0, 100, 100}, {550, 0, 100, 100}, {500, 0}},
        {"left then up",
         {{0, 300, 100, 100}, {300, 0, 100, 100}},
         {300, 300, 100, 100},
         {50, 50, 100, 100},
         {100, 50}},
        {"down, stopped", {{300, 500, 100, 100}}, {300, 100, 100, 100}, {300, 450, 100, 100}, {300, 400}},
        {"nothing in the way", {{0, 0, 100, 100}}, {300, 300, 100, 100}, {600, 200, 100, 100}, {600, 200}},
        {"target is the current place", {{0, 0, 100, 100}}, {300, 0, 100, 100}, {300, 0, 100, 100}, {300, 0}},
        {"current place overlaps a picture", {{350, 50, 100, 100}}, {300, 0, 100, 100}, {0, 0, 100, 100}, {300, 0}},
    };
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(1000, 700);
        std::vector<cRect> all = c.others;
        all.push_back(c.current);  // the dragged group, a single picture here
        s.LoadAll(all);
        const std::vector<int> exclude{static_cast<int>(c.others.size())};
        cPoint result(-9, -9);
        s.Typesetting.GetNearPoint(c.target, c.current, exclude, result);
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// On a printer sheet wider than 100000 pixels a group dragged to the right stops at the
// picture in its way instead of jumping back to the left.
TYPED_TEST(DraggingTest, NearPointWorksOnWideSheets) {
    EngineSheet<TypeParam> s(288000, 1000);
    s.LoadAll({{150000, 0, 100, 100}, {140000, 0, 100, 100}});
    cPoint result;
    s.Typesetting.GetNearPoint(cRect(160000, 0, 100, 100), cRect(140000, 0, 100, 100), {1}, result);
    EXPECT_EQ(result, cPoint(149900, 0));
    s.Typesetting.GetNearPoint(cRect(140000, 800, 100, 100), cRect(140000, 0, 100, 100), {1}, result);
    EXPECT_EQ(result, cPoint(140000, 800));
}

TYPED_TEST(DraggingTest, WalkReachesTheFarthestFittingPlace) {
    struct Case {
        std::uint8_t mode;
        cRect r;
        int result;
    } cases[] = {
        {0, {300, 0, 100, 100}, 300},  // steps 51 to 249 fail, 250 to 300 fit
        {0, {200, 0, 100, 100}, 50},   // blocked from step 51 on
        {1, {0, 250, 100, 100}, 250},
        {3, {0, -20, 100, 100}, 0},    // every step upwards leaves the sheet
        {0, {0, 0, 100, 100}, 0},
    };
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(1000, 700);
        s.LoadAll({{0, 0, 100, 100}, {150, 0, 100, 100}});
        int result = -1;
        EXPECT_TRUE(s.Typesetting.MoveTestTypesetting(c.r, 0, c.mode, {0}, result));
        EXPECT_EQ(result, c.result) << "mode " << int(c.mode) << " to " << ::testing::PrintToString(c.r);
        EXPECT_EQ(s.RectOf(0), cRect(0, 0, 100, 100));  // the walk moves nothing
    }
}

TYPED_TEST(DraggingTest, MovingDoesNotRebuildTheCorners) {
    EngineSheet<TypeParam> s(1000, 700);
    const int id = s.Place(100, 100);
    const auto before = s.CornerPoints();
    EXPECT_TRUE(s.Typesetting.MoveTypesetting(id, cPoint(400, 300)));
    EXPECT_EQ(s.RectOf(id), cRect(400, 300, 100, 100));
    EXPECT_EQ(s.CornerPoints(), before);
    // A placement during the drag tries the old corners against the new places.
    const int next = s.Place(100, 100);
    EXPECT_EQ(s.RectOf(next), cRect(0, 0, 100, 100));
}

}  // namespace
