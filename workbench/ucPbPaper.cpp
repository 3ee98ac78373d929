#include "workbench/ucPbPaper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

#include "core/clsLanguage.h"
#include "core/engine/clsSubPicSet.h"
#include "core/mdlMain.h"
#include "model/LayoutArea.h"

namespace {

enum MouseKind { kPress, kMove, kRelease };

// The VB-style masks: buttons 1 left, 2 right, 4 middle; modifiers 1 Shift, 2 Ctrl, 4 Alt.
int ButtonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

float Single(double v) { return static_cast<float>(v); }

}  // namespace

ucPbPaper::ucPbPaper(QWidget* parent) : QWidget(parent) {
    setObjectName("PbPaper");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_Pic.emplace(0, std::make_unique<ucPbShowPic>(Surface()));
}

ucPbPaper::~ucPbPaper() = default;

ucPbShowPic* ucPbPaper::PbShowPic(int Index) const {
    auto it = m_Pic.find(Index);
    return it == m_Pic.end() ? nullptr : it->second.get();
}

bool ucPbPaper::ThePicIsIn(const std::string& PathFileName) const { return m_PathCount.count(PathFileName) != 0; }

void ucPbPaper::Config(int PixelWidth, int PixelHeight, clsSubPicSet& SubPicSet) {
    m_PixelWidth = PixelWidth;
    m_PixelHeight = PixelHeight;
    m_PaperRect = cRect(0, 0, PixelWidth, PixelHeight);
    m_SubPicSet = &SubPicSet;
    update();
}

void ucPbPaper::AddPbPic(const std::string& PathFileName, const cRect& Rect, const QImage& Image, int BaseClsID,
                         bool HaveRotation, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation,
                         int NotesWidth, int16_t OldCopyNum, int16_t TypesettingFlag, bool IsOld) {
    const int n = m_Pic.rbegin()->first + 1;
    if (!IsOld) m_IsDirty = true;
    // The picture takes the unturned frame and turns it itself; a restored turned frame is
    // turned once to get there.
    cRect r = Rect;
    if (IsOld && HaveRotation) r.Rotation(NotesLocation, NotesWidth);
    auto pic = std::make_unique<ucPbShowPic>(Surface());
    pic->Config(n, PathFileName, BaseClsID, Image, HaveRotation, r, OPicPixelWidth, OPicPixelHeight, NotesLocation,
                NotesWidth, TypesettingFlag);
    m_Pic.emplace(n, std::move(pic));
    m_PicNum = static_cast<int>(m_Pic.size()) - 1;
    ++m_PathCount[PathFileName];
    m_PbedPicRecord.AddPdedPic(mdlMain::GetPc1FileName(PathFileName), IsOld ? 0 : 1, OldCopyNum);
}

void ucPbPaper::DelPbPic(int Index) {
    auto it = m_Pic.find(Index);
    if (Index == 0 || it == m_Pic.end()) return;
    m_IsDirty = true;
    ucPbShowPic& pic = *it->second;
    m_PbedPicRecord.DelPdedPic(mdlMain::GetPc1FileName(pic.PathFileName()), 1);
    auto count = m_PathCount.find(pic.PathFileName());
    if (count != m_PathCount.end() && --count->second <= 0) m_PathCount.erase(count);
    RefreshFrame(pic.Frame());
    pic.Dispose();
    m_Pic.erase(it);
    m_PicNum = static_cast<int>(m_Pic.size()) - 1;
    if (m_FocusPic == Index) m_FocusPic = 0;
    m_Selection.RebuildSelectedOrder();
}

void ucPbPaper::DelAllSelectedPbPic() {
    std::vector<int> selected;
    for (const auto& [index, pic] : m_Pic)
        if (index != 0 && pic->Selected()) selected.push_back(index);
    for (int index : selected) DelPbPic(index);
}

void ucPbPaper::MovePicTo(int Index, const cPoint& pt) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    m_IsDirty = true;
    RefreshFrame(pic->Frame());
    pic->MoveTo(pt);
    RefreshFrame(pic->Frame());
}

void ucPbPaper::RotationPic(int Index, const std::optional<cPoint>& pt) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    m_IsDirty = true;
    pic->Rotation();
    if (pt) MovePicTo(Index, *pt);
}

void ucPbPaper::SetPicNotes(int Index, const cRect& Rect, int16_t NotesLocation, int NotesWidth) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    const cRect frame(pic->zbxLeft(), pic->zbxTop(), Rect.Width(), Rect.Height());
    // A changed strip is a change of the layout: the workbench must ask before it is lost.
    if (frame != pic->Frame() || NotesLocation != pic->NotesLocation() || NotesWidth != pic->NotesWidth())
        m_IsDirty = true;
    pic->SetNotes(frame, NotesLocation, NotesWidth);
}

