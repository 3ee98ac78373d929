/*
 * Typed tests run against each engine in Engines and check the corner points that
 * BuildInsertPoints derives from the pictures on a 1000 by 700 sheet. They cover the order set by
 * the insert flag, the IDs given in derivation order, a picture left out of the rebuild, corners
 * added by hand, and rebuilds after pictures are deleted or moved.
 */
#include <gtest/gtest.h>

#include "EngineSheet.h"

namespace {

template <class Engine>
class CornersTest : public ::testing::Test {};
TYPED_TEST_SUITE(CornersTest, Engines, EngineNames);

TYPED_TEST(CornersTest, DerivedFromThePictures) {
    struct Case {
        const char* name;
        std::vector<cRect> pictures;
        short flag;
        std::vector<cPoint> corners;
    } cases[] = {
        {"empty sheet", {}, 0, Pts({{0, 0}})},
        {"one picture at the origin", {{0, 0, 100, 50}}, 0, Pts({{0, 0}, {0, 50}, {100, 0}})},
        {"one picture at the origin, rows first", {{0, 0, 100, 50}}, 1, Pts({{0, 0}, {100, 0}, {0, 50}})},
        {"one picture inside",
         {{200, 100, 100, 50}},
         0,
         Pts({{0, 0}, {0, 100}, {0, 150}, {200, 0}, {200, 150}, {300, 0}, {300, 100}})},
        {"a slide stopped by a neighbour",
         {{0, 0, 100, 100}, {300, 50, 100, 100}},
         0,
         Pts({{0, 0}, {0, 100}, {0, 150}, {100, 0}, {100, 50}, {300, 0}, {300, 150}, {400, 0}, {400, 50}})},
        {"nothing in the last row or column",
         {{0, 599, 100, 100}, {899, 0, 100, 100}},
         0,
         Pts({{0, 0}, {0, 100}, {100, 0}, {100, 599}, {899, 100}})},
        {"equal stops, first placed", {{0, 0, 100, 200}, {100, 0, 1, 200}, {300, 50, 50, 50}}, 0, {}},
        {"equal stops, second placed", {{100, 0, 1, 200}, {0, 0, 100, 200}, {300, 50, 50, 50}}, 0, {}},
    };
    for (const Case& c : cases) {
        // The third argument is the insert flag: with 0 the corners sort by column and then row,
        // with 1 by row and then column.
        EngineSheet<TypeParam> s(1000, 700, c.flag);
        s.LoadAll(c.pictures);
        const auto corners = s.CornerPoints();
        if (c.corners.empty()) {
            // Two pictures both end in column 100 at row 50: the corner is (101, 50) either way.
            EXPECT_NE(std::find(corners.begin(), corners.end(), cPoint(101, 50)), corners.end()) << c.name;
            EXPECT_EQ(std::find(corners.begin(), corners.end(), cPoint(100, 50)), corners.end()) << c.name;
        } else {
            EXPECT_EQ(corners, c.corners) << c.name;
        }
    }
}

TYPED_TEST(CornersTest, IdsFollowTheOrderOfDerivation) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{200, 100, 100, 50}});
    std::vector<int> ids;
    for (const clsInsertPoint& c : s.Corners.Points()) ids.push_back(c.ID());
    // Derived as a (0,100), b (0,150), c (200,150), d (200,0), e (300,0), f (300,100).
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 4, 3, 5, 6}));
}

// Excluding b leaves only the picture at the origin. Rebuilding with -1 brings back the same 9
// corners as the neighbour case in DerivedFromThePictures.
TYPED_TEST(CornersTest, AnExcludedPictureYieldsAndStopsNothing) {
    EngineSheet<TypeParam> s(1000, 700);
    const int b = s.LoadAll({{0, 0, 100, 100}, {300, 50, 100, 100}});
    s.Typesetting.BuildInsertPoints(b);
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}, {0, 100}, {100, 0}}));
    s.Typesetting.BuildInsertPoints(-1);
    EXPECT_EQ(s.Corners.Count(), 9);
}

// With flag 1 the same seven corners sort by row first, so (200,0) and (300,0) come before
// (0,100).
TYPED_TEST(CornersTest, ChangingTheDirectionSortsAgain) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{200, 100, 100, 50}});
    s.Corners.setInsertFlag(1);
    s.Typesetting.BuildInsertPoints(-1);
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}, {200, 0}, {300, 0}, {0, 100}, {300, 100}, {0, 150}, {200, 150}}));
}

TYPED_TEST(CornersTest, CornersAddedAfterARebuildGetTheNextIds) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{0, 0, 100, 50}});
    s.Corners.AddInsertPoint(cPoint(50, 50));
    s.Corners.AddInsertPoint(cPoint(0, 50));  // present already
    std::vector<std::pair<int, int>> listing;
    // X*1000+Y packs a point into one number: (50,50) becomes 50050 and (100,0) becomes 100000.
    // The duplicate (0,50) adds nothing, and the new point takes ID 3 after the rebuilt 0 to 2.
    for (const clsInsertPoint& c : s.Corners.Points()) listing.emplace_back(c.X() * 1000 + c.Y(), c.ID());
    EXPECT_EQ(listing, (std::vector<std::pair<int, int>>{{0, 0}, {50, 1}, {50050, 3}, {100000, 2}}));
}

TYPED_TEST(CornersTest, ARebuildFollowsDeletedAndMovedPictures) {
    EngineSheet<TypeParam> s(1000, 700);
    // The second picture lands below the first at (0,50), as the check on the next lines shows.
    const int a = s.Place(100, 50);
    const int b = s.Place(100, 50);
    EXPECT_EQ(s.RectOf(b), cRect(0, 50, 100, 50));
    s.SubPics.DelSubPic(a);
    s.Typesetting.BuildInsertPoints(-1);
    // After a is deleted, the corners trace b alone at (0,50) to (100,100).
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}, {0, 100}, {100, 0}, {100, 50}}));
    // Once b has moved to the origin, the corners match the single picture in
    // DerivedFromThePictures.
    s.Typesetting.MoveTypesetting(b, cPoint(0, 0));
    s.Typesetting.BuildInsertPoints(-1);
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}, {0, 50}, {100, 0}}));
}

}  // namespace
