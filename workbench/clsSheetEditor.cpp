/*
 * Keeps the sheet view (ucPbPaper) and the typesetting engine in step for the workbench's picture
 * edits. ConnectSheet routes the view's signals to handlers, each run through Guarded so that a
 * GeometryOverflow becomes the host's size message. Turns, drags and note strips are tested on the
 * engine before the view and the engine are changed, picture by picture; menus, status and copy
 * counts go through the host. The handlers that use the engine return at once until CreateEngine
 * has made one.
 */
#include "workbench/clsSheetEditor.h"

#include <algorithm>

#include "core/engine/GeometryOverflow.h"
#include "core/mdlMain.h"
#include "workbench/ucPbPaper.h"

SheetMenuState LayoutMenuState(bool AnySelected) {
    SheetMenuState s;
    // Picture items need a selection here; the sheet-wide items are always on.
    s.Rotation = s.Del = s.Info = s.Show = AnySelected;
    s.NewLayout = s.ClearLayout = s.SaveAll = true;
    return s;
}

SheetMenuState PicMenuState(int SelectedCount) {
    SheetMenuState s;
    s.Rotation = s.Del = s.Info = true;
    // Here only Show depends on the count, and only exactly one picture enables it.
    s.Show = SelectedCount == 1;
    s.NewLayout = s.ClearLayout = s.SaveAll = true;
    return s;
}

clsSheetEditor::clsSheetEditor(ucPbPaper& PbPaper, SheetEditorHost& Host) : paper_(PbPaper), host_(Host) {}