void ucPbPaper::Dispose() {
    for (auto it = m_Pic.begin(); it != m_Pic.end();) {
        if (it->first == 0) {
            ++it;
            continue;
        }
        it->second->Dispose();
        it = m_Pic.erase(it);
    }
    m_PicNum = 0;
    m_PathCount.clear();
    m_PbedPicRecord = clsPbedPicRecords();
    m_FocusPic = 0;
    m_Capture = -1;
    m_Selection.Reset();
    update();
}

// ---- Status text ----

void ucPbPaper::SumPicAreas(int16_t Dpi, float& NetArea, float& GrossArea) const {
    NetArea = 0;
    GrossArea = 0;
    if (Dpi <= 0) return;
    const double d = Dpi;
    for (const auto& [index, pic] : m_Pic) {
        if (index == 0) continue;
        const float w = Single(pic->zbxWidth() / d);
        const float h = Single(pic->zbxHeight() / d);
        float part = Single(static_cast<double>(w) * h);
        if (pic->NotesLocation() == 1)
            part = Single(w * Single((static_cast<double>(pic->zbxHeight()) - pic->NotesWidth()) / d));
        else if (pic->NotesLocation() == 2)
            part = Single(Single((static_cast<double>(pic->zbxWidth()) - pic->NotesWidth()) / d) * static_cast<double>(h));
        NetArea = Single(static_cast<double>(NetArea) + part);
        GrossArea = Single(static_cast<double>(GrossArea) + static_cast<double>(w) * h);
    }
    NetArea = LayoutArea::RoundByFormat(NetArea, mdlMain::gAreaFormat);
    GrossArea = LayoutArea::RoundByFormat(GrossArea, mdlMain::gAreaFormat);
}

namespace {

// The pixels from the smallest start to the largest end of the pictures along one side; a
// 64-bit start value, so that no sheet is wider than "no picture yet".
template <typename StartOf, typename SizeOf>
int UsedPixels(const ucPbPaper::PicArray& pics, StartOf start, SizeOf size) {
    long long first = std::numeric_limits<long long>::max(), last = 0;
    for (const auto& [index, pic] : pics) {
        if (index == 0) continue;
        first = std::min<long long>(first, start(*pic));
        last = std::max<long long>(last, static_cast<long long>(start(*pic)) + size(*pic) - 1);
    }
    if (pics.size() <= 1) first = 0;
    return static_cast<int>(last - first + 1);
}

}  // namespace

int ucPbPaper::GetUsedPixelWidth() const {
    return UsedPixels(m_Pic, [](const ucPbShowPic& p) { return p.zbxLeft(); },
                      [](const ucPbShowPic& p) { return p.zbxWidth(); });
}

int ucPbPaper::GetUsedPixelHeight() const {
    return UsedPixels(m_Pic, [](const ucPbShowPic& p) { return p.zbxTop(); },
                      [](const ucPbShowPic& p) { return p.zbxHeight(); });
}

std::string ucPbPaper::GetLayoutInfo(int16_t Dpi, bool WidthCut, bool HeightCut) const {
    const clsLanguage& t = gLanguage();
    if (m_PicNum == 0)
        return t.G_PicNum() + ":0 -" + t.G_PicArea() + ": 0(0)" + t.G_M2() + " - " + t.G_LayoutArea() + ": 0" + t.G_M2();
    float net = 0, gross = 0;
    SumPicAreas(Dpi, net, gross);
    const int w = WidthCut ? GetUsedPixelWidth() : m_PaperRect.Width();
    const int h = HeightCut ? GetUsedPixelHeight() : m_PaperRect.Height();
    float sheet = Dpi > 0 ? Single(static_cast<double>(Single(static_cast<double>(w) / Dpi)) * Single(static_cast<double>(h) / Dpi)) : 0;
    sheet = LayoutArea::RoundByFormat(sheet, mdlMain::gAreaFormat);
    const std::string& format = mdlMain::gAreaFormat;
    return t.G_PicNum() + ":" + std::to_string(m_PicNum) + " - " + t.G_PicArea() + ":" +
           LayoutArea::Format(mdlMain::SqInchToSqMetre(net), format) + "(" +
           LayoutArea::Format(mdlMain::SqInchToSqMetre(gross), format) + ")" + t.G_M2() + " - " +
           t.G_LayoutArea() + ":" + LayoutArea::Format(mdlMain::SqInchToSqMetre(sheet), format) + t.G_M2();
}

// ---- Painting ----

double ucPbPaper::ScaleX() const { return m_PixelWidth > 0 ? static_cast<double>(width()) / m_PixelWidth : 0; }

double ucPbPaper::ScaleY() const { return m_PixelHeight > 0 ? static_cast<double>(height()) / m_PixelHeight : 0; }

QTransform ucPbPaper::SheetTransform() const { return QTransform::fromScale(ScaleX(), ScaleY()); }

void ucPbPaper::RefreshFrame(const cRect& frame) { update(SheetToScreen(frame, ScaleX(), ScaleY()).adjusted(-1, -1, 1, 1)); }

