/*
 * Carries out the layout engine's tests and placements over the sheet, pictures and corners bound
 * by Create. Tests go through FindInsertPoint or Fits, which first sync the picture grid with the
 * picture set, then check sheet containment and grid collisions. Placing and turning operations
 * apply the change and then rebuild the corners through the corner model. SlidePass serves
 * GetNearPoint and scans every picture directly instead of using the grid. A PointIndex above 0 is
 * a 1-based position in insertPoints_->corners_, so it goes stale once the corners are rebuilt.
 */
#include "core/engine/clsTypesetting.h"

#include <algorithm>
#include <climits>

namespace {
// One pass of GetNearPoint along x (Horizontal) or y: false when t already collides with a
// picture that is not excluded; otherwise t slides towards target's coordinate and stops
// flush against the nearest picture sharing its rows (columns).
bool SlidePass(cRect& t, const cRect& target, bool Horizontal, const clsSubPicSet& set,
               const std::vector<char>& excluded) {
    const int cur = Horizontal ? t.Left() : t.Top();
    const int goal = Horizontal ? target.Left() : target.Top();
    // Already at the goal on this axis: there is nothing to slide.
    const int dir = goal < cur ? -1 : (goal > cur ? 1 : 0);
    if (dir == 0) return true;
    // "No picture found yet". Rightwards (downwards) it lies beyond every 32-bit sheet, so
    // that any picture in the way is nearer.
    long long best = dir < 0 ? -1 : static_cast<long long>(INT_MAX) + 1;
    const long long size = Horizontal ? t.Width() : t.Height();
    for (const auto& [id, sp] : set.SubPics()) {
        if (static_cast<std::size_t>(id) < excluded.size() && excluded[static_cast<std::size_t>(id)]) continue;
        const cRect& o = sp->Rect();
        // Any overlap with a picture that is not excluded aborts the whole pass, so t is never
        // slid out of a collision.
        if (t.IntersectsWith(o)) return false;
        // Only pictures whose rows (columns) overlap t's, with both ends compared inclusively, can
        // block a slide along this axis.
        const bool shares = Horizontal ? (o.Top() <= t.Bottom() && o.Bottom() >= t.Top())
                                       : (o.Left() <= t.Right() && o.Right() >= t.Left());
        if (!shares) continue;
        if (dir < 0) {
            const long long c = Horizontal ? static_cast<long long>(o.Left()) + o.Width()
                                           : static_cast<long long>(o.Top()) + o.Height();
            // Moving left (up), a blocker's far edge must lie at or before t's start; the largest
            // such edge is the nearest one.
            if (c <= cur && c > best) best = c;
        } else {
            const long long c = Horizontal ? o.Left() : o.Top();
            // Moving right (down), a blocker's near edge must lie at or beyond t's far edge cur +
            // size; the smallest such edge is the nearest one.
            if (c >= static_cast<long long>(cur) + size && c < best) best = c;
        }
    }
    // Leftwards: t.Left 100, goal 0, blocker Left 40 Width 30 gives best 70 and max(70, 0) = 70,
    // flush with the blocker. Rightwards: t.Left 0, Width 20, goal 200, blocker Left 50 gives
    // min(50 - 20, 200) = 30. With no blocker, best - size is beyond any goal and min picks the
    // goal.
    const long long to = dir < 0 ? std::max<long long>(best, goal) : std::min<long long>(best - size, goal);
    if (Horizontal)
        t.setLeft(static_cast<int>(to));
    else
        t.setTop(static_cast<int>(to));
    return true;
}
}  // namespace

void clsTypesetting::Create(clsPaper& Paper, clsInsertPointSet& InsertPoints, clsSubPicSet& SubPics) {
    paper_ = &Paper;
    insertPoints_ = &InsertPoints;
    subPics_ = &SubPics;
    // The grid and corner model describe whatever set was bound before, so they are reset.
    grid_.Invalidate();
    corners_.Invalidate();
}

bool clsTypesetting::TestTypesetting(const cRect& r, bool& Rotated, short Kind, int Delta, int ID, bool HaveRotation,
                                     int& PointIndex) {
    PointIndex = -1;
    if (!Ready()) return false;
    // For a new picture, t is placed at the origin with r's size; the preferred orientation
    // (turned when HaveRotation) is tried at every corner before the other one.
    if (ID == -1) {
        cRect t(0, 0, r.Width(), r.Height());
        Rotated = HaveRotation;
        if (HaveRotation) t.Rotation(Kind, Delta);
        PointIndex = FindInsertPoint(t, -1, false);
        if (PointIndex == -1) {
            // The other orientation is tried only after the first fails everywhere; Rotated flips
            // only when that one fits.
            t.Rotation(Kind, Delta);
            PointIndex = FindInsertPoint(t, -1, false);
            if (PointIndex != -1) Rotated = !HaveRotation;
        }
        // True even with no room: PointIndex carries the answer and is -1 then.
        return true;
    }
    const clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    // A placed picture is first tested turned where it stands; FindInsertPoint with SearchAll
    // false answers only 0 or -1.
    cRect t = sp->Rect();
    t.Rotation(Kind, Delta);
    PointIndex = FindInsertPoint(t, ID, false);
    if (PointIndex == -1) {
        // t is already turned, so it is rebuilt at the origin from the picture's unturned size
        // before being turned for the corner search, where the picture itself does not count.
        t.Create(0, 0, sp->Rect().Width(), sp->Rect().Height());
        t.Rotation(Kind, Delta);
        PointIndex = FindInsertPoint(t, ID, true);
    }
    return true;
}

