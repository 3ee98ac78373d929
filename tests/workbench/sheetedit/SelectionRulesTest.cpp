// The selection rules on the plain sheet: no widget, no engine; events go straight to the
// selection as the sheet widget splits them (Button 1 left, 2 right; Shift 1 Shift, 2 Ctrl).
#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "core/engine/clsSubPicSet.h"
#include "workbench/SheetPics.h"
#include "workbench/SheetSelection.h"

namespace {

using Indexes = std::vector<int>;
using Ask = SheetReply::Ask;

// Three 80 x 80 pictures in a row on an 800 x 600 sheet: 1 at (100, 100), 2 at (300, 100),
// 3 at (500, 100).
class SelectionRules : public ::testing::Test {
protected:
    // SetUp runs again at the start of each table case, after Dispose, so every case starts from
    // the same three pictures. Each picture is added with an empty QImage and an id of -1, because
    // no engine stands behind them.
    void SetUp() override {
        pics_.Config(800, 600, noEngine_);
        for (int x : {100, 300, 500})
            pics_.AddPbPic("/pics/a.jpg", cRect(x, 100, 80, 80), QImage(), -1, false, 80, 80, 0, 0, 0, 0, true);
    }
    // Reads the selected flags from the picture set, not from the selection's order lists; the
    // table tests check both, so the two must agree.
    Indexes Selected() const { return pics_.SelectedIndexes(); }

