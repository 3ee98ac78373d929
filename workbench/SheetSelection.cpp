/*
 * Turns the sheet's mouse and key events into changes to the pictures' selection and into
 * SheetReply requests for the widget. A press on the empty sheet, or a modifier press on a
 * picture, starts a rubber band; each later move reselects pictures whose engine rectangles it
 * touches. A left press on a picture while the selection is not empty starts a group drag; each
 * move asks for a displacement that keeps the group on the sheet. Within this file order_ is
 * rebuilt from the Selected flags only on releases and on a plain press that selects a new
 * picture, so during a band it still holds the selection from before the band. Picture index 0 is
 * never selected or unselected here.
 */
#include "workbench/SheetSelection.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/Rounding.h"
#include "workbench/SheetPics.h"

namespace {

constexpr int kLeft = 1;
constexpr int kKeySpace = 32;
constexpr int kKeyDelete = 46;

// Rounds through RoundToInt64 and narrows the result to int; the coordinates stored and compared
// here all pass through it.
int Round(double v) { return static_cast<int>(RoundToInt64(v)); }

// Builds a reply that carries only a request; FrameChanged stays false, so the widget leaves the
// drag frame as it is.
SheetReply Asking(SheetReply::Ask ask, int Index = 0, int X = 0, int Y = 0) {
    SheetReply r;
    r.ask = ask;
    r.Index = Index;
    r.X = X;
    r.Y = Y;
    return r;
}

// Adds a frame change to r, so a request and a frame travel in one reply; a nullopt frame tells
// the widget to hide it.
SheetReply Framing(std::optional<cRect> frame, SheetReply r = {}) {
    r.FrameChanged = true;
    r.DragFrame = frame;
    return r;
}

}  // namespace

SheetReply SheetSelection::PaperMouseDown(int Button, int Shift, double X, double Y) {
    if (Button == 2) {
        return Asking(SheetReply::Ask::LayoutMenu);
    }
    // Any press other than Button 2 starts a band. Without a modifier the selection is cleared
    // first; with one, the band later flips pictures against order_.
    m_FrameSelecting = true;
    if (Shift == 0)
        for (auto& [index, pic] : pics_.Pics())
            if (index != 0) pic->UnSelectThis();
    // The band's fixed corner, in sheet pixels, the same space RubberBand receives.
    m_FrameStart = cPoint(Round(X), Round(Y));
    return {};
}

SheetReply SheetSelection::PaperMouseMove(int, int Shift, double X, double Y) {
    if (m_FrameSelecting) RubberBand(X, Y, Shift);
    return {};
}

SheetReply SheetSelection::PaperMouseUp(int, int, double, double) {
    m_FrameSelecting = false;
    m_FrameStart.reset();
    // The band's result becomes order_ only here, on release.
    RebuildSelectedOrder();
    return {};
}

SheetReply SheetSelection::PicMouseDown(int Index, int Button, int Shift, double X, double Y) {
    const ucPbShowPic* pic = pics_.PbShowPic(Index);
    if (!pic || Index == 0) return {};
    // m_Moved tells PicMouseUp whether a left press was followed by a move; a release without one
    // narrows the selection to the pressed picture.
    if (Button == kLeft) m_Moved = false;
    if (Shift != 0) {
        // The pressed picture flips against the list, which keeps the selection from before the
        // press: a band drawn from here starts from that selection too.
        m_FrameSelecting = true;
        // order_ has not been rebuilt since before this press, so the picture is toggled against
        // the earlier selection.
        if (IsInOrderArray(Index))
            pics_.PbShowPic(Index)->UnSelectThis();
        else
            pics_.PbShowPic(Index)->SelectThis();
        const cRect e = pics_.EngineRect(*pic);
        // Press coordinates are relative to the picture; adding its engine rectangle's corner
        // gives sheet pixels, matching what PaperMouseDown stores.
        m_FrameStart = cPoint(Round(X + e.Left()), Round(Y + e.Top()));
    } else if (!pic->Selected()) {
        // A plain press on an already selected picture keeps the whole group, so it can be
        // dragged; narrowing waits for a release without a move.
        SelectOnly(Index);
        RebuildSelectedOrder();
    }
    if (Button == 2) {
        return Asking(SheetReply::Ask::PicMenu, Index);
    } else if (Button == kLeft && !order_.IsEmpty()) {
        m_Dragging = true;
        // The group's bounding box from the zbx coordinates, in 64 bits so Left+Width cannot
        // overflow. Example: members (10,20,w30,h40) and (50,5,w10,h10) give left 10, top 5, right
        // 60, bottom 60, so the frame is (10,5,50,55).
        long long left = LLONG_MAX, top = LLONG_MAX, right = 0, bottom = 0;
        for (int i : order_.ByLeft) {
            const ucPbShowPic* member = pics_.PbShowPic(i);
            if (!member) continue;
            left = std::min<long long>(left, member->zbxLeft());
            top = std::min<long long>(top, member->zbxTop());
            right = std::max<long long>(right, static_cast<long long>(member->zbxLeft()) + member->zbxWidth());
            bottom = std::max<long long>(bottom, static_cast<long long>(member->zbxTop()) + member->zbxHeight());
        }
        // No member of order_ could be found, so no drag starts.
        if (left == LLONG_MAX) {
            m_Dragging = false;
            return {};
        }
        moveORect_ = cRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                           static_cast<int>(bottom - top));
        // The grab point is the press position inside the pressed picture; PicMouseMove measures
        // displacement from it.
        m_GrabX = Round(X);
        m_GrabY = Round(Y);
        return Framing(moveORect_, Asking(SheetReply::Ask::LeftDown, Index, moveORect_->Left(), moveORect_->Top()));
    }
    return {};
}

