/*
 * Keeps the sheet's placed pictures in an index-ordered map with a hidden template at 0, alongside
 * per-path copy counts and the copy-count records that each add and delete updates. Adds, moves,
 * turns and strip changes mark the sheet dirty, and where a frame changes on screen the surface is
 * asked to repaint the old and new frames. Config supplies the sheet rectangle used by the status
 * text and the engine set that EngineRect consults. GetLayoutInfo builds the status line from the
 * summed picture areas and the sheet or used area, converted from square inches to square metres.
 */
#include "workbench/SheetPics.h"

#include <algorithm>
#include <limits>

#include "core/clsLanguage.h"
#include "core/engine/clsSubPicSet.h"
#include "core/mdlMain.h"
#include "model/LayoutArea.h"

namespace {

// Narrows to float, so each step of the area sums keeps single precision.
float Single(double v) { return static_cast<float>(v); }

}  // namespace

SheetPics::SheetPics(ShowPicSurface* surface) : m_Surface(surface) {
    // The template exists from the start, and neither DelPbPic nor Dispose removes it, so
    // HighestIndex always finds an element and the first placed picture gets index 1.
    m_Pic.emplace(0, std::make_unique<ucPbShowPic>(m_Surface));
}

ucPbShowPic* SheetPics::PbShowPic(int Index) const {
    auto it = m_Pic.find(Index);
    return it == m_Pic.end() ? nullptr : it->second.get();
}

double SheetPics::ShownScale() const {
    return m_Surface ? std::max(m_Surface->ScaleX(), m_Surface->ScaleY()) : 0;
}

bool SheetPics::ThePicIsIn(const std::string& PathFileName) const { return m_PathCount.count(PathFileName) != 0; }

void SheetPics::Config(int PixelWidth, int PixelHeight, clsSubPicSet& SubPicSet) {
    m_PixelWidth = PixelWidth;
    m_PixelHeight = PixelHeight;
    m_PaperRect = cRect(0, 0, PixelWidth, PixelHeight);
    m_SubPicSet = &SubPicSet;
}

void SheetPics::AddPbPic(const std::string& PathFileName, const cRect& Rect, const QImage& Image, int BaseClsID,
                         bool HaveRotation, int OPicPixelWidth, int OPicPixelHeight, int16_t NotesLocation,
                         int NotesWidth, int16_t OldCopyNum, int16_t TypesettingFlag, bool IsOld) {
    // One above the highest index in use, so gaps left by deleted pictures are not filled:
    // pictures 1, 2 and 5 give 6 as the next index.
    const int n = HighestIndex() + 1;
    // A restored picture does not mark the sheet changed; a new placement does.
    if (!IsOld) m_IsDirty = true;
    // The picture takes the unturned frame and turns it itself; a restored turned frame is
    // turned once to get there.
    cRect r = Rect;
    if (IsOld && HaveRotation) r.Rotation(NotesLocation, NotesWidth);
    auto pic = std::make_unique<ucPbShowPic>(m_Surface);
    pic->Config(n, PathFileName, BaseClsID, Image, HaveRotation, r, OPicPixelWidth, OPicPixelHeight, NotesLocation,
                NotesWidth, TypesettingFlag);
    m_Pic.emplace(n, std::move(pic));
    // The count leaves out the template at 0.
    m_PicNum = static_cast<int>(m_Pic.size()) - 1;
    ++m_PathCount[PathFileName];
    // The copy is recorded under the .PC1 name: a new placement passes 1 and a restored one passes
    // 0, with OldCopyNum passed through.
    m_PbedPicRecord.AddPdedPic(mdlMain::GetPc1FileName(PathFileName), IsOld ? 0 : 1, OldCopyNum);
}