    clsSubPicSet noEngine_;  // no engine rectangles: each picture's own frame counts
    // pics_ is declared before selection_, so it is built first and already exists when selection_
    // is constructed from it.
    SheetPics pics_;
    SheetSelection selection_{pics_};
};

// The value 0 for the empty sheet cannot clash with a picture, because the pictures used here are
// numbered from 1.
enum Target { kPaper = 0 };
enum Kind { kDown, kMove, kUp };

struct Event {
    Kind kind;
    int target;  // 0 the empty sheet, else a picture
    int button;
    int shift;
    double x, y;  // in the sheet for the empty sheet, else in the picture
};

// Sends an Event to one of the six SheetSelection handlers, chosen by target and kind; any kind
// other than kDown or kMove counts as kUp. The reply is returned so that the reply table can
// inspect it.
SheetReply Send(SheetSelection& s, const Event& e) {
    if (e.target == kPaper) {
        if (e.kind == kDown) return s.PaperMouseDown(e.button, e.shift, e.x, e.y);
        if (e.kind == kMove) return s.PaperMouseMove(e.button, e.shift, e.x, e.y);
        return s.PaperMouseUp(e.button, e.shift, e.x, e.y);
    }
    if (e.kind == kDown) return s.PicMouseDown(e.target, e.button, e.shift, e.x, e.y);
    if (e.kind == kMove) return s.PicMouseMove(e.target, e.button, e.shift, e.x, e.y);
    return s.PicMouseUp(e.target, e.button, e.shift, e.x, e.y);
}

TEST_F(SelectionRules, ClicksAndBandsSelect) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        Indexes selected;
    };
    // A click is a press and a release with button 1 at picture-local (10, 10), or at sheet (10,
    // 10) on the empty sheet.
    auto click = [](int target, int shift) {
        return std::vector<Event>{{kDown, target, 1, shift, 10, 10}, {kUp, target, 1, shift, 10, 10}};
    };
    // Joins the event groups in order, so one case can chain clicks and bands.
    auto join = [](std::vector<std::vector<Event>> parts) {
        std::vector<Event> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Band example: from (90, 300) to (310, 150) spans x 90 to 310 and y 150 to 300. Picture 1
    // overlaps it at x 100 to 180 and y 150 to 180, and picture 2 only at x 300 to 310. Picture 3
    // starts at x 500 and is left out, which gives {1, 2}.
    const std::vector<Case> cases = {
        {"a click selects alone", click(2, 0), {2}},
        {"a second click moves the selection", join({click(2, 0), click(1, 0)}), {1}},
        {"Ctrl adds", join({click(1, 0), click(3, 2)}), {1, 3}},
        {"Shift on a selected one removes it", join({click(1, 0), click(3, 2), click(1, 1)}), {3}},
        {"a plain click in the group keeps that one", join({click(1, 0), click(3, 2), click(3, 0)}), {3}},
        {"the empty sheet clears", join({click(1, 0), click(kPaper, 0)}), {}},
        {"a band touching the first two",
         {{kDown, kPaper, 1, 0, 90, 300}, {kMove, kPaper, 1, 0, 310, 150}, {kUp, kPaper, 1, 0, 310, 150}},
         {1, 2}},
        {"a band with Ctrl flips what it touches",
         join({click(1, 0),
               {{kDown, kPaper, 1, 2, 90, 300}, {kMove, kPaper, 1, 2, 310, 150}, {kUp, kPaper, 1, 2, 310, 150}}}),
         {2}},
        {"a band that touches nothing clears",
         join({click(1, 0), {{kDown, kPaper, 1, 0, 0, 300}, {kMove, kPaper, 1, 0, 50, 500}, {kUp, kPaper, 1, 0, 50, 500}}}),
         {}},
        {"a right press selects alone", join({click(1, 0), {{kDown, 3, 2, 0, 5, 5}, {kUp, 3, 2, 0, 5, 5}}}), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pics_.Dispose();
        SetUp();
        selection_.Reset();
        for (const Event& e : c.events) Send(selection_, e);
        EXPECT_EQ(Selected(), c.selected);
        // Because the pictures lie left to right in index order, ByLeft matches ascending indexes,
        // and one expected list serves both checks.
        EXPECT_EQ(selection_.Order().ByLeft, c.selected);
    }
}

TEST_F(SelectionRules, RepliesTellTheSheetWhatToDo) {
    struct Case {
        const char* what;
        std::vector<Event> before;  // sent first, replies not checked
        Event event;
        Ask ask;
        int x, y;
        bool frameChanged;
        std::optional<cRect> frame;
    };
    const Event press2{kDown, 2, 1, 0, 10, 10};
    // Worked numbers: the press at local (10, 10) on picture 2 replies with its corner (300, 100).
    // The move to local (30, 20) gives the displacement (20, 10) and the frame (320, 110). A move
    // to local (10, -500) asks for -510 up, but the top stops at 0, so the reply is -100.
    const std::vector<Case> cases = {
        {"a right press on the sheet asks for its menu", {}, {kDown, kPaper, 2, 0, 5, 5}, Ask::LayoutMenu, 0, 0, false, {}},
        {"a right press on a picture asks for the picture menu", {}, {kDown, 1, 2, 0, 5, 5}, Ask::PicMenu, 0, 0, false, {}},
        {"a left press shows the group's frame and starts the drag",
         {}, press2, Ask::LeftDown, 300, 100, true, cRect(300, 100, 80, 80)},
        {"a move asks for the displacement and moves the frame",
         {press2}, {kMove, 2, 1, 0, 30, 20}, Ask::LeftMove, 20, 10, true, cRect(320, 110, 80, 80)},
        {"the frame stays on the sheet",
         {press2}, {kMove, 2, 1, 0, 10, -500}, Ask::LeftMove, 0, -100, true, cRect(300, 0, 80, 80)},
        {"the release hides the frame and ends the drag at the start corner",
         {press2, {kMove, 2, 1, 0, 30, 20}}, {kUp, 2, 1, 0, 30, 20}, Ask::LeftUp, 300, 100, true, std::nullopt},
        {"a move without a press asks nothing", {}, {kMove, 2, 1, 0, 30, 20}, Ask::None, 0, 0, false, {}},
        {"a release on the sheet asks nothing", {}, {kUp, kPaper, 1, 0, 5, 5}, Ask::None, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pics_.Dispose();
        SetUp();
        selection_.Reset();
        for (const Event& e : c.before) Send(selection_, e);
        const SheetReply r = Send(selection_, c.event);
        EXPECT_EQ(r.ask, c.ask);
        // Only asks tied to a picture carry its index; None and LayoutMenu are left unchecked.
        if (c.ask != Ask::None && c.ask != Ask::LayoutMenu) {
            EXPECT_EQ(r.Index, c.event.target);
        }
        EXPECT_EQ(r.X, c.x);
        EXPECT_EQ(r.Y, c.y);
        EXPECT_EQ(r.FrameChanged, c.frameChanged);
        // DragFrame is empty when the frame is hidden, as after the release, and when no frame was
        // shown.
        EXPECT_EQ(r.DragFrame, c.frame);
    }
}

TEST_F(SelectionRules, KeysAndDoubleClicksAskForTurnAndDelete) {
    // Two key codes map to Rotation and Del, and any other code, such as 65, asks for nothing.
    EXPECT_EQ(selection_.PicKeyDown(2, 32, 0).ask, Ask::Rotation);
    EXPECT_EQ(selection_.PicKeyDown(2, 46, 0).ask, Ask::Del);
    EXPECT_EQ(selection_.PicKeyDown(2, 65, 0).ask, Ask::None);
    EXPECT_EQ(selection_.PicDbClick(2).ask, Ask::Rotation);
}

}  // namespace