SheetReply SheetSelection::PicMouseMove(int Index, int Button, int Shift, double X, double Y) {
    const ucPbShowPic* pic = pics_.PbShowPic(Index);
    if (!pic || Index == 0) return {};
    if (Button == kLeft) m_Moved = true;
    if (m_FrameSelecting) {
        const cRect e = pics_.EngineRect(*pic);
        RubberBand(X + e.Left(), Y + e.Top(), Shift);
        return {};
    }
    if (Button != kLeft || !m_Dragging || !moveORect_) return {};
    // The corner is recomputed from the pictures' present places, because they may have moved
    // after earlier LeftMove replies.
    const std::optional<cPoint> corner = GroupCorner();
    if (!corner) return {};
    moveORect_->setLeft(corner->X());
    moveORect_->setTop(corner->Y());
    // X is measured from the pressed picture's present place, so each move asks only for the
    // displacement still missing.
    cRect c(Round(X - m_GrabX + moveORect_->Left()), Round(Y - m_GrabY + moveORect_->Top()), moveORect_->Width(),
            moveORect_->Height());
    // Example: grab at X 10, move reported at X 25, corner 100, so the frame goes to Left 115 and
    // LeftMove asks for 15. With sheet width 800 and group width 200, Left stops at 600. For a
    // group wider than the sheet, the right-edge clamp runs last, so Left ends negative.
    const cRect& sheet = pics_.PaperRect();
    if (c.Left() < 0) c.setLeft(0);
    if (c.Top() < 0) c.setTop(0);
    if (c.Left() > sheet.Width() - c.Width()) c.setLeft(sheet.Width() - c.Width());
    if (c.Top() > sheet.Height() - c.Height()) c.setTop(sheet.Height() - c.Height());
    return Framing(c, Asking(SheetReply::Ask::LeftMove, Index, c.Left() - moveORect_->Left(), c.Top() - moveORect_->Top()));
}

SheetReply SheetSelection::PicMouseUp(int Index, int Button, int Shift, double, double) {
    // A left click with no move and no modifier narrows a group selection to the clicked picture.
    if (Button == kLeft && !m_Moved && Shift == 0 && Index != 0 && pics_.PbShowPic(Index)) SelectOnly(Index);
    m_Moved = false;
    m_FrameSelecting = false;
    m_FrameStart.reset();
    RebuildSelectedOrder();
    if (Button == kLeft && m_Dragging && moveORect_) {
        // The frame is copied before the reset: LeftUp reports its last stored corner, and the
        // nullopt frame hides it.
        const cRect frame = *moveORect_;
        moveORect_.reset();
        m_Dragging = false;
        return Framing(std::nullopt, Asking(SheetReply::Ask::LeftUp, Index, frame.Left(), frame.Top()));
    }
    return {};
}

SheetReply SheetSelection::PicDbClick(int Index) { return Asking(SheetReply::Ask::Rotation, Index); }

SheetReply SheetSelection::PicKeyDown(int Index, int KeyCode, int) {
    // Space asks for a rotation, like a double click; Delete asks for removal.
    if (KeyCode == kKeySpace) return Asking(SheetReply::Ask::Rotation, Index);
    if (KeyCode == kKeyDelete) return Asking(SheetReply::Ask::Del, Index);
    return {};
}

