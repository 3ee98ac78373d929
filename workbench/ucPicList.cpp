/*
 * Builds the picture browser widget and its layout. Slot 0 of ucPics_ is a template thumbnail that
 * fixes the cell size; pictures fill slots 1 to m_PicNum. Sizing flows from InitShow or any resize
 * into FitExtent, which sizes the children, resizes every thumbnail, lays the grid out again, and
 * then fits the panel and the scroll range. Scrolling never repaints the content: it moves the
 * tall panel under picBack. The class also serves as the PicSelectTarget of m_Select, which sees
 * thumbnail rectangles in panel units.
 */
#include "workbench/ucPicList.h"

#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "core/mdlMain.h"
#include "workbench/PicListGeometry.h"
#include "workbench/PicListPanel.h"
#include "workbench/ucPic.h"
#include "workbench/ucStepBar.h"

namespace {

// The template's size until the first InitShow.
constexpr int kTemplateWidth = 76;

}  // namespace

ucPicList::ucPicList(QWidget* parent) : QWidget(parent) {
    setObjectName("ucPicList");
    picBack_ = new QWidget(this);
    picBack_->setObjectName("picBack");
    picList_ = new PicListPanel(this, picBack_);
    vsBar_ = new QScrollBar(Qt::Vertical, this);
    vsBar_->setObjectName("vsBar");
    ucStepBar_ = new ucStepBar(this);
    ucStepBar_->hide();
    lblPath_.push_back(FolderLine{});

    auto templ = std::make_unique<ucPic>();
    // The template sets the cell size before any load: a square picture area of 75 plus two label
    // rows under it.
    templ->InitShow(kTemplateWidth, kTemplateWidth - 1 + 2 * templ->InfoHeight());
    // One scroll step is one row, thumbnail height plus gap; e.g. a 100-tall cell with gap 3 gives
    // 103.
    m_RowStep = templ->Geometry().height() + m_Gap;
    ucPics_.push_back(std::move(templ));
    vsBar_->setSingleStep(m_RowStep);
    vsBar_->setPageStep(m_RowStep);

    connect(vsBar_, &QScrollBar::valueChanged, this, &ucPicList::ScrollTo);
    // This ends in the empty state: only the template, one caption line and no scroll range.
    Clear();
}

ucPicList::~ucPicList() = default;

QWidget* ucPicList::picList() const { return picList_; }

std::vector<int32_t> ucPicList::SelectedPicIdxArray() const { return m_Select.List(); }

int32_t ucPicList::SelectedPicNum() const { return int32_t(m_Select.List().size()); }

int32_t ucPicList::RealWidth(int32_t Index) const {
    // Valid pictures are 1 to PicNum; the template (0) and any index out of range give 0, and
    // Image below gives a null image for them.
    return Index >= 1 && Index <= m_PicNum ? ucPics_[std::size_t(Index)]->RealImageWidth() : 0;
}

int32_t ucPicList::RealHeight(int32_t Index) const {
    return Index >= 1 && Index <= m_PicNum ? ucPics_[std::size_t(Index)]->RealImageHeight() : 0;
}

ucPic* ucPicList::Pics(int32_t Index) const {
    return Index >= 0 && Index < int32_t(ucPics_.size()) ? ucPics_[std::size_t(Index)].get() : nullptr;
}

QImage ucPicList::Image(int32_t Index) const {
    return Index >= 1 && Index <= m_PicNum ? ucPics_[std::size_t(Index)]->Image() : QImage();
}

void ucPicList::Config(ucPbPaper* PbPaper, clsDeviceMainInPaths* MainInPaths, const std::string& PathCaption,
                       const std::string& LoadingCaption) {
    m_PbPaper = PbPaper;
    m_MainInPaths = MainInPaths;
    m_PathCaption = PathCaption;
    m_LoadingCaption = LoadingCaption;
    lblPath_[0].Text = QString::fromStdString(PathCaption);
    picList_->update();
}

void ucPicList::SetScale(int32_t Width, int32_t Height) {
    m_ScaleWidth = Width;
    m_ScaleHeight = Height;
}

void ucPicList::InitShow(int32_t Width, int32_t Height) {
    // ForGrid turns sizes given on the GridArea's 1024 x 768 grid into pixels.
    const auto layout = PicListGeometry::ForGrid(GridArea(), Width, Height, style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                                 ucStepBar::kHeight, PicListGeometry::kLabelHeight);
    resize(layout.ScaleWidth, layout.ScaleHeight);  // one unit is one pixel
    // The explicit call lays out at once, even when resize sends no event because the size is
    // unchanged.
    FitExtent();
}

QSize ucPicList::GridArea() const {
    // The grid spans the inner area of the window that holds the browser, which need not be the
    // screen: a framed window's inner area is smaller. A browser on its own spans the screen.
    if (const QWidget* holder = window(); holder != this) return holder->size();
    const QScreen* shown = screen();
    // With no screen known, the grid is taken as exactly 1024 x 768, so the given sizes are used
    // as they are.
    return shown ? shown->geometry().size() : QSize(1024, 768);
}

void ucPicList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitExtent();
}