bool SheetPics::DelPbPic(int Index) {
    auto it = m_Pic.find(Index);
    if (Index == 0 || it == m_Pic.end()) return false;
    m_IsDirty = true;
    ucPbShowPic& pic = *it->second;
    m_PbedPicRecord.DelPdedPic(mdlMain::GetPc1FileName(pic.PathFileName()), 1);
    auto count = m_PathCount.find(pic.PathFileName());
    // The path leaves the map when its last copy goes, so ThePicIsIn turns false for it.
    if (count != m_PathCount.end() && --count->second <= 0) m_PathCount.erase(count);
    // The frame is repainted before the picture is disposed and erased, while the frame can still
    // be read.
    Refresh(pic.Frame());
    pic.Dispose();
    m_Pic.erase(it);
    m_PicNum = static_cast<int>(m_Pic.size()) - 1;
    return true;
}

void SheetPics::MovePicTo(int Index, const cPoint& pt) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    m_IsDirty = true;
    // Both the old and the new frame are repainted, so the picture is cleared from where it was.
    Refresh(pic->Frame());
    pic->MoveTo(pt);
    Refresh(pic->Frame());
}

void SheetPics::RotationPic(int Index, const std::optional<cPoint>& pt) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    m_IsDirty = true;
    pic->Rotation();
    // The move goes through MovePicTo, which repaints both frames.
    if (pt) MovePicTo(Index, *pt);
}

void SheetPics::SetPicNotes(int Index, const cRect& Rect, int16_t NotesLocation, int NotesWidth) {
    ucPbShowPic* pic = Index == 0 ? nullptr : PbShowPic(Index);
    if (!pic) return;
    // The picture keeps its current corner; only the size is taken from Rect.
    const cRect frame(pic->zbxLeft(), pic->zbxTop(), Rect.Width(), Rect.Height());
    // A changed strip is a change of the layout: the workbench must ask before it is lost.
    if (frame != pic->Frame() || NotesLocation != pic->NotesLocation() || NotesWidth != pic->NotesWidth())
        m_IsDirty = true;
    pic->SetNotes(frame, NotesLocation, NotesWidth);
}

void SheetPics::Dispose() {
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
}

void SheetPics::Refresh(const cRect& frame) const {
    if (m_Surface) m_Surface->RefreshFrame(frame);
}

cRect SheetPics::EngineRect(const ucPbShowPic& pic) const {
    // Without Config there is no set, and a picture the set does not know by BaseClsID also falls
    // back to its own frame.
    if (m_SubPicSet)
        if (const clsSubPic* sp = m_SubPicSet->GetSubPicByID(pic.BaseClsID())) return sp->Rect();
    return pic.Frame();
}

int SheetPics::PicAt(double X, double Y) const {
    // The walk goes from the highest index down, so the picture added last wins where frames
    // overlap. The left and top edges are inside and the right and bottom edges outside: a frame
    // at 10 with width 5 covers 10 to 14. The far edge is summed in double so it cannot overflow.
    for (auto it = m_Pic.rbegin(); it != m_Pic.rend(); ++it) {
        if (it->first == 0) continue;
        const cRect& f = it->second->Frame();
        if (X >= f.Left() && X < static_cast<double>(f.Left()) + f.Width() && Y >= f.Top() &&
            Y < static_cast<double>(f.Top()) + f.Height())
            return it->first;
    }
    return 0;
}

std::vector<int> SheetPics::SelectedIndexes() const {
    std::vector<int> selected;
    for (const auto& [index, pic] : m_Pic)
        if (index != 0 && pic->Selected()) selected.push_back(index);
    return selected;
}

// ---- Status text ----