clsSheetEditor::~clsSheetEditor() {
    // The lambdas capture this, so they are cut off before the editor goes.
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

void clsSheetEditor::CreateEngine(int PixelWidth, int PixelHeight, int16_t InsertFlag) {
    engine_ = std::make_unique<SheetEngine>(PixelWidth, PixelHeight, InsertFlag);
}

void clsSheetEditor::ReleaseEngine() { engine_.reset(); }

void clsSheetEditor::Guarded(const std::function<void()>& handler) {
    try {
        // Only GeometryOverflow is caught; other exceptions pass on to the caller.
        handler();
    } catch (const GeometryOverflow&) {
        // Each engine step that overflows leaves its object as it was; what went before stays.
        host_.ShowSizeOverflow();
    }
}

void clsSheetEditor::ConnectSheet() {
    // A second call would connect every signal twice, so it does nothing.
    if (!connections_.empty()) return;
    ucPbPaper* p = &paper_;
    // The view is also each connection's context, so Qt drops the connections if the view is
    // destroyed first.
    connections_ = {
        QObject::connect(p, &ucPbPaper::LayoutAskMenu, p, [this] { Guarded([this] { PbPaper_LayoutAskMenu(); }); }),
        QObject::connect(p, &ucPbPaper::PicAskMenu, p, [this] { Guarded([this] { PbPaper_PicAskMenu(); }); }),
        QObject::connect(p, &ucPbPaper::PicAskDel, p, [this] { Guarded([this] { PbPaper_PicAskDel(); }); }),
        QObject::connect(p, &ucPbPaper::PicAskRotation, p, [this] { Guarded([this] { PbPaper_PicAskRotation(); }); }),
        QObject::connect(p, &ucPbPaper::PicMouseLeftMove, p,
                         [this](int Index, int X, int Y) {
                             Guarded([this, Index, X, Y] { PbPaper_PicMouseLeftMove(Index, X, Y); });
                         }),
        QObject::connect(p, &ucPbPaper::PicMouseLeftUp, p,
                         [this](int Index, double X, double Y) {
                             Guarded([this, Index, X, Y] { PbPaper_PicMouseLeftUp(Index, X, Y); });
                         }),
    };
}

std::vector<int> clsSheetEditor::SelectedIndexes() const { return paper_.Sheet().SelectedIndexes(); }

int clsSheetEditor::SelectedPicCount() const { return static_cast<int>(SelectedIndexes().size()); }

void clsSheetEditor::PbPaper_LayoutAskMenu() {
    host_.ShowMenu(LayoutMenuState(!paper_.SelectedPicIdxOrderArray().IsEmpty()));
}

void clsSheetEditor::PbPaper_PicAskMenu() { host_.ShowMenu(PicMenuState(SelectedPicCount())); }

void clsSheetEditor::PbPaper_PicAskDel() {
    if (!engine_) return;
    for (int index : SelectedIndexes()) {
        const ucPbShowPic* pic = paper_.PbShowPic(index);
        // The path is copied first, since pic is not read again once DelPbPic has run.
        const std::string path = pic->PathFileName();
        engine_->SubPics.DelSubPic(pic->BaseClsID());
        paper_.DelPbPic(index);
        host_.DelPicCopy(path);
    }
    // Insert points are rebuilt once, after all selected pictures are gone.
    engine_->Typesetting.BuildInsertPoints(-1);
    host_.ShowLayoutStatus();
}

void clsSheetEditor::PbPaper_PicAskRotation() {
    if (!engine_) return;
    for (int index : SelectedIndexes()) {
        const ucPbShowPic* pic = paper_.PbShowPic(index);
        const int id = pic->BaseClsID();
        const int16_t location = pic->NotesLocation();
        const int width = pic->NotesWidth();
        int pointIndex = -1;
        // pointIndex comes back -1 for no room and above 0 for an insert point to move to;
        // otherwise the picture turns in place.
        engine_->Typesetting.RotationTestTypesetting(id, location, width, pointIndex);
        if (pointIndex == -1) continue;  // no room: the picture stays as it is, silently
        // The corner is read before the turn rebuilds the corners.
        if (pointIndex > 0) {
            const std::optional<clsInsertPoint> corner = engine_->InsertPoints.Item(pointIndex);
            if (!corner) continue;
            paper_.RotationPic(index, cPoint(corner->X(), corner->Y()));
        } else {
            paper_.RotationPic(index);
        }
        // The engine is updated after the view, with the notes read again from the turned picture.
        engine_->Typesetting.RotationTypesetting(id, pointIndex, pic->NotesLocation(), pic->NotesWidth());
    }
    host_.ShowLayoutStatus();
}

void clsSheetEditor::PbPaper_PicMouseLeftMove(int, int X, int Y) {
    if (!engine_) return;
    const SelectedPicOrder order = paper_.SelectedPicIdxOrderArray();
    const std::optional<cRect> moveORect = paper_.MoveORect();
    if (order.IsEmpty() || !moveORect) return;
    std::vector<int> excludeIDs;
    // The dragged pictures are left out of the tests so the group does not collide with itself.
    for (int index : order.ByLeft) excludeIDs.push_back(paper_.PbShowPic(index)->BaseClsID());
    const cRect f = *moveORect;

    // The asked place is held on the sheet: the nearest-point slide below tests no edges, and
    // it stays between the group's place and the asked one.
    const cRect& sheet = engine_->Paper.PaperRect().Rect();
    // long long keeps left + X from overflowing int, and a negative room pins a group wider than
    // the sheet to 0. Example: on a sheet 1000 wide, a group 200 wide at left 700 dragged by X 250
    // asks for 950, which is held to 800.
    auto onSheet = [](long long v, int room) { return static_cast<int>(std::clamp<long long>(v, 0, std::max(0, room))); };
    const cRect asked(onSheet(static_cast<long long>(f.Left()) + X, sheet.Width() - f.Width()),
                      onSheet(static_cast<long long>(f.Top()) + Y, sheet.Height() - f.Height()), f.Width(), f.Height());

    int fits = 0;
    engine_->Typesetting.MoveTestTypesetting(asked, -1, 2, excludeIDs, fits);
    if (fits) {
        // The group moves by the asked corner minus its present corner.
        MoveGroup(order.ByLeft, asked.Left() - f.Left(), asked.Top() - f.Top());
        return;
    }
    // Sixteen tries along the diagonal, from 5 pixels up-left of the asked place to 10 down-right.
    for (int k = 0; k < 16; ++k) {
        const cRect t(asked.Left() - 5 + k, asked.Top() - 5 + k, f.Width(), f.Height());
        engine_->Typesetting.MoveTestTypesetting(t, -1, 2, excludeIDs, fits);
        if (fits) {
            MoveGroup(order.ByLeft, t.Left() - f.Left(), t.Top() - f.Top());
            return;
        }
    }
    cPoint pt;
    // When none of the seventeen places fit, the group goes to the point GetNearPoint gives.
    engine_->Typesetting.GetNearPoint(asked, f, excludeIDs, pt);
    MoveGroup(order.ByLeft, pt.X() - f.Left(), pt.Y() - f.Top());
}

void clsSheetEditor::MoveGroup(const std::vector<int>& Order, int dx, int dy) {
    // No offset means no change to the view or the engine.
    if (dx == 0 && dy == 0) return;
    for (int index : Order) {
        const int id = paper_.PbShowPic(index)->BaseClsID();
        const clsSubPic* sp = engine_->SubPics.GetSubPicByID(id);
        if (!sp) continue;
        // Every picture gets the same offset from its own engine rectangle, so the group keeps its
        // shape.
        const cPoint pt(sp->Rect().Left() + dx, sp->Rect().Top() + dy);
        paper_.MovePicTo(index, pt);
        engine_->Typesetting.MoveTypesetting(id, pt);
    }
}

void clsSheetEditor::PbPaper_PicMouseLeftUp(int, double, double) {
    // A drop ends a drag: the status is shown and the insert points are rebuilt for the new
    // places.
    host_.ShowLayoutStatus();
    if (engine_) engine_->Typesetting.BuildInsertPoints(-1);
}

// ---- Note strips of placed pictures ----

clsPicNotes clsSheetEditor::ProposeSelectedPicNotes(int16_t Dpi) const {
    clsPicNotes cn;
    // -1 marks that no picture has been seen yet, and is what comes back with nothing selected.
    cn.Seting(-1, 0, "");
    for (int index : SelectedIndexes()) {
        const ucPbShowPic* pic = paper_.PbShowPic(index);
        // Widths are held between 0 and 32767 to fit the int16 field.
        const int16_t width = static_cast<int16_t>(std::clamp(pic->NotesWidth(), 0, 32767));
        if (cn.NotesLocation() == -1) {
            cn.Seting(pic->NotesLocation(), width, "");
            continue;
        }
        // Differing locations propose a strip below; the width is the smallest strip there is.
        if (pic->NotesLocation() != cn.NotesLocation()) cn.setNotesLocation(1);
        // Zero widths are skipped: widths 40, 0, 25 give 25. A first width of 0 is never replaced.
        if (width != cn.NotesWidth() && width != 0 && width < cn.NotesWidth()) cn.setNotesWidth(width);
    }
    if (cn.NotesLocation() == -1) return cn;
    if (cn.NotesLocation() == 0) {
        cn.setNotesWidth(0);
    } else {
        // The pixel width becomes millimetres at Dpi; a strip that comes to 0 mm is proposed as 5.
        cn.setNotesWidth(mdlMain::PixelToMm(cn.NotesWidth(), Dpi));
        if (cn.NotesWidth() == 0) cn.setNotesWidth(5);
    }
    return cn;
}

void clsSheetEditor::SetSelectedPicNotes(int16_t Dpi) {
    clsPicNotes cn = ProposeSelectedPicNotes(Dpi);
    // With nothing selected, no dialog is shown.
    if (cn.NotesLocation() == -1) return;
    host_.AskPicNotes(cn);
    // The host edits cn in place; -1 means the dialog was cancelled.
    if (cn.NotesLocation() == -1) return;
    ApplySelectedPicNotes(cn, Dpi);
}

void clsSheetEditor::ApplySelectedPicNotes(const clsPicNotes& Choice, int16_t Dpi) {
    if (!engine_ || Choice.NotesLocation() < 0) return;
    const int16_t location = Choice.NotesLocation();
    // Location 0 removes the strip, so its width is 0 pixels.
    const int nw = location == 0 ? 0 : mdlMain::MmToPixel(Choice.NotesWidth(), Dpi);
    for (int index : SelectedIndexes()) {
        const ucPbShowPic* pic = paper_.PbShowPic(index);
        // The frame without the old strip, then with the new one; the corner stays.
        int w = pic->zbxWidth();
        int h = pic->zbxHeight();
        // Example: a 300 x 240 frame with a 40 strip below, given a new 50 strip at the right,
        // becomes 350 x 200.
        if (pic->NotesLocation() == 1) h -= pic->NotesWidth();
        if (pic->NotesLocation() == 2) w -= pic->NotesWidth();
        if (location == 1) h += nw;
        if (location == 2) w += nw;
        const cRect r(pic->zbxLeft(), pic->zbxTop(), w, h);
        // Removing a strip is not tested, since the frame only shrinks.
        bool ok = location == 0;
        if (!ok) engine_->Typesetting.SetNotesTestTypesetting(r, pic->BaseClsID(), ok);
        if (!ok) continue;  // no room: this picture keeps its strip, silently
        paper_.SetPicNotes(index, r, location, nw);
        // The view changes before the engine; ok serves only as the out parameter here.
        engine_->Typesetting.SetNotesTypesetting(r, pic->BaseClsID(), ok);
    }
    host_.ShowLayoutStatus();
    engine_->Typesetting.BuildInsertPoints(-1);
}