void ucPbPaper::SetDragFrame(const std::optional<cRect>& frame) {
    if (m_DragFrame) RefreshFrame(*m_DragFrame);
    m_DragFrame = frame;
    if (m_DragFrame) RefreshFrame(*m_DragFrame);
}

void ucPbPaper::Paint(QPainter& painter, const QRect& clip, bool borders) const {
    for (const auto& [index, pic] : m_Pic)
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
        painter.drawRect(r.x(), r.y(), std::max(0, r.width() - 1), std::max(0, r.height() - 1));
    }
}

QImage ucPbPaper::CtImage() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto& [index, pic] : m_Pic) {
        if (index == 0) continue;
        const QImage shown = pic->CtImage();
        if (!shown.isNull()) painter.drawImage(pic->ScreenRect().topLeft(), shown);
    }
    return image;
}

// ---- Input ----

cRect ucPbPaper::EngineRect(const ucPbShowPic& pic) const {
    if (m_SubPicSet)
        if (const clsSubPic* sp = m_SubPicSet->GetSubPicByID(pic.BaseClsID())) return sp->Rect();
    return pic.Frame();
}

int ucPbPaper::PicAt(double X, double Y) const {
    for (auto it = m_Pic.rbegin(); it != m_Pic.rend(); ++it) {
        if (it->first == 0) continue;
        const cRect& f = it->second->Frame();
        if (X >= f.Left() && X < static_cast<double>(f.Left()) + f.Width() && Y >= f.Top() &&
            Y < static_cast<double>(f.Top()) + f.Height())
            return it->first;
    }
    return 0;
}

void ucPbPaper::Dispatch(QMouseEvent* event, int kind) {
    const QPointF sheet = SheetTransform().inverted().map(event->position());
    const int shift = ShiftMask(event->modifiers());
    // A press starts a capture: the pressed target gets every move and release until the last
    // button is up, wherever the mouse goes.
    if (kind == kPress && (m_Capture < 0 || event->buttons() == event->button()))
        m_Capture = PicAt(sheet.x(), sheet.y());
    const int target = m_Capture >= 0 ? m_Capture : PicAt(sheet.x(), sheet.y());
    if (kind == kRelease && event->buttons() == Qt::NoButton) m_Capture = -1;
    const int button = kind == kMove ? ButtonMask(event->buttons()) : ButtonMask(event->button());

    if (target == 0) {
        if (kind == kPress)
            m_Selection.PaperMouseDown(button, shift, sheet.x(), sheet.y());
        else if (kind == kMove)
            m_Selection.PaperMouseMove(button, shift, sheet.x(), sheet.y());
        else
            m_Selection.PaperMouseUp(button, shift, sheet.x(), sheet.y());
        return;
    }
    ucPbShowPic* pic = PbShowPic(target);
    if (!pic) {
        // The pressed picture was removed meanwhile: its release still ends the drag.
        if (kind == kRelease) m_Selection.PicMouseUp(target, button, shift, 0, 0);
        return;
    }
    const double x = sheet.x() - pic->zbxLeft();
    const double y = sheet.y() - pic->zbxTop();
    if (kind == kPress) {
        if (button == 1) pic->SetPressPoint(x, y);
        m_FocusPic = target;
        setFocus(Qt::MouseFocusReason);
        m_Selection.PicMouseDown(target, button, shift, x, y);
    } else if (kind == kMove) {
        if (button == 1 && pic->IsPressPoint(x, y)) return;
        m_Selection.PicMouseMove(target, button, shift, x, y);
    } else {
        m_Selection.PicMouseUp(target, button, shift, x, y);
    }
}

void ucPbPaper::mousePressEvent(QMouseEvent* event) { Dispatch(event, kPress); }

void ucPbPaper::mouseMoveEvent(QMouseEvent* event) { Dispatch(event, kMove); }

void ucPbPaper::mouseReleaseEvent(QMouseEvent* event) { Dispatch(event, kRelease); }

void ucPbPaper::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is the double click alone, as with the picture controls.
    const QPointF sheet = SheetTransform().inverted().map(event->position());
    if (m_Capture < 0 || event->buttons() == event->button()) m_Capture = PicAt(sheet.x(), sheet.y());
    if (event->button() == Qt::LeftButton && m_Capture > 0 && PbShowPic(m_Capture)) {
        m_FocusPic = m_Capture;
        m_Selection.PicDbClick(m_Capture);
    }
}

void ucPbPaper::keyPressEvent(QKeyEvent* event) {
    const int key = event->key() == Qt::Key_Space ? 32 : event->key() == Qt::Key_Delete ? 46 : 0;
    if (m_FocusPic == 0 || !PbShowPic(m_FocusPic) || key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_Selection.PicKeyDown(m_FocusPic, key, ShiftMask(event->modifiers()));
}