bool clsTypesetting::RotationTestTypesetting(int ID, short Kind, int Delta, int& PointIndex) {
    PointIndex = -1;
    if (!Ready() || !subPics_->GetSubPicByID(ID)) return false;
    // Corners built without the picture expose the places it covers, so it can turn into its own
    // space.
    BuildInsertPoints(ID);
    bool rotated = false;
    // r is not read when ID is not -1, so an empty rectangle is passed.
    TestTypesetting(cRect(), rotated, Kind, Delta, ID, false, PointIndex);
    // Corners without the picture would hide its own corners from the next placement.
    if (PointIndex == -1) BuildInsertPoints(-1);
    return true;
}

void clsTypesetting::SetNotesTestTypesetting(const cRect& r, int ID, bool& Ok) {
    // Only the answer 0 counts, which FindInsertPoint gives only for an ID other than -1; with ID
    // -1 it searches corners and Ok stays false.
    Ok = Ready() && FindInsertPoint(r, ID, false) == 0;
}

bool clsTypesetting::SetNotesTypesetting(const cRect& r, int ID, bool& Ok) {
    Ok = false;
    clsSubPic* sp = Ready() ? subPics_->GetSubPicByID(ID) : nullptr;
    if (!sp) return false;
    // Resizes without testing; SetNotesTestTypesetting is the matching test.
    sp->ReSize(r.Width(), r.Height());
    Ok = true;
    return true;
}

void clsTypesetting::GetNearPoint(const cRect& TargetRect, const cRect& CurrentRect,
                                  const std::vector<int>& ExcludeIDs, cPoint& Result) {
    // Result starts at the current position, so every early return leaves the group where it is.
    Result.Create(CurrentRect.Left(), CurrentRect.Top());
    if (!Ready()) return;
    const std::vector<char> excluded = Excluded(ExcludeIDs);
    cRect t = CurrentRect;
    // The y pass starts from where the x pass stopped; a collision in either pass discards both
    // and keeps the start position.
    if (!SlidePass(t, TargetRect, true, *subPics_, excluded)) return;
    if (!SlidePass(t, TargetRect, false, *subPics_, excluded)) return;
    Result.Create(t.Left(), t.Top());
}

bool clsTypesetting::MoveTestTypesetting(const cRect& r, int ID, std::uint8_t Mode, const std::vector<int>& ExcludeIDs,
                                         int& Result) {
    Result = 0;
    if (!Ready()) return false;
    const std::vector<char> excluded = Excluded(ExcludeIDs);
    // Mode 2 tests r as given; ID is not looked up.
    if (Mode == 2) {
        Result = Fits(r, excluded) ? 1 : 0;
        return true;
    }
    const clsSubPic* sp = subPics_->GetSubPicByID(ID);
    if (!sp) return false;
    const int x0 = sp->Rect().Left();
    const int y0 = sp->Rect().Top();
    // The displacement is taken in long long so that differences of extreme int coordinates cannot
    // overflow.
    const long long d = Mode == 0 ? static_cast<long long>(r.Left()) - x0 : static_cast<long long>(r.Top()) - y0;
    const int step = d < 0 ? -1 : 1;
    // The walk ends at the farthest fitting position, so look for it from the far end.
    for (long long k = d < 0 ? -d : d; k >= 1; --k) {
        const long long off = step * k;
        cRect t = Mode == 0 ? cRect(static_cast<int>(x0 + off), y0, r.Width(), r.Height())
                            : cRect(x0, static_cast<int>(y0 + off), r.Width(), r.Height());
        if (Fits(t, excluded)) {
            Result = static_cast<int>(off);
            return true;
        }
    }
    return true;
}

void clsTypesetting::DoMoveTestTypesetting(const cRect& r, const std::vector<int>& ExcludeIDs, bool& Ok) {
    Ok = Ready() && Fits(r, Excluded(ExcludeIDs));
}

