#pragma once
#include <optional>
#include <vector>

#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"

class SheetPics;

// The selected pictures of the sheet in two orders: by Left then Top of their engine
// rectangles, and by Top then Left; equal keys keep the pictures' index order.
struct SelectedPicOrder {
    std::vector<int> ByLeft;
    std::vector<int> ByTop;
    bool IsEmpty() const { return ByLeft.empty(); }
    int Count() const { return static_cast<int>(ByLeft.size()); }
};

// What the sheet widget does after an event: show or hide the red drag frame, then raise the
// request, in that order.
struct SheetReply {
    enum class Ask {
        None,
        LayoutMenu,  // the menu of the empty sheet
        PicMenu,     // the menu of a picture
        LeftDown,    // a drag starts: X, Y the group's corner
        LeftMove,    // a drag step: X, Y the displacement asked for the group
        LeftUp,      // the drag ends: X, Y the group's corner when it started
        Rotation,
        Del,
    };
    Ask ask = Ask::None;
    int Index = 0;  // the picture the event came to
    int X = 0;
    int Y = 0;
    bool FrameChanged = false;
    std::optional<cRect> DragFrame;  // when FrameChanged: the frame shown now, none to hide it
};

// Mouse and key behaviour of the sheet: selecting by click, by click with a modifier and by
// rubber band, and dragging the selected group behind a red frame. The sheet hands it every
// event already split by target (the empty sheet, or placed picture Index with coordinates
// in that picture's own sheet pixels). Button is the mouse-button mask (1 left, 2 right,
// 4 middle) and Shift the modifier mask (1 Shift, 2 Ctrl, 4 Alt).
class SheetSelection {
public:
    explicit SheetSelection(SheetPics& pics) : pics_(pics) {}

    const SelectedPicOrder& Order() const { return order_; }
    // The dragged group's frame, from a left press on a picture with a selection until the release.
    const std::optional<cRect>& MoveORect() const { return moveORect_; }

    SheetReply PaperMouseDown(int Button, int Shift, double X, double Y);
    SheetReply PaperMouseMove(int Button, int Shift, double X, double Y);
    SheetReply PaperMouseUp(int Button, int Shift, double X, double Y);
    SheetReply PicMouseDown(int Index, int Button, int Shift, double X, double Y);
    SheetReply PicMouseMove(int Index, int Button, int Shift, double X, double Y);
    SheetReply PicMouseUp(int Index, int Button, int Shift, double X, double Y);
    SheetReply PicDbClick(int Index);
    SheetReply PicKeyDown(int Index, int KeyCode, int Shift);

    void RebuildSelectedOrder();
    // Back to idle: nothing selected in the lists, no drag, no band. The drag frame is hidden.
    void Reset();

private:
    bool IsInOrderArray(int Index) const;
    void RubberBand(double X, double Y, int Shift);
    void SelectOnly(int Index);
    // The smallest zbxLeft and zbxTop of the group, or nothing when no picture of it is left.
    std::optional<cPoint> GroupCorner() const;

    SheetPics& pics_;
    SelectedPicOrder order_;
    std::optional<cRect> moveORect_;
    bool m_Dragging = false;
    bool m_Moved = false;
    bool m_FrameSelecting = false;
    std::optional<cPoint> m_FrameStart;
    int m_GrabX = 0;
    int m_GrabY = 0;
};