void SheetPics::SumPicAreas(int16_t Dpi, float& NetArea, float& GrossArea) const {
    NetArea = 0;
    GrossArea = 0;
    // A dpi that is not positive leaves both areas at 0 instead of dividing by it.
    if (Dpi <= 0) return;
    const double d = Dpi;
    for (const auto& [index, pic] : m_Pic) {
        if (index == 0) continue;
        const float w = Single(pic->zbxWidth() / d);
        const float h = Single(pic->zbxHeight() / d);
        float part = Single(static_cast<double>(w) * h);
        // Location 1 takes the strip off the height and location 2 off the width, while the gross
        // area keeps the full frame. For example, 600 x 900 pixels at 300 dpi with a 60-pixel
        // strip at 1 give a net area of 2 x 2.8 = 5.6 and a gross area of 2 x 3 = 6 square inches.
        if (pic->NotesLocation() == 1)
            part = Single(w * Single((static_cast<double>(pic->zbxHeight()) - pic->NotesWidth()) / d));
        else if (pic->NotesLocation() == 2)
            part = Single(Single((static_cast<double>(pic->zbxWidth()) - pic->NotesWidth()) / d) * static_cast<double>(h));
        NetArea = Single(static_cast<double>(NetArea) + part);
        GrossArea = Single(static_cast<double>(GrossArea) + static_cast<double>(w) * h);
    }
    // Both areas are rounded by the area format while still in square inches; GetLayoutInfo
    // converts them to square metres afterwards.
    NetArea = LayoutArea::RoundByFormat(NetArea, mdlMain::gAreaFormat);
    GrossArea = LayoutArea::RoundByFormat(GrossArea, mdlMain::gAreaFormat);
}

namespace {

// The pixels from the smallest start to the largest end of the pictures along one side; a
// 64-bit start value, so that no sheet is wider than "no picture yet".
template <typename StartOf, typename SizeOf>
int UsedPixels(const SheetPics::PicArray& pics, StartOf start, SizeOf size) {
    long long first = std::numeric_limits<long long>::max(), last = 0;
    for (const auto& [index, pic] : pics) {
        if (index == 0) continue;
        first = std::min<long long>(first, start(*pic));
        last = std::max<long long>(last, static_cast<long long>(start(*pic)) + size(*pic) - 1);
    }
    // With only the template present, first is reset from its maximum so the subtraction cannot
    // overflow, and the span comes out as 1.
    if (pics.size() <= 1) first = 0;
    // Pictures at left 10 with width 100 and at left 200 with width 50 give first 10 and last 249,
    // so the span is 240.
    return static_cast<int>(last - first + 1);
}

}  // namespace

int SheetPics::GetUsedPixelWidth() const {
    return UsedPixels(m_Pic, [](const ucPbShowPic& p) { return p.zbxLeft(); },
                      [](const ucPbShowPic& p) { return p.zbxWidth(); });
}

int SheetPics::GetUsedPixelHeight() const {
    return UsedPixels(m_Pic, [](const ucPbShowPic& p) { return p.zbxTop(); },
                      [](const ucPbShowPic& p) { return p.zbxHeight(); });
}

std::string SheetPics::GetLayoutInfo(int16_t Dpi, bool WidthCut, bool HeightCut) const {
    const clsLanguage& t = gLanguage();
    // With no pictures the text is a fixed zero line, and no areas are summed.
    if (m_PicNum == 0)
        return t.G_PicNum() + ":0 -" + t.G_PicArea() + ": 0(0)" + t.G_M2() + " - " + t.G_LayoutArea() + ": 0" + t.G_M2();
    float net = 0, gross = 0;
    SumPicAreas(Dpi, net, gross);
    // A cut side counts only the span the pictures use; an uncut side counts the whole sheet set
    // by Config.
    const int w = WidthCut ? GetUsedPixelWidth() : m_PaperRect.Width();
    const int h = HeightCut ? GetUsedPixelHeight() : m_PaperRect.Height();
    // The sheet area is in square inches, with each side divided by dpi in single precision, and
    // it is 0 when dpi is not positive.
    float sheet = Dpi > 0 ? Single(static_cast<double>(Single(static_cast<double>(w) / Dpi)) * Single(static_cast<double>(h) / Dpi)) : 0;
    sheet = LayoutArea::RoundByFormat(sheet, mdlMain::gAreaFormat);
    const std::string& format = mdlMain::gAreaFormat;
    return t.G_PicNum() + ":" + std::to_string(m_PicNum) + " - " + t.G_PicArea() + ":" +
           LayoutArea::Format(mdlMain::SqInchToSqMetre(net), format) + "(" +
           LayoutArea::Format(mdlMain::SqInchToSqMetre(gross), format) + ")" + t.G_M2() + " - " +
           t.G_LayoutArea() + ":" + LayoutArea::Format(mdlMain::SqInchToSqMetre(sheet), format) + t.G_M2();
}
