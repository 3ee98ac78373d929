/*
 * Paints the main window's state and toolbar pictures at run time on transparent, antialiased
 * pixmaps. StatePixmap picks a 16-pixel state picture with a switch, and ToolIcon picks a 24-pixel
 * toolbar picture from a table of drawing functions. Most state pictures share a coloured disc
 * with a darker outline and a white mark, and the new and edit tools share a page with a folded
 * corner.
 */
#include "mainwindow/MainIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace MainIcons {
namespace {

constexpr int kSize = 16;

// The 13-pixel circle at 1.5 puts its 1-pixel outline on pixel centres inside the 16-pixel square;
// the outline is the fill darkened by 140 percent.
void Disc(QPainter& p, const QColor& fill) {
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

// A white, round-capped pen for the marks drawn over a disc; it is 1.8 wide unless a width is
// given.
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
    // A check mark: down to (7, 11), then up to the right.
    p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
}

void Working(QPainter& p) {
    Disc(p, QColor(240, 140, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A right-pointing triangle.
    p.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(11.5, 8), QPointF(6, 11.5)}));
}

void Waiting(QPainter& p) {
    Disc(p, QColor(230, 190, 30));
    p.setPen(Mark(1.6));
    // Two clock hands from the centre (8, 8): one pointing up, one to the lower right.
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void Stopped(QPainter& p) {
    Disc(p, QColor(120, 120, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white square in the middle of the disc.
    p.drawRect(QRectF(5.5, 5.5, 5, 5));
}

void Failed(QPainter& p) {
    Disc(p, QColor(210, 40, 40));
    p.setPen(Mark(2));
    // An exclamation mark: a short line with a dot below it.
    p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
    p.drawPoint(QPointF(8, 11.5));
}

}  // namespace

QPixmap StatePixmap(int index) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's pixels are undefined, so it is cleared to transparent before anything is
    // drawn.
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
    // Any other index is left transparent, which is the empty picture.
    default: break;
    }
    return pixmap;
}

namespace {

constexpr int kTool = 24;

void Page(QPainter& p) {
    QPainterPath page;
    // The path cuts the top-right corner from (14.5, 2.5) to (19.5, 7.5); the polyline below draws
    // the fold behind that cut.
    page.moveTo(5.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(5.5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)}));
}

void NewTool(QPainter& p) {
    Page(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 70));
    // A green disc with a white plus sign overlaps the page's lower right.
    p.drawEllipse(QRectF(11, 11, 12, 12));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 14), QPointF(17, 20));
    p.drawLine(QPointF(14, 17), QPointF(20, 17));
}

void EditTool(QPainter& p) {
    Page(p);
    p.setPen(QPen(QColor(150, 90, 20), 1));
    p.setBrush(QColor(240, 170, 40));
    // A pencil lying diagonally across the page, with its tip at the lower left.
    p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(22.5, 9.5), QPointF(12, 20), QPointF(8, 21), QPointF(9, 17)}));
}

void DeleteTool(QPainter& p) {
    p.setPen(QPen(QColor(200, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void OutputTool(QPainter& p) {
    p.setPen(QPen(QColor(30, 120, 50), 1));
    p.setBrush(QColor(50, 170, 80));
    p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
}

void StopTool(QPainter& p) {
    p.setPen(QPen(QColor(140, 30, 30), 1));
    p.setBrush(QColor(200, 50, 50));
    p.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
}

void SearchTool(QPainter& p) {
    p.setPen(QPen(QColor(70, 70, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(210, 230, 250));
    p.drawEllipse(QRectF(4, 4, 11, 11));
    p.setPen(QPen(QColor(70, 70, 70), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
}

void HelpTool(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 110, 200));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    QFont font = p.font();
    font.setBold(true);
    // A fixed pixel size keeps the question mark at the same size whatever the painter's default
    // font is.
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
}

void ExitTool(QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(235, 225, 205));
    p.drawRect(QRectF(4.5, 3.5, 10, 17));
    p.setPen(QPen(QColor(200, 50, 50), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(10, 12), QPointF(21, 12));
    p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
}

}  // namespace

QIcon ToolIcon(int index) {
    using Draw = void (*)(QPainter&);
    // The table's order is the toolbar numbering: index 1 draws kPictures[0], and index 8 draws
    // ExitTool.
    static constexpr Draw kPictures[] = {NewTool, EditTool, DeleteTool, OutputTool, StopTool, SearchTool, HelpTool, ExitTool};
    // Indexes outside 1 to the table's size give a null icon rather than reading past the table.
    if (index < 1 || index > static_cast<int>(std::size(kPictures))) return {};
    QPixmap pixmap(kTool, kTool);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    kPictures[index - 1](p);
    // Painting is ended before the pixmap goes into the icon; otherwise the painter would stay
    // active on it until the function returns.
    p.end();
    return QIcon(pixmap);
}

}  // namespace MainIcons
