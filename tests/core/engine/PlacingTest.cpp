/*
 * Typed tests that run every placing scenario against both engines on a fresh `EngineSheet`. A new
 * picture is first tested with `TestTypesetting` and then placed with `Typesetting` at the corner
 * index that was found; a turn is tested with `RotationTestTypesetting` and then done with
 * `RotationTypesetting`. Corner indices start at 1, and 0 from a turn test means turning in place.
 * The tests also check which corner wins under each insert flag, note-strip growth, rejection of
 * unknown pictures and corners, and loading a stored layout as it was stored.
 */
#include <gtest/gtest.h>

#include "EngineSheet.h"

namespace {

template <class Engine>
class PlacingTest : public ::testing::Test {};
TYPED_TEST_SUITE(PlacingTest, Engines, EngineNames);

// The outcome of a placement test: the chosen corner index, -1 when nothing fits, and whether the
// picture is to be turned.
struct Trial {
    int pointIndex;
    bool rotated;
};

// The outputs start at -2 and at the opposite of the preferred orientation, so the checks can only
// pass if the engine wrote both. The -1 marks a new picture rather than one already on the sheet.
template <class Engine>
Trial TryNew(EngineSheet<Engine>& s, int w, int h, short kind, int delta, bool haveRotation) {
    Trial t{-2, !haveRotation};
    EXPECT_TRUE(s.Typesetting.TestTypesetting(cRect(0, 0, w, h), t.rotated, kind, delta, -1, haveRotation, t.pointIndex));
    return t;
}

// `haveRotation` picks the orientation tried first, and the other is tried only when the first
// does not fit. With a strip of 20 below, 300 x 220 turned is 200 x 300 plus 20 rows, which is 200
// x 320, so a sheet one row shorter rejects it. With the strip at the right, 320 x 220 turned is
// 200 x 300 plus 20 columns, which is 220 x 300.
TYPED_TEST(PlacingTest, NewPictureFirstFitPreferredOrientationFirst) {
    struct Case {
        const char* name;
        int sheetW, sheetH;
        int w, h;
        short kind;
        int delta;
        bool haveRotation;
        int pointIndex;
        bool rotated;
        cRect placed;
    } cases[] = {
        {"upright", 1000, 700, 300, 200, 0, 0, false, 1, false, {0, 0, 300, 200}},
        {"turned by choice", 1000, 700, 300, 200, 0, 0, true, 1, true, {0, 0, 200, 300}},
        {"turned because upright is too wide", 200, 700, 300, 200, 0, 0, false, 1, true, {0, 0, 200, 300}},
        {"upright because turned is too tall", 1000, 250, 300, 200, 0, 0, true, 1, false, {0, 0, 300, 200}},
        {"fits in neither orientation", 1000, 700, 800, 900, 0, 0, false, -1, false, {}},
        {"strip below, upright exactly", 300, 220, 300, 220, 1, 20, false, 1, false, {0, 0, 300, 220}},
        {"strip below, one row short", 300, 219, 300, 220, 1, 20, false, -1, false, {}},
        {"strip below, turned exactly", 200, 320, 300, 220, 1, 20, false, 1, true, {0, 0, 200, 320}},
        {"strip below, turned one row short", 200, 319, 300, 220, 1, 20, false, -1, false, {}},
        {"strip right, turned", 220, 400, 320, 200, 2, 20, false, 1, true, {0, 0, 220, 300}},
    };
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(c.sheetW, c.sheetH);
        const Trial t = TryNew(s, c.w, c.h, c.kind, c.delta, c.haveRotation);
        EXPECT_EQ(t.pointIndex, c.pointIndex) << c.name;
        if (t.pointIndex == -1) {
            EXPECT_EQ(t.rotated, c.haveRotation) << c.name;  // as the preferred orientation left it
            EXPECT_EQ(s.Place(c.w, c.h, c.kind, c.delta, c.haveRotation), -1);
            EXPECT_TRUE(s.SubPics.IsEmpty());
            continue;
        }
        EXPECT_EQ(t.rotated, c.rotated) << c.name;
        const int id = s.Place(c.w, c.h, c.kind, c.delta, c.haveRotation);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(s.RectOf(id), c.placed) << c.name;
        // The stored picture must record the orientation that the test chose.
        EXPECT_EQ(s.SubPics.GetSubPicByID(id)->HaveRotationg(), c.rotated) << c.name;
    }
}

