/*
 * Shows the print sheet being composed. Calls that place, move, turn or delete pictures are
 * forwarded to m_Sheet, and mouse and key input is forwarded to m_Selection in sheet pixels, found
 * through the inverse of SheetTransform. Each SheetSelection reply goes through Carry, which
 * updates the red drag frame and emits at most one signal. The pictures reach back through
 * ShowPicSurface, for the scale and for repainting their areas. m_Capture ties a press to its
 * later moves and release, and m_FocusPic routes the keys.
 */
#include "workbench/ucPbPaper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The kind that Dispatch receives from the three mouse handlers.
enum MouseKind { kPress, kMove, kRelease };

// The masks the selection takes: buttons 1 left, 2 right, 4 middle; modifiers 1 Shift, 2 Ctrl, 4 Alt.
int ButtonMask(Qt::MouseButtons buttons) {
    // For example, left and right held together give 1 | 2 = 3.
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

}  // namespace

ucPbPaper::ucPbPaper(QWidget* parent) : QWidget(parent) {
    setObjectName("PbPaper");
    // paintEvent fills its clip white itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives the sheet the keys that keyPressEvent routes to the focused picture.
    setFocusPolicy(Qt::ClickFocus);
}

ucPbPaper::~ucPbPaper() = default;

void ucPbPaper::Config(int PixelWidth, int PixelHeight, clsSubPicSet& SubPicSet) {
    m_Sheet.Config(PixelWidth, PixelHeight, SubPicSet);
    update();
}

void ucPbPaper::AddPbPic(const std::string& PathFileName, const cRect& Rect, const QImage& Image, int BaseClsID,
                         bool HaveRotation, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation,
                         int NotesWidth, int16_t OldCopyNum, int16_t TypesettingFlag, bool IsOld) {
    m_Sheet.AddPbPic(PathFileName, Rect, Image, BaseClsID, HaveRotation, OPicPixelWidth, OPicPixelHeight,
                     NotesLocation, NotesWidth, OldCopyNum, TypesettingFlag, IsOld);
}

void ucPbPaper::DelPbPic(int Index) {
    // Nothing changes for an index the sheet did not delete. A deleted focus picture stops taking
    // keys, and the selection order is rebuilt without it.
    if (!m_Sheet.DelPbPic(Index)) return;
    if (m_FocusPic == Index) m_FocusPic = 0;
    m_Selection.RebuildSelectedOrder();
}

void ucPbPaper::DelAllSelectedPbPic() {
    for (int index : m_Sheet.SelectedIndexes()) DelPbPic(index);
}

void ucPbPaper::MovePicTo(int Index, const cPoint& pt) { m_Sheet.MovePicTo(Index, pt); }

void ucPbPaper::RotationPic(int Index, const std::optional<cPoint>& pt) { m_Sheet.RotationPic(Index, pt); }

void ucPbPaper::SetPicNotes(int Index, const cRect& Rect, int16_t NotesLocation, int NotesWidth) {
    m_Sheet.SetPicNotes(Index, Rect, NotesLocation, NotesWidth);
}

void ucPbPaper::Dispose() {
    // Capture, selection and drag frame are cleared with the pictures, so no later event reaches a
    // removed index.
    m_Sheet.Dispose();
    m_FocusPic = 0;
    m_Capture = -1;
    m_Selection.Reset();
    SetDragFrame(std::nullopt);
    update();
}

// ---- Painting ----

double ucPbPaper::ScaleX() const {
    // The scale is 0 before Config gives the sheet a size. For example, a 600-pixel-wide widget
    // over a 3000-pixel sheet gives 0.2.
    return m_Sheet.PixelWidth() > 0 ? static_cast<double>(width()) / m_Sheet.PixelWidth() : 0;
}

double ucPbPaper::ScaleY() const {
    return m_Sheet.PixelHeight() > 0 ? static_cast<double>(height()) / m_Sheet.PixelHeight() : 0;
}

QTransform ucPbPaper::SheetTransform() const { return QTransform::fromScale(ScaleX(), ScaleY()); }

// The area grows by one pixel on each side, so a frame line lost to rounding is still repainted.
void ucPbPaper::RefreshFrame(const cRect& frame) { update(SheetToScreen(frame, ScaleX(), ScaleY()).adjusted(-1, -1, 1, 1)); }

void ucPbPaper::SetDragFrame(const std::optional<cRect>& frame) {
    // The old frame's area is repainted to erase it, and then the new frame's area is repainted to
    // draw it.
    if (m_DragFrame) RefreshFrame(*m_DragFrame);
    m_DragFrame = frame;
    if (m_DragFrame) RefreshFrame(*m_DragFrame);
}

void ucPbPaper::Paint(QPainter& painter, const QRect& clip, bool borders) const {
    // Index 0 is the template and is never painted. Pictures whose screen area misses the damaged
    // region are skipped.
    for (const auto& [index, pic] : m_Sheet.Pics())
        if (index != 0 && pic->ScreenRect().intersects(clip)) pic->Paint(painter, borders);
}

void ucPbPaper::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect clip = event->rect();
    painter.fillRect(clip, Qt::white);
    Paint(painter, clip, true);
    if (m_DragFrame) {
        const QRect r = SheetToScreen(*m_DragFrame, ScaleX(), ScaleY());
        painter.setPen(QColor(255, 0, 0));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the given size, so 1 is taken
        // off to keep the frame inside r.
        painter.drawRect(r.x(), r.y(), std::max(0, r.width() - 1), std::max(0, r.height() - 1));
    }
}