void SheetSelection::RebuildSelectedOrder() {
    struct Entry {
        int Index;
        cRect Rect;
    };
    std::vector<Entry> selected;
    for (const auto& [index, pic] : pics_.Pics())
        if (index != 0 && pic->Selected()) selected.push_back({index, pics_.EngineRect(*pic)});
    order_ = {};
    if (selected.empty()) return;
    // Stable sorts over the pictures in index order: equal keys keep that order.
    std::stable_sort(selected.begin(), selected.end(), [](const Entry& a, const Entry& b) {
        return a.Rect.Left() != b.Rect.Left() ? a.Rect.Left() < b.Rect.Left() : a.Rect.Top() < b.Rect.Top();
    });
    // Example: index 3 at (10,5), index 1 at (10,2) and index 2 at (4,9) give ByLeft 2,1,3 and
    // ByTop 1,3,2.
    for (const Entry& e : selected) order_.ByLeft.push_back(e.Index);
    std::stable_sort(selected.begin(), selected.end(), [](const Entry& a, const Entry& b) {
        if (a.Rect.Top() != b.Rect.Top()) return a.Rect.Top() < b.Rect.Top();
        if (a.Rect.Left() != b.Rect.Left()) return a.Rect.Left() < b.Rect.Left();
        // Pictures with identical corners fall back to Index, so ByTop does not depend on the
        // earlier sort.
        return a.Index < b.Index;
    });
    for (const Entry& e : selected) order_.ByTop.push_back(e.Index);
}

void SheetSelection::Reset() {
    // The pictures' Selected flags are left as they are; only this object's lists and drag and
    // band state are cleared.
    order_ = {};
    moveORect_.reset();
    m_Dragging = false;
    m_Moved = false;
    m_FrameSelecting = false;
    m_FrameStart.reset();
}

bool SheetSelection::IsInOrderArray(int Index) const {
    // Membership in the selection as of the last rebuild; this is a linear search over ByLeft.
    return std::find(order_.ByLeft.begin(), order_.ByLeft.end(), Index) != order_.ByLeft.end();
}

void SheetSelection::RubberBand(double X, double Y, int Shift) {
    if (!m_FrameStart) return;
    const int sx = m_FrameStart->X();
    const int sy = m_FrameStart->Y();
    // The band is normalised so it has a non-negative size. Example: start (50,40) and current
    // (20.4,60) give Left 20, Top 40, width 30, height 20.
    const cRect band(X <= sx ? Round(X) : sx, Y <= sy ? Round(Y) : sy, Round(std::fabs(sx - X)),
                     Round(std::fabs(sy - Y)));
    std::vector<char> listed;
    if (Shift != 0) {
        const int highest = pics_.HighestIndex();
        // A lookup table by index of the pre-band selection, sized to the highest index, so each
        // picture's membership costs one read.
        listed.assign(static_cast<std::size_t>(highest) + 1, 0);
        for (int i : order_.ByLeft)
            if (i >= 0 && i <= highest) listed[static_cast<std::size_t>(i)] = 1;
    }
    for (auto& [index, pic] : pics_.Pics()) {
        if (index == 0) continue;
        // The test uses engine rectangles, the same space as the band.
        const bool hit = pics_.EngineRect(*pic).IntersectsWith(band);
        // With a modifier the band flips what it touches against the selection from before it.
        const bool select = Shift == 0 ? hit : (hit != (listed[static_cast<std::size_t>(index)] != 0));
        if (select)
            pic->SelectThis();
        else
            pic->UnSelectThis();
    }
}

// order_ is not touched here; the callers rebuild it afterwards.
void SheetSelection::SelectOnly(int Index) {
    for (auto& [index, pic] : pics_.Pics()) {
        if (index == 0) continue;
        if (index == Index)
            pic->SelectThis();
        else
            pic->UnSelectThis();
    }
}

// Uses the same zbx coordinates as the frame built in PicMouseDown, so the corner and the frame
// agree.
std::optional<cPoint> SheetSelection::GroupCorner() const {
    long long left = LLONG_MAX, top = LLONG_MAX;
    for (int i : order_.ByLeft) {
        if (const ucPbShowPic* pic = pics_.PbShowPic(i)) {
            left = std::min<long long>(left, pic->zbxLeft());
            top = std::min<long long>(top, pic->zbxTop());
        }
    }
    if (left == LLONG_MAX) return std::nullopt;
    return cPoint(static_cast<int>(left), static_cast<int>(top));
}