// After a 600 x 400 picture is loaded at the origin, the corner list order follows the insert
// flag, and the first corner in that order where 300 x 300 fits wins. The covered origin stays in
// the list but fails. Under flag 0, (0, 400) is corner 2 and fits down to row 699.
TYPED_TEST(PlacingTest, TheDirectionDecidesWhichCornerIsTriedFirst) {
    struct Case {
        short flag;
        std::vector<cPoint> corners;
        int pointIndex;
        cRect placed;
    } cases[] = {
        {0, Pts({{0, 0}, {0, 400}, {600, 0}}), 2, {0, 400, 300, 300}},
        {1, Pts({{0, 0}, {600, 0}, {0, 400}}), 2, {600, 0, 300, 300}},
    };
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(1000, 700, c.flag);
        s.LoadAll({{0, 0, 600, 400}});
        EXPECT_EQ(s.CornerPoints(), c.corners);
        EXPECT_EQ(TryNew(s, 300, 300, 0, 0, false).pointIndex, c.pointIndex);
        const int id = s.Place(300, 300);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(s.RectOf(id), c.placed);
    }
}

// In the first case, 300 x 200 turned to 200 x 300 fits where it stands. In the second, 300 x 100
// at row 600 turned would reach row 899, so it moves to corner 1, the origin, which is the only
// corner left without the picture. In the third, the turned 100 x 600 at the origin would overlap
// the picture below row 100, so the picture keeps its place and stays unturned.
TYPED_TEST(PlacingTest, TurningInPlaceAtACornerOrNotAtAll) {
    struct Case {
        const char* name;
        std::vector<cRect> pictures;  // the first one is turned
        int pointIndex;
        cRect after;
    } cases[] = {
        {"in place", {{0, 0, 300, 200}}, 0, {0, 0, 200, 300}},
        {"at the only corner without it", {{0, 600, 300, 100}}, 1, {0, 0, 100, 300}},
        {"nowhere", {{0, 0, 600, 100}, {0, 100, 1000, 600}}, -1, {0, 0, 600, 100}},
    };
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(1000, 700);
        s.LoadAll(c.pictures);
        int pointIndex = -2;
        EXPECT_TRUE(s.Typesetting.RotationTestTypesetting(0, 0, 0, pointIndex));
        EXPECT_EQ(pointIndex, c.pointIndex) << c.name;
        if (pointIndex >= 0) {
            EXPECT_TRUE(s.Typesetting.RotationTypesetting(0, pointIndex, 0, 0));
        }
        EXPECT_EQ(s.RectOf(0), c.after) << c.name;
        EXPECT_EQ(s.SubPics.GetSubPicByID(0)->HaveRotationg(), pointIndex >= 0) << c.name;
    }
}

// The turn test is given the same strip kind and size as the placement, so 300 x 220 with 20 rows
// below becomes 200 x 300 plus 20 rows, which is 200 x 320, in place at index 0.
TYPED_TEST(PlacingTest, TurnKeepsTheStripOnItsSide) {
    EngineSheet<TypeParam> s(1000, 700);
    const int id = s.Place(300, 220, 1, 20);  // 300 x 200 picture, 20 rows of strip below
    int pointIndex = -2;
    EXPECT_TRUE(s.Typesetting.RotationTestTypesetting(id, 1, 20, pointIndex));
    EXPECT_EQ(pointIndex, 0);
    EXPECT_TRUE(s.Typesetting.RotationTypesetting(id, pointIndex, 1, 20));
    EXPECT_EQ(s.RectOf(id), cRect(0, 0, 200, 320));
}

// A failed turn test leaves the corners built with every picture, so the next placement
// still finds the room beside the picture that could not turn.
TYPED_TEST(PlacingTest, AFailedTurnRestoresAllCorners) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{0, 0, 600, 100}, {0, 100, 1000, 600}});
    int pointIndex = -2;
    EXPECT_TRUE(s.Typesetting.RotationTestTypesetting(0, 0, 0, pointIndex));
    EXPECT_EQ(pointIndex, -1);
    // The corners built from both pictures are back, including (600, 0) beside the picture that
    // could not turn.
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}, {0, 100}, {600, 0}}));
    const int id = s.Place(300, 100);
    ASSERT_NE(id, -1);
    EXPECT_EQ(s.RectOf(id), cRect(600, 0, 300, 100));
}