QImage ucPbPaper::CtImage() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto& [index, pic] : m_Sheet.Pics()) {
        if (index == 0) continue;
        const QImage shown = pic->CtImage();
        // Each picture's image is drawn unscaled at its screen corner, with no borders.
        if (!shown.isNull()) painter.drawImage(pic->ScreenRect().topLeft(), shown);
    }
    return image;
}

// ---- Input ----

void ucPbPaper::Carry(const SheetReply& reply) {
    // The frame is updated before the signal, so a handler already sees the new frame.
    if (reply.FrameChanged) SetDragFrame(reply.DragFrame);
    switch (reply.ask) {
        case SheetReply::Ask::None: break;
        case SheetReply::Ask::LayoutMenu: emit LayoutAskMenu(); break;
        case SheetReply::Ask::PicMenu: emit PicAskMenu(); break;
        case SheetReply::Ask::LeftDown: emit PicMouseLeftDown(reply.Index, reply.X, reply.Y); break;
        case SheetReply::Ask::LeftMove: emit PicMouseLeftMove(reply.Index, reply.X, reply.Y); break;
        case SheetReply::Ask::LeftUp: emit PicMouseLeftUp(reply.Index, reply.X, reply.Y); break;
        case SheetReply::Ask::Rotation: emit PicAskRotation(); break;
        case SheetReply::Ask::Del: emit PicAskDel(); break;
    }
}

void ucPbPaper::Dispatch(QMouseEvent* event, int kind) {
    const QPointF sheet = SheetTransform().inverted().map(event->position());
    const int shift = ShiftMask(event->modifiers());
    // A press starts a capture: the pressed target gets every move and release until the last
    // button is up, wherever the mouse goes.
    if (kind == kPress && (m_Capture < 0 || event->buttons() == event->button()))
        m_Capture = m_Sheet.PicAt(sheet.x(), sheet.y());
    // The target is read before a release clears the capture, so the release still goes to the
    // pressed target.
    const int target = m_Capture >= 0 ? m_Capture : m_Sheet.PicAt(sheet.x(), sheet.y());
    if (kind == kRelease && event->buttons() == Qt::NoButton) m_Capture = -1;
    // A move has no single changed button, so it uses the held buttons. A press or release uses
    // the button that changed.
    const int button = kind == kMove ? ButtonMask(event->buttons()) : ButtonMask(event->button());

    // Target 0 is the sheet itself, which takes sheet coordinates.
    if (target == 0) {
        if (kind == kPress)
            Carry(m_Selection.PaperMouseDown(button, shift, sheet.x(), sheet.y()));
        else if (kind == kMove)
            Carry(m_Selection.PaperMouseMove(button, shift, sheet.x(), sheet.y()));
        else
            Carry(m_Selection.PaperMouseUp(button, shift, sheet.x(), sheet.y()));
        return;
    }
    ucPbShowPic* pic = PbShowPic(target);
    if (!pic) {
        // The pressed picture was removed meanwhile: its release still ends the drag.
        if (kind == kRelease) Carry(m_Selection.PicMouseUp(target, button, shift, 0, 0));
        return;
    }
    // The coordinates become relative to the picture. For example, sheet x 350 over a picture
    // whose left is 300 gives x 50.
    const double x = sheet.x() - pic->zbxLeft();
    const double y = sheet.y() - pic->zbxTop();
    if (kind == kPress) {
        // The left-press point is stored so that moves still on that point are ignored below, and
        // a plain click does not start a drag.
        if (button == 1) pic->SetPressPoint(x, y);
        m_FocusPic = target;
        setFocus(Qt::MouseFocusReason);
        Carry(m_Selection.PicMouseDown(target, button, shift, x, y));
    } else if (kind == kMove) {
        if (button == 1 && pic->IsPressPoint(x, y)) return;
        Carry(m_Selection.PicMouseMove(target, button, shift, x, y));
    } else {
        Carry(m_Selection.PicMouseUp(target, button, shift, x, y));
    }
}

void ucPbPaper::mousePressEvent(QMouseEvent* event) { Dispatch(event, kPress); }

void ucPbPaper::mouseMoveEvent(QMouseEvent* event) { Dispatch(event, kMove); }

void ucPbPaper::mouseReleaseEvent(QMouseEvent* event) { Dispatch(event, kRelease); }

void ucPbPaper::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is the double click alone, as with the picture controls.
    const QPointF sheet = SheetTransform().inverted().map(event->position());
    // The capture rule is the same as for a press. Only a left double click on a picture that
    // still exists is forwarded; the sheet, index 0, gets nothing.
    if (m_Capture < 0 || event->buttons() == event->button()) m_Capture = m_Sheet.PicAt(sheet.x(), sheet.y());
    if (event->button() == Qt::LeftButton && m_Capture > 0 && PbShowPic(m_Capture)) {
        m_FocusPic = m_Capture;
        Carry(m_Selection.PicDbClick(m_Capture));
    }
}

void ucPbPaper::keyPressEvent(QKeyEvent* event) {
    // Only Space and Delete reach the selection, as 32 and 46. Other keys, or no live focus
    // picture, go to QWidget's handler.
    const int key = event->key() == Qt::Key_Space ? 32 : event->key() == Qt::Key_Delete ? 46 : 0;
    if (m_FocusPic == 0 || !PbShowPic(m_FocusPic) || key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    Carry(m_Selection.PicKeyDown(m_FocusPic, key, ShiftMask(event->modifiers())));
}
