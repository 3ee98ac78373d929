/*
 * Places rectangular pictures on a paper sheet so that they never overlap and always stay inside
 * it. Create hands over the sheet, the candidate-corner set and the picture set; every other
 * method works through those pointers, so it must be called first. BuildInsertPoints fills the
 * corner set from the sheet's top-left and the edges of each picture. FindInsertPoint tries those
 * corners in set order, and the Test methods use it to pick a place. Typesetting and
 * RotationTypesetting then commit the change and rebuild the corners, while MoveTestTypesetting
 * and GetNearPoint check drags against all pictures except the excluded ones.
 */
#include "RefTypesetting.h"

#include <climits>

// Only pointers are kept, so the three objects must outlive this one.
void RefTypesetting::Create(clsPaper& Paper, clsInsertPointSet& InsertPoints, clsSubPicSet& SubPics) {
    paper_ = &Paper;
    insertPoints_ = &InsertPoints;
    subPics_ = &SubPics;
}

// A new picture (ID -1) is tried at every corner, first in the orientation HaveRotation asks for
// and then in the other one. An existing picture is first tried turned where it stands and then
// turned at every corner. The return is true whenever the search ran, and PointIndex -1 means no
// place was found.
bool RefTypesetting::TestTypesetting(const cRect& r, bool& Rotated, short Kind, int Delta, int ID, bool HaveRotation,
                                     int& PointIndex) {
    // Reset first, so an early false return or a failed search both leave -1.
    PointIndex = -1;
    if (ID == -1) {
        cRect t;
        t.Create(0, 0, r.Width(), r.Height());
        if (HaveRotation) {
            Rotated = true;
            t.Rotation(Kind, Delta);
        } else {
            Rotated = false;
        }
        // A hit here leaves Rotated as HaveRotation set it. If both searches fail, Rotated also
        // keeps that value.
        FindInsertPoint(t, -1, false, PointIndex);
        if (PointIndex == -1) {
            t.Rotation(Kind, Delta);
            FindInsertPoint(t, -1, false, PointIndex);
            // Only the second orientation succeeded, so Rotated reports the opposite of the first
            // try. For example, HaveRotation false, then found after turning, gives true.
            if (PointIndex != -1) Rotated = !HaveRotation;
        }
        return true;
    }
    const clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    cRect t = sp->Rect().Clone();
    t.Rotation(Kind, Delta);
    // With a real ID and SearchAll false this is the in-place test, where Result 0 means the
    // turned picture fits where it stands.
    FindInsertPoint(t, ID, false, PointIndex);
    if (PointIndex == -1) {
        // The rectangle is rebuilt at the origin so that only its size matters. SearchAll true
        // lets its old place not block the new one.
        t.Create(0, 0, sp->Rect().Width(), sp->Rect().Height());
        t.Rotation(Kind, Delta);
        FindInsertPoint(t, ID, true, PointIndex);
    }
    return true;
}

// Result is 0 when the rectangle fits where it stands (only with a real ID and SearchAll false).
// It is the 1-based index of the first corner where it fits, or -1 when there is none.
void RefTypesetting::FindInsertPoint(const cRect& r, int ID, bool SearchAll, int& Result) {
    const cRect& sheet = paper_->PaperRect().Rect();
    if (ID != -1 && !SearchAll) {
        Result = 0;
        for (const auto& entry : subPics_->SubPics()) {
            const clsSubPic& o = *entry.second;
            // The loop does not stop early. Any overlap with a picture other than ID leaves Result
            // at -1.
            if (o.ID() != ID && r.IntersectsWith(o.Rect())) Result = -1;
        }
        // Even with no overlap, the rectangle must lie inside the sheet.
        if (Result == 0 && !sheet.ContainsRect(r)) Result = -1;
        return;
    }
    Result = -1;
    const int count = insertPoints_->Count();
    // The corner set is 1-based (Item(0) holds nothing), and the first corner that fits wins.
    for (int i = 1; i <= count; ++i) {
        const clsInsertPoint corner = *insertPoints_->Item(i);
        cRect t;
        t.Create(corner.X(), corner.Y(), r.Width(), r.Height());
        // With no pictures, the first corner alone decides, giving 1 or -1.
        if (subPics_->IsEmpty()) {
            Result = sheet.ContainsRect(t) ? 1 : -1;
            return;
        }
        bool fits = true;
        for (const auto& entry : subPics_->SubPics()) {
            const clsSubPic& o = *entry.second;
            // Skipping the picture itself lets it move to a spot that overlaps its own old place.
            if (SearchAll && o.ID() == ID) continue;
            if (t.IntersectsWith(o.Rect())) {
                fits = false;
                break;
            }
        }
        if (fits && sheet.ContainsRect(t)) {
            Result = i;
            return;
        }
    }
}