// The only corner left is the origin, which matches index 1 reported for the turned picture's new
// place.
TYPED_TEST(PlacingTest, ATurnTestThatFitsLeavesTheCornersWithoutThePicture) {
    EngineSheet<TypeParam> s(1000, 700);
    s.LoadAll({{0, 600, 300, 100}});
    int pointIndex = -2;
    s.Typesetting.RotationTestTypesetting(0, 0, 0, pointIndex);
    EXPECT_EQ(pointIndex, 1);
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}}));
}

// Growing 300 x 220 to 300 x 240 needs rows 220 to 239. A picture starting at row 230 is in the
// way, while one at row 240 only touches the new edge. `ok` starts at the opposite of the expected
// answer, so the test result must be written.
TYPED_TEST(PlacingTest, NoteStripGrowsOnlyWhereThereIsRoom) {
    struct Case {
        int otherTop;
        bool ok;
    } cases[] = {{230, false}, {240, true}};
    for (const Case& c : cases) {
        EngineSheet<TypeParam> s(1000, 700);
        s.LoadAll({{0, 0, 300, 220}, {0, c.otherTop, 300, 100}});
        bool ok = !c.ok;
        const cRect grown(0, 0, 300, 240);
        s.Typesetting.SetNotesTestTypesetting(grown, 0, ok);
        EXPECT_EQ(ok, c.ok) << "other at row " << c.otherTop;
        if (!ok) continue;
        EXPECT_TRUE(s.Typesetting.SetNotesTypesetting(grown, 0, ok));
        EXPECT_TRUE(ok);
        EXPECT_EQ(s.RectOf(0), grown);
    }
}

// Only `id` exists, so `id + 1` is an unknown picture, and `Count() + 1` is past the last valid
// corner index. Each call must return false, set its output to -1 or false, and leave the one
// picture, its place and its orientation unchanged.
TYPED_TEST(PlacingTest, UnknownPicturesAndCornersChangeNothing) {
    EngineSheet<TypeParam> s(1000, 700);
    const int id = s.Place(100, 100);
    bool rotated = false, ok = true;
    int pointIndex = 5, newID = 7;
    EXPECT_FALSE(s.Typesetting.TestTypesetting(cRect(), rotated, 0, 0, id + 1, false, pointIndex));
    EXPECT_EQ(pointIndex, -1);
    EXPECT_FALSE(s.Typesetting.RotationTestTypesetting(id + 1, 0, 0, pointIndex));
    EXPECT_FALSE(s.Typesetting.RotationTypesetting(id + 1, 0, 0, 0));
    EXPECT_FALSE(s.Typesetting.RotationTypesetting(id, s.Corners.Count() + 1, 0, 0));
    EXPECT_FALSE(s.Typesetting.SetNotesTypesetting(cRect(0, 0, 5, 5), id + 1, ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(s.Typesetting.MoveTypesetting(id + 1, cPoint(1, 1)));
    auto sp = std::make_unique<clsSubPic>();
    sp->Create("x", 10, 10);
    EXPECT_FALSE(s.Typesetting.Typesetting(std::move(sp), s.Corners.Count() + 1, false, 0, 0, newID));
    EXPECT_EQ(newID, -1);
    EXPECT_EQ(s.SubPics.Count(), 1);
    EXPECT_EQ(s.RectOf(id), cRect(0, 0, 100, 100));
    EXPECT_FALSE(s.SubPics.GetSubPicByID(id)->HaveRotationg());
}

// Stored pictures are taken without any fit check: a rectangle past the sheet's edge and an
// overlapping one are both kept. IDs follow load order from 0, and the stored turned flag is kept.
TYPED_TEST(PlacingTest, AStoredLayoutIsTakenAsStored) {
    EngineSheet<TypeParam> s(1000, 700);
    const int a = s.LoadOld(cRect(900, 650, 200, 100), true);  // reaches beyond the sheet
    const int b = s.LoadOld(cRect(950, 600, 100, 100));       // overlaps a
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(s.RectOf(a), cRect(900, 650, 200, 100));
    EXPECT_TRUE(s.SubPics.GetSubPicByID(a)->HaveRotationg());
    EXPECT_EQ(s.CornerPoints(), Pts({{0, 0}}));  // no rebuild until asked
}

}  // namespace
