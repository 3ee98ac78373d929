#include "mainwindow/MainIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace MainIcons {
namespace {

constexpr int kSize = 16;

void Disc(QPainter& p, const QColor& fill) {
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

QPen Mark(qreal width = 1.8) { return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Composed(QPainter& p) {
    // A sheet with pictures on it.
    p.setPen(QPen(QColor(40, 80, 150), 1));
    p.setBrush(QColor(225, 236, 250));
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 200));
    p.drawRect(QRectF(4, 3, 4, 3));
    p.drawRect(QRectF(9, 3, 3, 5));
    p.drawRect(QRectF(4, 7, 4, 6));
}

void Finished(QPainter& p) {
    Disc(p, QColor(40, 160, 70));
    p.setPen(Mark(2));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
}

void Working(QPainter& p) {
    Disc(p, QColor(240, 140, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(11.5, 8), QPointF(6, 11.5)}));
}

void Waiting(QPainter& p) {
    Disc(p, QColor(230, 190, 30));
    p.setPen(Mark(1.6));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void Stopped(QPainter& p) {
    Disc(p, QColor(120, 120, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 5.5, 5, 5));
}

void Failed(QPainter& p) {
    Disc(p, QColor(210, 40, 40));
    p.setPen(Mark(2));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
    p.drawPoint(QPointF(8, 11.5));
}

}  // namespace

QPixmap StatePixmap(int index) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 1: Composed(p); break;
    case 2: Finished(p); break;
    case 3: Working(p); break;
    case 4: Waiting(p); break;
    case 5: Stopped(p); break;
    case 6: Failed(p); break;
    default: break;
    }
    return pixmap;
}

QIcon ToolIcon(int index) {
    static constexpr QStyle::StandardPixmap kPictures[] = {
        QStyle::SP_FileIcon,       QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon,
        QStyle::SP_MediaPlay,      QStyle::SP_MediaStop,              QStyle::SP_FileDialogContentsView,
        QStyle::SP_DialogHelpButton, QStyle::SP_DialogCloseButton};
    if (index < 1 || index > static_cast<int>(std::size(kPictures))) return {};
    return QApplication::style()->standardIcon(kPictures[index - 1]);
}

}  // namespace MainIcons