bool clsTypesetting::RotationTypesetting(int ID, int PointIndex, short Kind, int Delta) {
    clsSubPic* sp = Ready() ? subPics_->GetSubPicByID(ID) : nullptr;
    // PointIndex 0 or below turns the picture in place; an index above the corner count is refused
    // before anything changes.
    if (!sp || PointIndex > insertPoints_->Count()) return false;
    sp->Rotation(Kind, Delta);
    if (PointIndex > 0) {
        // PointIndex is 1-based, hence the - 1.
        const auto& c = insertPoints_->corners_[static_cast<std::size_t>(PointIndex - 1)];
        sp->MoveToPoint(cPoint(c.X, c.Y));
    }
    // The turn changed the picture's shape, so the corners are rebuilt from every picture.
    BuildInsertPoints(-1);
    return true;
}

bool clsTypesetting::MoveTypesetting(int ID, const cPoint& pt) {
    clsSubPic* sp = Ready() ? subPics_->GetSubPicByID(ID) : nullptr;
    if (!sp) return false;
    sp->MoveToPoint(pt);
    return true;
}

bool clsTypesetting::Typesetting(std::unique_ptr<clsSubPic> sp, int PointIndex, bool Rotate, short Kind, int Delta,
                                 int& ID) {
    ID = -1;
    // Only a real corner, 1 to Count, is accepted; when refused, sp is destroyed on return.
    if (!Ready() || !sp || PointIndex < 1 || PointIndex > insertPoints_->Count()) return false;
    if (Rotate) sp->Rotation(Kind, Delta);
    const auto& c = insertPoints_->corners_[static_cast<std::size_t>(PointIndex - 1)];
    sp->MoveToPoint(cPoint(c.X, c.Y));
    // The picture is positioned before it is handed over, since the set owns it from here.
    ID = subPics_->AddSubPic(std::move(sp));
    BuildInsertPoints(-1);
    return true;
}

void clsTypesetting::LoadOldTypesetting(std::unique_ptr<clsSubPic> sp, int& ID) {
    // When not ready, sp is not added and is destroyed on return, and ID is -1.
    ID = Ready() ? subPics_->AddSubPic(std::move(sp)) : -1;
}

void clsTypesetting::BuildInsertPoints(int ExcludeID) {
    if (!Ready()) return;
    // The grid is synced first because the corner model reads it.
    SyncGrid();
    corners_.Build(*paper_, *subPics_, *insertPoints_, grid_, ExcludeID);
}

// ID not -1 and not SearchAll: 0 when r fits where it is, picture ID not counting, else -1.
// Otherwise the first corner where r's size fits (picture ID not counting when SearchAll).
int clsTypesetting::FindInsertPoint(const cRect& r, int ID, bool SearchAll) {
    SyncGrid();
    const cRect& sheet = paper_->PaperRect().Rect();
    if (ID != -1 && !SearchAll) {
        const bool hit = grid_.Collides(r, [ID](int o) { return o == ID; });
        return !hit && sheet.ContainsRect(r) ? 0 : -1;
    }
    const auto& corners = insertPoints_->corners_;
    if (corners.empty()) return -1;
    // With no pictures, only the first corner is tried, and only against the sheet.
    if (subPics_->IsEmpty()) return sheet.ContainsRect(cRect(corners[0].X, corners[0].Y, r.Width(), r.Height())) ? 1 : -1;
    // IDs start at 0, so -1 makes the skip match no picture unless SearchAll is set.
    const int skip = SearchAll ? ID : -1;
    auto skipped = [skip](int o) { return o == skip; };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const cRect t(corners[i].X, corners[i].Y, r.Width(), r.Height());
        // First fit in corner order; the answer is the corner's 1-based position.
        if (sheet.ContainsRect(t) && !grid_.Collides(t, skipped)) return static_cast<int>(i) + 1;
    }
    return -1;
}

bool clsTypesetting::Fits(const cRect& r, const std::vector<char>& excluded) {
    SyncGrid();
    // IDs at or past excluded.size() are never excluded.
    const bool hit = grid_.Collides(r, [&excluded](int id) {
        return static_cast<std::size_t>(id) < excluded.size() && excluded[static_cast<std::size_t>(id)];
    });
    return !hit && paper_->PaperRect().ContainsRect(r);
}

std::vector<char> clsTypesetting::Excluded(const std::vector<int>& ExcludeIDs) const {
    // One flag per ID ever given; negative IDs and IDs not yet given are ignored.
    std::vector<char> excluded(static_cast<std::size_t>(subPics_->NextID()), 0);
    for (int id : ExcludeIDs)
        if (id >= 0 && id < subPics_->NextID()) excluded[static_cast<std::size_t>(id)] = 1;
    return excluded;
}

// Called before every grid query, so the grid follows the current pictures and the sheet's pixel
// size.
void clsTypesetting::SyncGrid() { grid_.Sync(*subPics_, paper_->PixelWidth(), paper_->PixelHeight()); }