// Takes ownership of the picture. If the picture is null or there is no corner at PointIndex, it
// is dropped, and the call returns false with ID -1.
bool RefTypesetting::Typesetting(std::unique_ptr<clsSubPic> sp, int PointIndex, bool Rotate, short Kind, int Delta,
                                 int& ID) {
    ID = -1;
    // Item returns nothing for an index outside 1..Count().
    const auto corner = insertPoints_->Item(PointIndex);
    if (!sp || !corner) return false;
    if (Rotate) sp->Rotation(Kind, Delta);
    sp->MoveTo(*corner);
    ID = subPics_->AddSubPic(std::move(sp));
    // A full rebuild, so the new picture's edges add corners and its area blocks later searches.
    BuildInsertPoints(-1);
    return true;
}

// Keeps the picture's stored place and does not rebuild the corners; they stay stale until
// BuildInsertPoints runs.
void RefTypesetting::LoadOldTypesetting(std::unique_ptr<clsSubPic> sp, int& ID) { ID = subPics_->AddSubPic(std::move(sp)); }

// Rebuilds the corners without this picture's own edges before searching. On success that set is
// left in place, so PointIndex still refers to it when passed to RotationTypesetting; on failure
// the full set is restored.
bool RefTypesetting::RotationTestTypesetting(int ID, short Kind, int Delta, int& PointIndex) {
    PointIndex = -1;
    if (!subPics_->GetSubPicByID(ID)) return false;
    BuildInsertPoints(ID);
    bool scratch = false;
    // The existing-ID branch of TestTypesetting ignores the empty rectangle and the rotation flag.
    TestTypesetting(cRect(), scratch, Kind, Delta, ID, false, PointIndex);
    if (PointIndex == -1) BuildInsertPoints(-1);
    return true;
}

// PointIndex 0, as returned by the in-place test, turns the picture where it stands. A positive
// index turns it and moves it to that corner. An index above Count() fails without turning.
bool RefTypesetting::RotationTypesetting(int ID, int PointIndex, short Kind, int Delta) {
    clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp || PointIndex > insertPoints_->Count()) return false;
    sp->Rotation(Kind, Delta);
    if (PointIndex > 0) sp->MoveTo(*insertPoints_->Item(PointIndex));
    BuildInsertPoints(-1);
    return true;
}

// Ok only when r, taken at its own place, overlaps no other picture and lies inside the sheet
// (result 0).
void RefTypesetting::SetNotesTestTypesetting(const cRect& r, int ID, bool& Ok) {
    int result = -1;
    FindInsertPoint(r, ID, false, result);
    Ok = result == 0;
}

// Only the size changes; the position stays and the corners are not rebuilt.
bool RefTypesetting::SetNotesTypesetting(const cRect& r, int ID, bool& Ok) {
    Ok = false;
    clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    sp->ReSize(r.Width(), r.Height());
    Ok = true;
    return true;
}

void RefTypesetting::ArrayContains(int Value, const std::vector<int>& array, bool& Found) {
    Found = false;
    for (int v : array) {
        if (v == Value) {
            Found = true;
            return;
        }
    }
}

// Ok only when r overlaps no picture outside ExcludeIDs and lies inside the paper rectangle.
void RefTypesetting::DoMoveTestTypesetting(const cRect& r, const std::vector<int>& ExcludeIDs, bool& Ok) {
    Ok = true;
    for (const auto& entry : subPics_->SubPics()) {
        const clsSubPic& o = *entry.second;
        bool excluded = false;
        ArrayContains(o.ID(), ExcludeIDs, excluded);
        if (!excluded && r.IntersectsWith(o.Rect())) {
            Ok = false;
            break;
        }
    }
    if (Ok) Ok = paper_->PaperRect().ContainsRect(r);
}

// Mode 2 is a plain yes/no test with Result 1 or 0. Mode 0 walks horizontally and any other mode
// walks vertically, one pixel at a time from the picture's corner toward r's left or top. The
// other coordinate stays at the picture's current value. Result is the offset of the farthest step
// that fit, even beyond a blocked step. Example: left 10, r.Left 15, steps 11 to 15 tested, only
// 13 fits, so Result is 3.
bool RefTypesetting::MoveTestTypesetting(const cRect& r, int ID, std::uint8_t Mode, const std::vector<int>& ExcludeIDs,
                                         int& Result) {
    Result = 0;
    if (Mode == 2) {
        bool ok = false;
        DoMoveTestTypesetting(r, ExcludeIDs, ok);
        Result = ok ? 1 : 0;
        return true;
    }
    const clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    cPoint p(sp->Rect().Left(), sp->Rect().Top());
    cPoint pos = p;
    const int d = Mode == 0 ? r.Left() - p.X() : r.Top() - p.Y();
    const int step = d < 0 ? -1 : 1;
    for (int k = 0; k < (d < 0 ? -d : d); ++k) {
        if (Mode == 0)
            pos.setX(pos.X() + step);
        else
            pos.setY(pos.Y() + step);
        cRect t(pos.X(), pos.Y(), r.Width(), r.Height());
        bool ok = false;
        DoMoveTestTypesetting(t, ExcludeIDs, ok);
        if (ok) p = pos;
    }
    // 0 when no step fit or the distance was 0.
    Result = Mode == 0 ? p.X() - sp->Rect().Left() : p.Y() - sp->Rect().Top();
    return true;
}

