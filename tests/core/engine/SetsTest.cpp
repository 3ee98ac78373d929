/*
 * Checks the building blocks of the layout engine one rule at a time. It covers paper pixel sizes,
 * picture create, move, resize and rotate, picture-set IDs and change counting, and the corner
 * set's trial order, duplicates and deletion. Each test builds its own objects, so none depends on
 * another.
 */
#include <gtest/gtest.h>

#include "EngineSheet.h"

namespace {

TEST(clsPaperTest, PixelSizeRoundsHalvesToEven) {
    struct Case {
        float w, h;
        int dpi;
        int pw, ph;
    } cases[] = {
        {2.5f, 3.0f, 300, 750, 900},
        {0.5f, 0.5f, 5, 2, 2},
        {1.5f, 2.5f, 3, 4, 8},
        {1000.0f, 700.0f, 1, 1000, 700},
        {12.0f, 120.0f, 300, 3600, 36000},
    };
    for (const Case& c : cases) {
        clsPaper paper;
        paper.Create(c.w, c.h, c.dpi);
        EXPECT_EQ(paper.PixelWidth(), c.pw) << c.w << " x " << c.dpi;
        EXPECT_EQ(paper.PixelHeight(), c.ph) << c.h << " x " << c.dpi;
        EXPECT_EQ(paper.PaperRect().Rect(), cRect(0, 0, c.pw, c.ph));
        EXPECT_FALSE(paper.SaveToMemory());
        EXPECT_FALSE(paper.SaveToDisk());
    }
}

// Create replaces the size but keeps the place. MoveTo takes only the corner's point, not its ID
// 7, and a picture has ID -1 until a set adds it.
TEST(clsSubPicTest, CreateSetsTheSizeAndKeepsThePlace) {
    clsSubPic sp;
    sp.Create("/pics/a.jpg", 120, 80);
    EXPECT_EQ(sp.Rect(), cRect(0, 0, 120, 80));
    EXPECT_EQ(sp.PathFileName(), "/pics/a.jpg");
    sp.MoveToPoint(cPoint(30, 40));
    sp.Create("/pics/a.jpg", 50, 60);
    EXPECT_EQ(sp.Rect(), cRect(30, 40, 50, 60));
    sp.MoveTo(clsInsertPoint(7, cPoint(1, 2)));
    sp.ReSize(5, 6);
    EXPECT_EQ(sp.Rect(), cRect(1, 2, 5, 6));
    EXPECT_EQ(sp.ID(), -1);
}

// Kind 1 with Delta 20 turns 300x220 into 200x320 and a second call turns it back. Kind 3 leaves
// the rectangle but still flips the flag.
TEST(clsSubPicTest, RotationFlipsTheTurnedFlag) {
    clsSubPic sp;
    sp.CreateOld("/pics/b.jpg", 10, 20, 300, 220, false);
    sp.Rotation(1, 20);
    EXPECT_TRUE(sp.HaveRotationg());
    EXPECT_EQ(sp.Rect(), cRect(10, 20, 200, 320));
    sp.Rotation(1, 20);
    EXPECT_FALSE(sp.HaveRotationg());
    EXPECT_EQ(sp.Rect(), cRect(10, 20, 300, 220));
    sp.Rotation(3, 20);  // an unknown strip rule still flips the flag
    EXPECT_TRUE(sp.HaveRotationg());
    EXPECT_EQ(sp.Rect(), cRect(10, 20, 300, 220));
}

// IDs count from 0. A deleted ID is never handed out again, iteration runs in ID order, and -1 or
// unknown IDs give nullptr.
TEST(clsSubPicSetTest, IdsAreNeverReused) {
    clsSubPicSet set;
    EXPECT_TRUE(set.IsEmpty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.AddSubPic(std::make_unique<clsSubPic>()), i);
    EXPECT_TRUE(set.DelSubPic(1));
    EXPECT_FALSE(set.DelSubPic(1));
    EXPECT_EQ(set.GetSubPicByID(1), nullptr);
    EXPECT_EQ(set.AddSubPic(std::make_unique<clsSubPic>()), 3);
    EXPECT_EQ(set.Count(), 3);
    std::vector<int> order;
    for (const auto& [id, sp] : set.SubPics()) {
        EXPECT_EQ(sp->ID(), id);
        order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(set.GetSubPicByID(3)->ID(), 3);
    EXPECT_EQ(set.GetSubPicByID(-1), nullptr);
    EXPECT_EQ(set.GetSubPicByID(4), nullptr);
}

// Kind 0 with Delta 0 turns 100x50 into 50x100 and moves it to the corner's point. An unknown ID
// gives false.
TEST(clsSubPicSetTest, SubPicRatationTurnsAndMoves) {
    clsSubPicSet set;
    auto sp = std::make_unique<clsSubPic>();
    sp->CreateOld("a", 0, 0, 100, 50, false);
    const int id = set.AddSubPic(std::move(sp));
    EXPECT_TRUE(set.SubPicRatation(id, clsInsertPoint(0, cPoint(7, 8)), 0, 0));
    EXPECT_EQ(set.GetSubPicByID(id)->Rect(), cRect(7, 8, 50, 100));
    EXPECT_FALSE(set.SubPicRatation(id + 1, clsInsertPoint(), 0, 0));
}

// Changes made through the pointer from GetSubPicByID still raise the set's revision.
TEST(clsSubPicSetTest, EveryChangeOfAPictureIsNoticed) {
    clsSubPicSet set;
    const int id = set.AddSubPic(std::make_unique<clsSubPic>());
    auto rev = set.Revision();
    clsSubPic* sp = set.GetSubPicByID(id);
    sp->MoveToPoint(cPoint(1, 1));
    EXPECT_GT(set.Revision(), rev);
    rev = set.Revision();
    sp->ReSize(3, 3);
    EXPECT_GT(set.Revision(), rev);
    rev = set.Revision();
    sp->Rotation(0, 0);
    EXPECT_GT(set.Revision(), rev);
}

// Points in set order as (x, y, ID), so order, values and IDs are compared at once.
std::vector<std::tuple<int, int, int>> Listing(const clsInsertPointSet& set) {
    std::vector<std::tuple<int, int, int>> out;
    for (const clsInsertPoint& c : set.Points()) out.emplace_back(c.X(), c.Y(), c.ID());
    return out;
}

// Flag 0 orders by x then y, and flag 1 by y then x. The repeated (100,0) is dropped without using
// up an ID, and Item is 1-based, so 0 and Count()+1 hold nothing.
TEST(clsInsertPointSetTest, KeepsTrialOrderWithoutDuplicates) {
    struct Case {
        short flag;
        std::vector<std::tuple<int, int, int>> expected;
    } cases[] = {
        {0, {{0, 0, 0}, {0, 50, 2}, {100, 0, 1}, {100, 20, 3}}},
        {1, {{0, 0, 0}, {100, 0, 1}, {100, 20, 3}, {0, 50, 2}}},
    };
    for (const Case& c : cases) {
        clsInsertPointSet set;
        set.setInsertFlag(c.flag);
        for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {0, 50}, {100, 0}, {100, 20}}) set.AddInsertPoint(cPoint(x, y));
        EXPECT_EQ(Listing(set), c.expected) << "flag " << c.flag;
        EXPECT_EQ(set.Count(), 4);
        EXPECT_EQ(set.Item(2)->X(), std::get<0>(c.expected[1]));
        EXPECT_FALSE(set.Item(0).has_value());
        EXPECT_FALSE(set.Item(5).has_value());
    }
}

