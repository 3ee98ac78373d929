/*
 * Paints the browser's list area and routes its mouse, wheel and tooltip events. The ucPicList
 * owner holds the state: the pictures, numbered from 1, the folder path lines and the scroll bar.
 * A left press on a picture captures it, so the moves and release that follow go to that picture.
 * A press elsewhere drives the owner's SelectMouse handlers instead.
 */
#include "workbench/PicListPanel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"

namespace {

// Shift is bit 1, Control bit 2 and Alt bit 4, so Control with Shift gives 3.
int ShiftMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Turns panel coordinates into the picture's own, with its top-left corner at 0,0.
QPointF Local(const ucPic* pic, QPointF at) { return at - QPointF(pic->Geometry().topLeft()); }

}  // namespace

PicListPanel::PicListPanel(ucPicList* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName("picList");
    setAutoFillBackground(true);
    setMouseTracking(false);
}

// Walks pictures 1 to PicNum and returns the first visible one whose rectangle holds the point. It
// returns null over gaps and path lines.
ucPic* PicListPanel::PicAt(QPoint at) const {
    for (int32_t k = 1; k <= owner_->PicNum(); ++k) {
        ucPic* pic = owner_->Pics(k);
        if (pic->Visible() && pic->Geometry().contains(at)) return pic;
    }
    return nullptr;
}

void PicListPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.setPen(palette().color(QPalette::WindowText));
    // Path lines are filled and drawn first, then the pictures over them, each only where it meets
    // the exposed rectangle. Text is elided in the middle to the width left by the 2-unit margins
    // on both sides.
    for (const auto& line : owner_->lblPath()) {
        if (!line.Rect.intersects(exposed)) continue;
        painter.fillRect(line.Rect, palette().color(QPalette::Button));
        painter.drawText(line.Rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(line.Text, Qt::ElideMiddle, line.Rect.width() - 4));
    }
    for (int32_t k = 1; k <= owner_->PicNum(); ++k) {
        const ucPic* pic = owner_->Pics(k);
        if (pic->Visible() && pic->Geometry().intersects(exposed)) pic->Paint(painter);
    }
}

void PicListPanel::mousePressEvent(QMouseEvent* event) {
    const int shift = ShiftMask(event->modifiers());
    if (event->button() != Qt::LeftButton) return;
    // The pressed picture stays captured until the release, so a drag that leaves its rectangle
    // still reaches it.
    captured_ = PicAt(event->position().toPoint());
    if (captured_) captured_->MousePress(event->button(), shift, Local(captured_, event->position()));
    else owner_->SelectMouseDown(shift, float(event->position().x()), float(event->position().y()), -1);
}

void PicListPanel::mouseMoveEvent(QMouseEvent* event) {
    const int shift = ShiftMask(event->modifiers());
    // With mouse tracking off, moves arrive only while a button is held. Without a capture, only a
    // left drag feeds the selection.
    if (captured_) captured_->MouseMove(event->buttons(), shift, Local(captured_, event->position()));
    else if (event->buttons() & Qt::LeftButton)
        owner_->SelectMouseMove(shift, float(event->position().x()), float(event->position().y()));
}

void PicListPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int shift = ShiftMask(event->modifiers());
    // The capture is cleared before the call, so the panel no longer holds the picture while its
    // handler runs.
    if (ucPic* pic = captured_) {
        captured_ = nullptr;
        pic->MouseRelease(event->button(), shift, Local(pic, event->position()));
    } else {
        owner_->SelectMouseUp();
    }
}

void PicListPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Goes to the picture under the cursor, not to a captured one, whatever the button.
    if (ucPic* pic = PicAt(event->position().toPoint())) pic->MouseDoubleClick(event->button());
}

// Wheel turns go to the owner's scroll bar, so the wheel works on it even over the pictures.
void PicListPanel::wheelEvent(QWheelEvent* event) { QApplication::sendEvent(owner_->vsBar(), event); }

bool PicListPanel::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QString tip;
    // A picture's tip wins over a path line's tip. With neither, any open tip is hidden. Returning
    // true keeps QWidget's own tooltip handling out.
    for (const auto& line : owner_->lblPath())
        if (line.Rect.contains(help->pos())) tip = line.Text;
    if (const ucPic* pic = PicAt(help->pos())) tip = pic->ToolTipAt(help->pos() - pic->Geometry().topLeft());
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, this);
    return true;
}
