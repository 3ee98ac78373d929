/*
 * These tests drive the shown sheet widget with QTest mouse events through SheetFixture and check
 * the selection it keeps. They cover plain and modifier clicks, rubber bands, the two sort orders,
 * right-press menus and the left-drag signals. The sheet is shown one to one, so At and Centre
 * give screen points equal to sheet points. One plain test checks which menu entries each
 * SheetMenuState turns on.
 */
#include <QSignalSpy>

#include "workbench/sheetsupport/SheetFixture.h"

namespace {

using Indexes = std::vector<int>;

// One screen pixel is one sheet pixel.
class Selection : public sheettest::SheetFixture {
protected:
    // The step table below uses the numbers 1, 2 and 3 directly, so it relies on these three
    // placements getting those indexes.
    void SetUp() override {
        SheetFixture::SetUp();
        Sheet(800, 600, 800, 600);
        a_ = Place({100, 100, 80, 80});
        b_ = Place({300, 100, 80, 80});
        c_ = Place({500, 100, 80, 80});
    }
    int a_ = 0, b_ = 0, c_ = 0;
};

}  // namespace

TEST_F(Selection, ClicksSelectOnePictureAndModifierClicksToggle) {
    struct Step {
        const char* what;
        int picture;  // 0: the empty sheet
        Qt::KeyboardModifiers modifiers;
        Indexes selected;
    };
    // The steps build on each other, each starting from the selection the last one left. Shift
    // both adds an unselected picture and removes a selected one.
    const std::vector<Step> steps = {
        {"click selects alone", 2, {}, {2}},
        {"another click moves the selection", 1, {}, {1}},
        {"Ctrl adds", 3, Qt::ControlModifier, {1, 3}},
        {"Shift adds", 2, Qt::ShiftModifier, {1, 2, 3}},
        {"Shift on a selected one removes it", 1, Qt::ShiftModifier, {2, 3}},
        {"plain click inside the group keeps only that one", 3, {}, {3}},
        {"Ctrl on the last one leaves none", 3, Qt::ControlModifier, {}},
        {"click again", 1, {}, {1}},
        {"a click on the empty sheet clears", 0, {}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The point (400, 400) lies below every picture, whose frames end at y 180, so it hits the
        // empty sheet.
        Click(s.picture ? Centre(s.picture) : At(400, 400), s.modifiers);
        EXPECT_EQ(Selected(), s.selected);
        EXPECT_EQ(paper_.SelectedPicIdxOrderArray().ByLeft, s.selected);
    }
}

// The check between press and release shows that the press alone clears the selection.
TEST_F(Selection, APressOnTheEmptySheetClearsAtOnce) {
    Click(Centre(a_));
    Click(Centre(b_), Qt::ControlModifier);
    Press(At(400, 400));
    EXPECT_EQ(Selected(), Indexes{});
    Release(At(400, 400));
    EXPECT_TRUE(paper_.SelectedPicIdxOrderArray().IsEmpty());
}

TEST_F(Selection, RubberBandSelectsWhatItTouchesAndWithAModifierFlipsIt) {
    // From the empty sheet below the pictures up into the first two.
    Press(At(150, 300));
    // The band spans x 150 to 320 and y 150 to 300, which touches a (x 100 to 180) and b (x 300 to
    // 380) but not c (x 500).
    Move(At(250, 250));
    Move(At(320, 150));
    EXPECT_EQ(Selected(), (Indexes{a_, b_})) << "selected while the band runs";
    Release(At(320, 150));
    EXPECT_EQ(paper_.SelectedPicIdxOrderArray().ByLeft, (Indexes{a_, b_}));

    // With Ctrl, a band over the last two: b leaves the selection, c joins, a stays.
    Press(At(350, 300), Qt::LeftButton, Qt::ControlModifier);
    // The band spans x 350 to 520. b was selected and flips out, c flips in, and a lies outside
    // and stays.
    Move(At(520, 150), Qt::ControlModifier);
    Release(At(520, 150), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Indexes{a_, c_}));

    // A band drawn from a picture pressed with Shift.
    Press(Centre(b_), Qt::LeftButton, Qt::ShiftModifier);
    // A Shift press on an unselected picture adds it at once.
    EXPECT_EQ(Selected(), (Indexes{a_, b_, c_}));
    Move(At(540, 150), Qt::ShiftModifier);
    // From b's centre (340, 140) to (540, 150), the band touches b and c. Flipping them against
    // the earlier {a, c} gives {a, b}.
    EXPECT_EQ(Selected(), (Indexes{a_, b_})) << "b and c flipped against the selection from before the press";
    Release(At(540, 150), Qt::LeftButton, Qt::ShiftModifier);
}

