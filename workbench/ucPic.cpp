/*
 * Implements one browser thumbnail as a painted record: Config fills it from a picture's facts,
 * the copy and state calls change it, Paint draws it onto the panel given by SetSurface, and the
 * Mouse calls turn the panel's input into signals. Config, the selection, mark and copy calls each
 * end in Refresh, which repaints only this thumbnail's rectangle and does nothing until Place has
 * shown it. InitShow must give a size before labels are laid out. The copy count's text can widen
 * its label, so each count change lays the labels out again before repainting.
 */
#include "workbench/ucPic.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "core/mdlMain.h"
#include "workbench/PicThumbs.h"

namespace {

const QColor kLightYellow(255, 255, 192);
const QColor kLightRed(255, 128, 128);
const QColor kLightGreen(192, 255, 192);
const QColor kBlue(0, 0, 255);
const QColor kGrey(192, 192, 192);
const QColor kRed(255, 0, 0);

// A label's text is drawn 1 unit inside each side; one more keeps a glyph's overhang.
constexpr int kLabelMargins = 3;

// The one font of all three labels; LayOutLabels measures the count with it, so the measured width
// matches the painted one.
QFont LabelFont() {
    QFont font("Tahoma");
    font.setPointSize(8);
    return font;
}

}  // namespace

ucPic::ucPic(QObject* parent) : QObject(parent) { ResetInfo(); }

void ucPic::ResetInfo() {
    m_ID = 0;
    m_PathFileName.clear();
    m_CopyNum = 0;
    m_RealImageWidth = 0;
    m_RealImageHeight = 0;
    m_Caption.clear();
    m_Num = "0";
    m_WH = "1x1";
    // A record that InitShow has not sized yet (width still 0) has no parts to lay out; the
    // constructor reaches this point in that state.
    if (m_ShowWidth > 0) LayOutLabels();
    Refresh();
}

// Only the small copy that is drawn is dropped; Image reads the 1000-pixel thumbnail again
// whenever it is asked for.
void ucPic::FreeImage() {
    m_Shown = QImage();
    m_ThumbSize = QSize();
}

QImage ucPic::Image() const {
    // A record that is reset or not yet configured has no path, so it gives a null image without
    // reading the cache.
    if (m_PathFileName.empty()) return {};
    return PicThumbs::LoadFullThumb(m_PathFileName, mdlMain::GetPc1FileName(m_PathFileName));
}

void ucPic::InitShow(int32_t Width, int32_t Height) {
    m_ShowWidth = Width;
    m_ShowHeight = Height;
    LayOutLabels();
}

