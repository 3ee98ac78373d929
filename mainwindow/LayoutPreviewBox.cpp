/*
 * Keeps an off-screen RGB32 canvas that is the widget's size, and never smaller than 1 by 1. Clear
 * fills the canvas and DrawPicture paints into it. paintEvent copies the canvas to the screen, and
 * a resize carries the old drawing into a canvas of the new size.
 */
#include "mainwindow/LayoutPreviewBox.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

LayoutPreviewBox::LayoutPreviewBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LayoutPreviewBox::Clear() {
    m_Canvas = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_Canvas.fill(palette().color(QPalette::Base));
    update();
}

void LayoutPreviewBox::DrawPicture(const QImage& picture, const QRect& target) {
    // A null canvas, or one whose size differs from the widget's, is replaced by a blank one
    // before drawing.
    if (m_Canvas.size() != size().expandedTo(QSize(1, 1))) Clear();
    QPainter p(&m_Canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    update();
}

void LayoutPreviewBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Filling the exposed area first covers any part the canvas does not reach, because the
    // opaque-paint attribute skips Qt's own erase.
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    p.drawImage(0, 0, m_Canvas);
}

void LayoutPreviewBox::resizeEvent(QResizeEvent* event) {
    // The drawing stays where it was; the window redraws a held picture after a resize.
    QImage canvas(event->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Base));
    if (!m_Canvas.isNull()) QPainter(&canvas).drawImage(0, 0, m_Canvas);
    m_Canvas = canvas;
    QWidget::resizeEvent(event);
}
