#include <climits>

#include "workbench/sheetsupport/SheetFixture.h"

namespace {

// One screen pixel is one sheet pixel, so a drag of n screen pixels asks for n sheet pixels.
class Edit : public sheettest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        Sheet(800, 600, 800, 600);
    }
    // Selects the pictures: the first by a click, the others by Ctrl-clicks.
    void SelectPics(const std::vector<int>& indexes) {
        bool first = true;
        for (int i : indexes) {
            Click(Centre(i), first ? Qt::KeyboardModifiers() : Qt::ControlModifier);
            first = false;
        }
    }
    // Every picture's frame on the sheet equals its frame in the engine.
    void ExpectInStep() {
        EXPECT_EQ(editor_.SubPics().Count(), paper_.PicNum());
        for (const auto& [index, pic] : paper_.Pics()) {
            if (index != 0) {
                EXPECT_EQ(FrameOf(index), EngineOf(index)) << "picture " << index;
            }
        }
    }
};

}  // namespace

TEST_F(Edit, AGroupDraggedIntoFreeRoomMovesAsAWhole) {
    const int a = Place({100, 100, 80, 80});
    const int b = Place({200, 150, 80, 80});
    const int other = Place({500, 100, 80, 80});
    SelectPics({a, b});
    Drag(Centre(a), Centre(a) + QPoint(30, 40));
    EXPECT_EQ(FrameOf(a), cRect(130, 140, 80, 80));
    EXPECT_EQ(FrameOf(b), cRect(230, 190, 80, 80));
    EXPECT_EQ(FrameOf(other), cRect(500, 100, 80, 80));
    EXPECT_EQ(Selected(), (std::vector<int>{a, b})) << "a drag keeps the group";
    EXPECT_TRUE(paper_.IsDirty());
    EXPECT_GE(host_.statusShown, 1);
    ExpectInStep();
}