// Moves CurrentRect toward TargetRect's corner, first along x and then along y. Each pass stops at
// the nearest picture edge in the way on the shared row or column, or at the target. If the
// rectangle overlaps a non-excluded picture in either pass, Result stays at CurrentRect's corner,
// even when the x pass already moved it.
void RefTypesetting::GetNearPoint(const cRect& TargetRect, const cRect& CurrentRect, const std::vector<int>& ExcludeIDs,
                                  cPoint& Result) {
    cRect t = CurrentRect.Clone();
    Result.Create(CurrentRect.Left(), CurrentRect.Top());
    const int dirX = TargetRect.Left() < CurrentRect.Left() ? -1 : (TargetRect.Left() > CurrentRect.Left() ? 1 : 0);
    const int dirY = TargetRect.Top() < CurrentRect.Top() ? -1 : (TargetRect.Top() > CurrentRect.Top() ? 1 : 0);
    // Larger than any sheet: a fixed 100000 would be smaller than wide printer sheets.
    const long long none = static_cast<long long>(INT_MAX) + 1;
    // With no candidate edge, -1 loses to the target when moving left, and the sentinel loses to
    // it when moving right.
    long long bestX = dirX == -1 ? -1 : none;
    long long bestY = dirY == -1 ? -1 : none;
    if (dirX == 0 && dirY == 0) return;
    if (dirX != 0) {
        for (const auto& entry : subPics_->SubPics()) {
            const clsSubPic& o = *entry.second;
            bool excluded = false;
            ArrayContains(o.ID(), ExcludeIDs, excluded);
            if (excluded) continue;
            const cRect& a = o.Rect();
            if (t.IntersectsWith(a)) return;
            // Inclusive span test: the picture is in the way only if its vertical extent meets the
            // moving rectangle's.
            const bool sharesRow = a.Top() <= t.Bottom() && a.Bottom() >= t.Top();
            if (dirX == -1) {
                // Moving left, the candidate is the picture's Left+Width that lies at or left of
                // t.Left; the largest such value is the nearest.
                const long long c = static_cast<long long>(a.Left()) + a.Width();
                if (c <= t.Left() && sharesRow && c > bestX) bestX = c;
            } else {
                const long long c = a.Left();
                if (c >= static_cast<long long>(t.Left()) + t.Width() && sharesRow && c < bestX) bestX = c;
            }
        }
        // Left: t.Left 100, target 20, blocker edge 60 gives 60, and with no blocker, 20. Right:
        // width 50, target 200, blocker left 120 gives 120-50=70.
        if (dirX == -1)
            t.setLeft(static_cast<int>(bestX > TargetRect.Left() ? bestX : TargetRect.Left()));
        else
            t.setLeft(static_cast<int>(bestX - t.Width() < TargetRect.Left() ? bestX - t.Width() : TargetRect.Left()));
    }
    // This pass uses t as already moved along x, so the column test uses the new horizontal place.
    if (dirY != 0) {
        for (const auto& entry : subPics_->SubPics()) {
            const clsSubPic& o = *entry.second;
            bool excluded = false;
            ArrayContains(o.ID(), ExcludeIDs, excluded);
            if (excluded) continue;
            const cRect& a = o.Rect();
            if (t.IntersectsWith(a)) return;
            const bool sharesColumn = a.Left() <= t.Right() && a.Right() >= t.Left();
            if (dirY == -1) {
                const long long c = static_cast<long long>(a.Top()) + a.Height();
                if (c <= t.Top() && sharesColumn && c > bestY) bestY = c;
            } else {
                const long long c = a.Top();
                if (c >= static_cast<long long>(t.Top()) + t.Height() && sharesColumn && c < bestY) bestY = c;
            }
        }
        if (dirY == -1)
            t.setTop(static_cast<int>(bestY > TargetRect.Top() ? bestY : TargetRect.Top()));
        else
            t.setTop(static_cast<int>(bestY - t.Height() < TargetRect.Top() ? bestY - t.Height() : TargetRect.Top()));
    }
    Result.Create(t.Left(), t.Top());
}