void ucPic::LayOutLabels() {
    // The parts are rebuilt from the show size each time. The count is measured only when a
    // QGuiApplication runs, because QFontMetrics needs one; with a one-digit count, or without
    // one, the default parts stand.
    m_Parts = PicListGeometry::ForThumb(m_ShowWidth, m_ShowHeight, InfoHeight());
    // A count too long for the square box (1000 and up) widens it, so that it shows whole.
    if (m_Num.size() > 1 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        PicListGeometry::FitNum(m_Parts, QFontMetrics(LabelFont()).horizontalAdvance(m_Num) + kLabelMargins);
}

void ucPic::Config(int32_t ID, const std::string& PathFileName, int32_t PathIdx, int32_t FileIdx, int32_t CopyAdd,
                   PicFacts facts) {
    m_ID = ID;
    m_PathFileName = PathFileName;
    m_Path = mdlMain::GetFolderPart(PathFileName);
    m_PathIdx = PathIdx;
    m_FileIdx = FileIdx;
    m_Caption = QString::fromStdString(mdlMain::GetFileName(PathFileName));
    m_RealImageWidth = facts.RealWidth;
    m_RealImageHeight = facts.RealHeight;
    m_PicDpi = facts.Dpi;
    // The old small copy goes first, then the one carried in facts is moved in rather than copied.
    FreeImage();
    m_Shown = std::move(facts.Shown);
    m_ThumbSize = facts.Thumb;
    // For a fresh record the count starts at 0, so 2 saved copies with CopyAdd 1 show "3"; AddCopy
    // also lays out the labels again for the new text.
    AddCopy(facts.CopyNum + CopyAdd);
    // This runs after the width, height and dpi above are set, because SizeText reads them.
    m_WH = SizeText();
    Refresh();
}

QString ucPic::SizeText() const {
    return PicListGeometry::SizeText(m_RealImageWidth, m_RealImageHeight, m_PicDpi, mdlMain::gLenUnit);
}

void ucPic::SelectThis() {
    // Returning early when nothing changes spares a repaint; the three calls below follow the same
    // rule.
    if (m_Selected) return;
    m_Selected = true;
    Refresh();
}

void ucPic::UnSelectThis() {
    if (!m_Selected) return;
    m_Selected = false;
    Refresh();
}

void ucPic::MarkThis() {
    if (m_Marked) return;
    m_Marked = true;
    Refresh();
}

void ucPic::UnMarkThis() {
    if (!m_Marked) return;
    m_Marked = false;
    Refresh();
}

// Clears the image, the texts and the counts; selection, mark, place and surface are kept.
void ucPic::Dispose() {
    FreeImage();
    ResetInfo();
}

void ucPic::AddCopy(int32_t Num) {
    m_CopyNum += Num;
    ShowCopies();
}

void ucPic::DelCopy(int32_t Num) {
    // The count never goes below zero: 1 copy less 2 gives 0, not -1.
    m_CopyNum = std::max(0, m_CopyNum - Num);
    ShowCopies();
}

void ucPic::SetCopyNum(int32_t Num) {
    m_CopyNum = std::max(0, Num);
    ShowCopies();
}

void ucPic::ShowCopies() {
    m_Num = QString::number(m_CopyNum);
    LayOutLabels();
    Refresh();
}

void ucPic::Place(QPoint topLeft) {
    m_Left = topLeft.x();
    m_Top = topLeft.y();
    m_Visible = true;
}

void ucPic::Refresh() const {
    if (m_Surface && m_Visible) m_Surface->update(Geometry());
}

void ucPic::Paint(QPainter& painter) const {
    painter.save();
    // From here on, every rectangle is in the thumbnail's own units, from its corner.
    painter.translate(m_Left, m_Top);
    const int W = m_ShowWidth, H = m_ShowHeight;
    // When selected, four red strips 2 units thick lie 1 unit inside each edge; e.g. with W 76 the
    // top strip spans x 1 to 76. Otherwise a grey outline is drawn, one pixel wide, on the outer
    // edge.
    if (m_Selected) {
        for (const QRect& strip : {QRect(1, 1, W - 1, 2), QRect(1, H - 2, W - 1, 2), QRect(1, 1, 2, H - 1),
                                   QRect(W - 2, 1, 2, H - 1)})
            painter.fillRect(strip, kRed);
    } else {
        painter.setPen(kGrey);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, W - 1, H - 1);
    }
    if (!m_Shown.isNull()) {
        // The picture is fitted into the Pic part by the full thumbnail's size when that is known,
        // and otherwise by the small copy's own size.
        const QRect target = PicThumbs::ShownRect(m_ThumbSize.isValid() ? m_ThumbSize : m_Shown.size(), m_Parts.Pic);
        painter.drawImage(target, m_Shown);
    }
    painter.setFont(LabelFont());
    auto label = [&](const QRect& r, const QColor& back, const QColor& text, const QString& s, int align) {
        painter.fillRect(r, back);
        painter.setPen(text);
        painter.save();
        // The clip keeps a long file name or count from spilling into the neighbouring label.
        painter.setClipRect(r);
        painter.drawText(r.adjusted(1, 0, -1, 0), align | Qt::AlignVCenter, s);
        painter.restore();
    };
    const QColor window = m_Surface ? m_Surface->palette().color(QPalette::WindowText) : QColor(Qt::black);
    // The caption turns light red once the picture has any copy, and light yellow stays for none.
    label(m_Parts.Caption, m_CopyNum != 0 ? kLightRed : kLightYellow, window, m_Caption, Qt::AlignLeft);
    const QColor markBack = m_Marked ? kBlue : kLightGreen;
    // A marked thumbnail shows blue labels with white text; unmarked ones are light green with the
    // window's text colour.
    const QColor markText = m_Marked ? QColor(Qt::white) : window;
    label(m_Parts.Num, markBack, markText, m_Num, Qt::AlignRight);
    label(m_Parts.WH, markBack, markText, m_WH, Qt::AlignHCenter);
    painter.restore();
}

QString ucPic::ToolTipAt(QPoint local) const { return m_Parts.Caption.contains(local) ? m_Caption : QString(); }

void ucPic::MousePress(Qt::MouseButton button, int Shift, QPointF at) {
    if (button != Qt::LeftButton) return;
    // Moves and a click count only after a left press on this same thumbnail.
    m_LeftDown = true;
    emit MouseLeftDown(Shift, float(at.x()), float(at.y()));
}

void ucPic::MouseMove(Qt::MouseButtons buttons, int Shift, QPointF at) {
    if ((buttons & Qt::LeftButton) && m_LeftDown) emit MouseLeftMove(Shift, float(at.x()), float(at.y()));
}

void ucPic::MouseRelease(Qt::MouseButton button, int Shift, QPointF at) {
    if (button != Qt::LeftButton) return;
    emit MouseLeftUp(Shift, float(at.x()), float(at.y()));
    // MouseLeftUp is always sent first. A Click follows only when the press began here and the
    // release lies inside the thumbnail; e.g. a release at (80, 10) on a 76-wide thumbnail sends
    // no Click.
    const bool wasDown = m_LeftDown;
    m_LeftDown = false;
    if (wasDown && QRectF(0, 0, m_ShowWidth, m_ShowHeight).contains(at)) emit Click();
}

void ucPic::MouseDoubleClick(Qt::MouseButton button) {
    if (button == Qt::LeftButton) emit DbClick();
}