TEST_F(Edit, DragStepsStopAtNeighboursAndKeepAway) {
    struct Case {
        const char* what;
        std::vector<cRect> group;
        std::vector<cRect> others;
        QPoint drag;
        QPoint landed;  // the group's first picture's corner afterwards
    };
    const std::vector<Case> cases = {
        // Two columns free left of a tall picture: every try collides, the slide stops flush.
        {"slides flush against the neighbour", {{152, 200, 40, 40}, {152, 250, 40, 40}}, {{100, 100, 50, 300}},
         {-30, 0}, {150, 200}},
        // Asked to overlap a neighbour's corner by 3 pixels: the first diagonal try is free.
        {"first diagonal try", {{100, 100, 50, 50}}, {{200, 200, 50, 50}}, {53, 53}, {148, 148}},
        // Asked to move left into a neighbour, it may land lower, where the diagonal clears it.
        {"a later diagonal try", {{200, 100, 50, 50}}, {{100, 60, 50, 50}}, {-60, 0}, {150, 110}},
        // A group whose frame encloses a picture that is not in it cannot move.
        {"an enclosed picture holds the group", {{100, 100, 40, 40}, {200, 100, 40, 40}}, {{150, 100, 40, 40}},
         {8, 8}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper_.Dispose();
        Sheet(800, 600, 800, 600);
        std::vector<int> group;
        for (const cRect& r : c.group) group.push_back(Place(r));
        std::vector<int> others;
        for (const cRect& r : c.others) others.push_back(Place(r, "/pics/other.jpg"));
        SelectPics(group);
        Drag(Centre(group[0]), Centre(group[0]) + c.drag, 1);
        EXPECT_EQ(FrameOf(group[0]).Left(), c.landed.x());
        EXPECT_EQ(FrameOf(group[0]).Top(), c.landed.y());
        for (std::size_t i = 1; i < group.size(); ++i)
            EXPECT_EQ(FrameOf(group[i]).Left() - FrameOf(group[0]).Left(), c.group[i].Left() - c.group[0].Left());
        for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(FrameOf(others[i]), c.others[i]);
        ExpectInStep();
    }
}

TEST_F(Edit, AGroupDraggedPastTheSheetEdgeStopsAtTheEdge) {
    const int a = Place({600, 400, 80, 80});
    const int b = Place({700, 450, 60, 60});
    SelectPics({a, b});
    Drag(Centre(a), Centre(a) + QPoint(300, 300), 3);
    EXPECT_EQ(FrameOf(b), cRect(740, 540, 60, 60)) << "flush with the right and bottom edges";
    EXPECT_EQ(FrameOf(a), cRect(640, 490, 80, 80));
    Drag(Centre(a), At(1, 1), 3);  // (QTest takes the point (0, 0) for the widget's centre)
    EXPECT_EQ(FrameOf(a), cRect(0, 0, 80, 80)) << "flush with the left and top edges";
    ExpectInStep();
}

TEST_F(Edit, ADragStepAskedBeyondTheSheetLandsOnIt) {
    // The step handler itself keeps the group on the sheet, whatever displacement it is asked.
    const int a = Place({600, 400, 80, 80});
    Place({300, 300, 80, 80}, "/pics/other.jpg");
    SelectPics({a});
    Press(Centre(a));  // arms the drag
    editor_.PbPaper_PicMouseLeftMove(a, 5000, 40);
    EXPECT_EQ(FrameOf(a), cRect(720, 440, 80, 80));
    Release(Centre(a));
    Press(Centre(a));
    editor_.PbPaper_PicMouseLeftMove(a, -5000, -5000);
    EXPECT_EQ(FrameOf(a), cRect(0, 0, 80, 80));
    Release(Centre(a));
    ExpectInStep();
    const cRect sheet = paper_.PaperRect();
    EXPECT_TRUE(sheet.ContainsRect(FrameOf(a)));
}

TEST_F(Edit, SpaceTurnsTheSelectionWhereItHasRoom) {
    struct Case {
        const char* what;
        cRect frame;
        int16_t loc;
        int nw;
        std::vector<cRect> others;
        cRect turned;
    };
    const std::vector<Case> cases = {
        {"in place, the strip stays below", {10, 20, 300, 459}, 1, 59, {}, {10, 20, 400, 359}},
        {"no room anywhere: unchanged", {0, 0, 100, 600}, 0, 0, {{100, 0, 700, 600}}, {0, 0, 100, 600}},
        // Turned in place it would leave the sheet; the first free corner takes it.
        {"moved to a free corner", {700, 0, 100, 300}, 0, 0, {{0, 0, 300, 200}}, {0, 200, 300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paper_.Dispose();
        Sheet(800, 600, 800, 600);
        const int i = Place(c.frame, "/pics/a.jpg", sheettest::Solid(Qt::blue), false, c.loc, c.nw);
        for (const cRect& r : c.others) Place(r, "/pics/other.jpg");
        SelectPics({i});
        QTest::keyClick(&paper_, Qt::Key_Space);
        EXPECT_EQ(FrameOf(i), c.turned);
        EXPECT_EQ(paper_.PbShowPic(i)->NotesLocation(), c.loc);
        ExpectInStep();
    }
}

TEST_F(Edit, ADoubleClickTurnsAndTurnsBack) {
    const int i = Place({100, 100, 200, 120});
    const auto doubleClick = [&] {
        const QPoint p = Centre(i);
        Click(p);
        QTest::mouseDClick(&paper_, Qt::LeftButton, {}, p);
        Release(p);
    };
    doubleClick();
    EXPECT_EQ(FrameOf(i), cRect(100, 100, 120, 200));
    EXPECT_TRUE(paper_.PbShowPic(i)->HaveRotation());
    doubleClick();
    EXPECT_EQ(FrameOf(i), cRect(100, 100, 200, 120));
    ExpectInStep();
}

TEST_F(Edit, DeleteRemovesTheSelectionAndFreesItsPlace) {
    const int a = Place({0, 0, 200, 200}, "/pics/a.jpg");
    const int b = Place({200, 0, 200, 200}, "/pics/b.jpg");
    const int c = Place({400, 0, 200, 200}, "/pics/c.jpg");
    SelectPics({a, c});
    QTest::keyClick(&paper_, Qt::Key_Delete);
    EXPECT_EQ(paper_.PicNum(), 1);
    EXPECT_EQ(paper_.PbShowPic(a), nullptr);
    EXPECT_NE(paper_.PbShowPic(b), nullptr);
    EXPECT_EQ(host_.deleted, (std::vector<std::string>{"/pics/a.jpg", "/pics/c.jpg"}));
    EXPECT_EQ(paper_.PbedPicRecord().GetPbedPicNewCopyNum(mdlMain::GetPc1FileName("/pics/a.jpg")), 0);
    EXPECT_TRUE(paper_.SelectedPicIdxOrderArray().IsEmpty());
    ExpectInStep();

    // The next placement of that size takes the freed corner.
    bool rotated = false;
    int corner = -1;
    editor_.Typesetting().TestTypesetting(cRect(0, 0, 200, 200), rotated, 0, 0, -1, false, corner);
    ASSERT_GT(corner, 0);
    EXPECT_EQ(editor_.InsertPoints().Item(corner)->X(), 0);
    EXPECT_EQ(editor_.InsertPoints().Item(corner)->Y(), 0);

    // With nothing selected the keys do nothing.
    QTest::keyClick(&paper_, Qt::Key_Delete);
    QTest::keyClick(&paper_, Qt::Key_Space);
    EXPECT_EQ(paper_.PicNum(), 1);
}

TEST_F(Edit, CornersFollowTheGroupOnlyWhenTheDragEnds) {
    const int a = Place({0, 0, 100, 100});
    SelectPics({a});
    const auto cornerAt = [&](int x, int y) {
        for (const clsInsertPoint& p : editor_.InsertPoints().Points())
            if (p.X() == x && p.Y() == y) return true;
        return false;
    };
    ASSERT_TRUE(cornerAt(100, 0));
    Press(Centre(a));
    Move(Centre(a) + QPoint(200, 0));
    EXPECT_EQ(FrameOf(a).Left(), 200);
    EXPECT_TRUE(cornerAt(100, 0)) << "during the drag the corners are those from before";
    Release(Centre(a) + QPoint(200, 0));
    EXPECT_FALSE(cornerAt(100, 0));
    EXPECT_TRUE(cornerAt(300, 0));
}

TEST_F(Edit, ARequestBeyond32BitsEndsAtTheHostAndChangesNothing) {
    // A stored picture far out: its turn would end past the largest pixel position.
    const int far = Place({INT_MAX - 100, 0, 50, 150});
    paper_.PbShowPic(far)->SelectThis();
    emit paper_.PicAskRotation();  // as the sheet raises it: through the one wiring
    EXPECT_EQ(host_.overflows, 1);
    EXPECT_EQ(FrameOf(far), cRect(INT_MAX - 100, 0, 50, 150));
    EXPECT_FALSE(paper_.PbShowPic(far)->HaveRotation());
}