// Moves without any collision check and without rebuilding the corners.
bool RefTypesetting::MoveTypesetting(int ID, const cPoint& pt) {
    clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    sp->MoveToPoint(pt);
    return true;
}

// Rebuilds from scratch: the sheet's top-left corner, then up to six corners a to f per picture,
// skipping ExcludeID. The set drops duplicates and fixes the trial order.
void RefTypesetting::BuildInsertPoints(int ExcludeID) {
    insertPoints_->ClearAll();
    const cRect& sheet = paper_->PaperRect().Rect();
    insertPoints_->AddInsertPoint(cPoint(sheet.Left(), sheet.Top()));
    if (subPics_->IsEmpty()) return;
    // Held as long long so that B+1 and R+1 cannot overflow in the bounds checks.
    const long long sr = sheet.Right();
    const long long sb = sheet.Bottom();
    for (const auto& entry : subPics_->SubPics()) {
        const clsSubPic& p = *entry.second;
        if (p.ID() == ExcludeID) continue;
        const cRect& r = p.Rect();
        const int L = r.Left(), T = r.Top(), R = r.Right(), B = r.Bottom();
        cLine line;
        cPoint corner;
        // a: along the picture's top from x 0. ProbeLine moves the corner just right of the
        // nearest picture crossing that line.
        line.Create(0, T, L, T);  // a
        if (!line.IsEmpty()) {
            ProbeLine(p.ID(), line, 1, ExcludeID, corner);
            insertPoints_->AddInsertPoint(corner);
        }
        // b: along the row just below the bottom. The corner is kept only if it is above the
        // sheet's bottom.
        line.Create(0, B, L, B);  // b
        if (!line.IsEmpty()) {
            ProbeLine(p.ID(), line, 2, ExcludeID, corner);
            if (corner.Y() < sb) insertPoints_->AddInsertPoint(corner);
        }
        // c: directly below the bottom-left corner.
        if (static_cast<long long>(B) + 1 < sb) insertPoints_->AddInsertPoint(cPoint(L, B + 1));  // c
        // d: up the left side from y 0. The corner goes just below the nearest picture crossing
        // that side.
        line.Create(L, 0, L, T);  // d
        if (!line.IsEmpty()) {
            ProbeLine(p.ID(), line, 3, ExcludeID, corner);
            insertPoints_->AddInsertPoint(corner);
        }
        // e: up the right side, one column to the right. The corner is kept only if it is left of
        // the sheet's right edge.
        line.Create(R, 0, R, T);  // e
        if (!line.IsEmpty()) {
            ProbeLine(p.ID(), line, 4, ExcludeID, corner);
            if (corner.X() < sr) insertPoints_->AddInsertPoint(corner);
        }
        // f: directly right of the top-right corner.
        if (static_cast<long long>(R) + 1 < sr) insertPoints_->AddInsertPoint(cPoint(R + 1, T));  // f
    }
}

// Directions 1 and 2 probe horizontal lines, picking the crossing picture with the largest Right.
// Directions 3 and 4 probe vertical lines, picking the largest Bottom. The picture itself and
// ExcludeID are ignored. Example: a line from (0,40), crossed by right edges 80 and 150, gives
// (151,40); with no crossing it gives (0,40).
void RefTypesetting::ProbeLine(int ID, const cLine& Line, std::uint8_t ProbeDir, int ExcludeID, cPoint& Result) {
    const clsSubPic* nearest = nullptr;
    for (const auto& entry : subPics_->SubPics()) {
        const clsSubPic& o = *entry.second;
        if (o.ID() == ID || o.ID() == ExcludeID) continue;
        if (ProbeDir <= 2) {
            if (o.Rect().RightIntersectsWithLine(Line) && (!nearest || o.Rect().Right() > nearest->Rect().Right()))
                nearest = &o;
        } else if (o.Rect().BottomIntersectsWithLine(Line) &&
                   (!nearest || o.Rect().Bottom() > nearest->Rect().Bottom())) {
            nearest = &o;
        }
    }
    const int x1 = Line.x1(), y1 = Line.y1();
    switch (ProbeDir) {
    case 1:
        Result = nearest ? cPoint(nearest->Rect().Right() + 1, y1) : cPoint(x1, y1);
        break;
    case 2:
        Result = nearest ? cPoint(nearest->Rect().Right() + 1, y1 + 1) : cPoint(x1, y1 + 1);
        break;
    case 3:
        Result = nearest ? cPoint(x1, nearest->Rect().Bottom() + 1) : cPoint(x1, y1);
        break;
    default:
        Result = nearest ? cPoint(x1 + 1, nearest->Rect().Bottom() + 1) : cPoint(x1 + 1, y1);
        break;
    }
}