// The band covers all five pictures. ByLeft sorts by left and then top: a and low share x 100, and
// b and tie share x 300. ByTop puts the three at y 100 first, then the two at y 300.
TEST_F(Selection, TheOrderListsSortByLeftThenTopAndByTopThenLeft) {
    const int low = Place({100, 300, 80, 80});   // under a
    const int tie = Place({300, 300, 80, 80});   // under b
    Press(At(50, 50));
    Move(At(700, 500));
    Release(At(700, 500));
    const SelectedPicOrder order = paper_.SelectedPicIdxOrderArray();
    EXPECT_EQ(order.Count(), 5);
    EXPECT_EQ(order.ByLeft, (Indexes{a_, low, b_, tie, c_}));
    EXPECT_EQ(order.ByTop, (Indexes{a_, b_, c_, low, tie}));
}

TEST_F(Selection, RightPressSelectsAloneAndAsksForTheMenu) {
    struct Step {
        const char* what;
        int picture;  // 0: the empty sheet
        SheetMenuState menu;
        Indexes selected;
    };
    Click(Centre(a_));
    Click(Centre(b_), Qt::ControlModifier);
    // A right press on a selected picture keeps the group and reports the group's size. On an
    // unselected picture it selects that picture alone.
    const std::vector<Step> steps = {
        {"on a selected picture of two", a_, PicMenuState(2), {a_, b_}},
        {"on the empty sheet with two selected", 0, LayoutMenuState(true), {a_, b_}},
        {"on an unselected picture", c_, PicMenuState(1), {c_}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QPoint p = s.picture ? Centre(s.picture) : At(400, 400);
        Press(p, Qt::RightButton);
        Release(p, Qt::RightButton);
        ASSERT_FALSE(host_.menus.empty());
        EXPECT_EQ(host_.menus.back(), s.menu);
        EXPECT_EQ(Selected(), s.selected);
    }
    // After a click clears the selection, the layout menu is built with false.
    Click(At(400, 400));
    Press(At(400, 400), Qt::RightButton);
    Release(At(400, 400), Qt::RightButton);
    EXPECT_EQ(host_.menus.back(), LayoutMenuState(false));
}

TEST(SheetMenu, PictureEntriesFollowTheSelection) {
    struct Case {
        SheetMenuState state;
        bool rotation, del, info, show;
    };
    // Only Show depends on the count being one. An empty layout menu turns off all four picture
    // entries, and the layout entries are on in every state.
    const std::vector<Case> cases = {
        {LayoutMenuState(false), false, false, false, false},
        {LayoutMenuState(true), true, true, true, true},
        {PicMenuState(1), true, true, true, true},
        {PicMenuState(2), true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.state.Rotation, c.rotation);
        EXPECT_EQ(c.state.Del, c.del);
        EXPECT_EQ(c.state.Info, c.info);
        EXPECT_EQ(c.state.Show, c.show);
        EXPECT_TRUE(c.state.NewLayout && c.state.ClearLayout && c.state.SaveAll);
    }
}

TEST_F(Selection, APressWithoutMovementIsNoDragStep) {
    QSignalSpy down(&paper_, &ucPbPaper::PicMouseLeftDown);
    QSignalSpy steps(&paper_, &ucPbPaper::PicMouseLeftMove);
    QSignalSpy up(&paper_, &ucPbPaper::PicMouseLeftUp);
    const QPoint p = Centre(a_);
    Press(p);
    ASSERT_EQ(down.count(), 1);
    // The press reports the coordinate 100, which matches a_'s corner at (100, 100).
    EXPECT_EQ(down.at(0).at(1).toDouble(), 100.0);
    // A move to the pressed point sends no step; only the later 6-pixel move sends one.
    Move(p);
    EXPECT_EQ(steps.count(), 0);
    Move(p + QPoint(6, 0));
    EXPECT_EQ(steps.count(), 1);
    Release(p + QPoint(6, 0));
    EXPECT_EQ(up.count(), 1);
    EXPECT_FALSE(paper_.MoveORect());
}