// ClearAll also restarts the ID counter at 0.
TEST(clsInsertPointSetTest, ClearAllRestartsTheIds) {
    clsInsertPointSet set;
    set.AddInsertPoint(cPoint(5, 5));
    set.AddInsertPoint(cPoint(6, 5));
    set.ClearAll();
    set.AddInsertPoint(cPoint(9, 9));
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Item(1)->ID(), 0);
}

TEST(clsInsertPointSetTest, DeleteByIdOrPosition) {
    clsInsertPointSet set;
    for (int x : {30, 10, 20}) set.AddInsertPoint(cPoint(x, 0));  // IDs 0, 1, 2 sorted as 10, 20, 30
    // Deletes by ID, so (20,0), which has ID 2, goes.
    EXPECT_TRUE(set.DelInsertPoint(2));
    EXPECT_FALSE(set.DelInsertPoint(2));
    EXPECT_EQ(Listing(set), (std::vector<std::tuple<int, int, int>>{{10, 0, 1}, {30, 0, 0}}));
    // Deletes by 1-based position, so (10,0) goes and only one point is left for index 2 to miss.
    EXPECT_TRUE(set.DelInsertPointByIdx(1));
    EXPECT_FALSE(set.DelInsertPointByIdx(2));
    EXPECT_EQ(set.Count(), 1);
    set.AddInsertPoint(cPoint(0, 0));
    EXPECT_EQ(set.Item(1)->ID(), 3);  // deleting never lowers the next ID
    EXPECT_TRUE(set.Item(1)->Equals(cPoint(0, 0)));
}

}  // namespace