void ucPicList::FitExtent() {
    // The window that holds the browser gives it its place in whole pixels, which may differ
    // from InitShow's size by rounding: the visible area and the scroll bar follow the extent.
    const auto layout = PicListGeometry::ForExtent(size(), style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                                   ucStepBar::kHeight, PicListGeometry::kLabelHeight);
    m_ScaleWidth = layout.ScaleWidth;
    m_ScaleHeight = layout.ScaleHeight;
    picBack_->setGeometry(layout.PicBack);
    vsBar_->setGeometry(layout.VsBar);
    ucStepBar_->setGeometry(layout.StepBar);
    for (FolderLine& line : lblPath_) line.Rect.setSize(layout.Line0.size());
    const QSize thumb(layout.ThumbWidth, layout.ThumbHeight);
    // Only a new cell size resizes the thumbnails. The template is included, so pictures loaded
    // later get the same size.
    if (ucPics_[0]->Geometry().size() != thumb) {
        // Shown thumbnails take the new width too: four still fit across beside the scroll bar.
        for (const auto& pic : ucPics_) pic->InitShow(thumb.width(), thumb.height());
        // During a load, LayOut waits until LoadPicFromPath ends, when every thumbnail exists.
        if (!m_Loading) LayOut();
    }
    FitPanel();
}

void ucPicList::FitPanel() {
    // For example, content 900 tall in a 400-tall view gives a range of 0 to 500 and a panel 900
    // tall at y = -value. Content 300 tall gives a range of 0 and a panel 400 tall. The panel
    // reaches across to the scroll bar's left edge.
    const int height = std::max(m_ContentHeight, picBack_->height());
    vsBar_->setRange(0, height - picBack_->height());
    picList_->setGeometry(0, -vsBar_->value(), vsBar_->x(), height);
    picList_->update();
}

void ucPicList::Clear() {
    // The panel is told first, before every thumbnail past the template is destroyed.
    picList_->ReleasePic();
    ucPics_.resize(1);
    m_PicNum = 0;
    lblPath_.resize(1);
    lblPath_[0].Text = QString::fromStdString(m_PathCaption);
    lblPath_[0].Rect.moveTopLeft(QPoint(0, 0));
    m_PathInfos.clear();
    m_PathInfosDimensioned = false;
    m_Select.Reset();
    m_MainPath.clear();
    m_ContentHeight = 0;
    m_LeftOut.clear();
    m_Unwritable.clear();
    m_Unread.clear();
    // When the value really changes, valueChanged runs ScrollTo, which moves the panel back to its
    // top.
    vsBar_->setValue(0);
    FitPanel();
}

void ucPicList::Dispose() {
    // The template is skipped; the records themselves stay in ucPics_ until Clear.
    for (std::size_t k = 1; k < ucPics_.size(); ++k) ucPics_[k]->Dispose();
}

void ucPicList::ScrollTo(int value) { picList_->move(picList_->x(), -value); }

cRect ucPicList::RectOf(int32_t index) const {
    const QRect r = ucPics_[std::size_t(index)]->Geometry();
    // This is the thumbnail's rectangle on the panel, the same units in which Connect passes the
    // mouse points to m_Select.
    return cRect(r.x(), r.y(), r.width(), r.height());
}

bool ucPicList::IsSelected(int32_t index) const { return ucPics_[std::size_t(index)]->Selected(); }

void ucPicList::SetSelected(int32_t index, bool selected) {
    if (selected) ucPics_[std::size_t(index)]->SelectThis();
    else ucPics_[std::size_t(index)]->UnSelectThis();
}

void ucPicList::Connect(ucPic* pic) {
    pic->SetSurface(picList_);
    // Points in thumbnail units gain the thumbnail's corner. For example, a press at (10, 20) on a
    // thumbnail at (82, 40) reaches m_Select as (92, 60). The ID passed is the thumbnail's slot in
    // ucPics_, the same index RectOf and SetSelected use.
    connect(pic, &ucPic::MouseLeftDown, this, [this, pic](int Shift, float X, float Y) {
        SelectMouseDown(Shift, pic->Geometry().left() + X, pic->Geometry().top() + Y, pic->ID());
    });
    connect(pic, &ucPic::MouseLeftMove, this, [this, pic](int Shift, float X, float Y) {
        SelectMouseMove(Shift, pic->Geometry().left() + X, pic->Geometry().top() + Y);
    });
    connect(pic, &ucPic::MouseLeftUp, this, [this] { SelectMouseUp(); });
    connect(pic, &ucPic::DbClick, this, [this, pic] { emit DbClick(pic->ID()); });
}

void ucPicList::SelectMouseDown(int Shift, float X, float Y, int32_t Index) {
    // Points are rounded to the nearest whole pixel before selection.
    m_Select.Press(cPoint(int(std::nearbyint(X)), int(std::nearbyint(Y))), Index, Shift);
}

void ucPicList::SelectMouseMove(int Shift, float X, float Y) {
    m_Select.Move(cPoint(int(std::nearbyint(X)), int(std::nearbyint(Y))), Shift);
}

void ucPicList::SelectMouseUp() { m_Select.Release(); }
