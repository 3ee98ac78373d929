/*
 * Keeps a uniform grid of cell buckets over the sheet in step with the picture set, and answers
 * slide queries from it. Sync goes through Reset when the set, the sheet size or validity changed.
 * Otherwise, once the set's revision moves, it replays only the pictures whose rectangle differs
 * from their copy in placed_, then drops pictures that have left the set. Insert files a picture's
 * edges in every cell its span covers, and Remove finds them by ID over the stored rectangle's
 * span, so placed_ must hold exactly what was filed.
 */
#include "core/engine/PictureGrid.h"

#include <algorithm>

namespace {
// Cells per side of the longer sheet edge, and the smallest cell.
constexpr int kCellsAlong = 64;
constexpr int kMinCell = 32;

// Rounds towards minus infinity for positive b: -1 / 32 gives -((1 + 31) / 32) = -1, not 0, so
// positions left of or above the sheet fall below cell 0 and are clamped there.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void PictureGrid::Sync(const clsSubPicSet& SubPics, int SheetWidth, int SheetHeight) {
    if (!valid_ || set_ != &SubPics || width_ != SheetWidth || height_ != SheetHeight) {
        Reset(SubPics, SheetWidth, SheetHeight);
        return;
    }
    // An unchanged revision means there is nothing to replay.
    if (SubPics.Revision() == revision_) return;
    // IDs below NextID index placed_ and seen_ directly, so both grow to fit new IDs while keeping
    // earlier entries.
    const auto ids = static_cast<std::size_t>(SubPics.NextID());
    if (placed_.size() < ids) placed_.resize(ids);
    if (seen_.size() < ids) seen_.resize(ids, 0);
    // A fresh pass number marks the pictures seen this round, so seen_ needs no clearing between
    // Syncs.
    ++pass_;
    for (const auto& [id, sp] : SubPics.SubPics()) {
        const auto i = static_cast<std::size_t>(id);
        seen_[i] = pass_;
        Placed& p = placed_[i];
        if (!p.In) {
            p.In = true;
            p.Rect = sp->Rect();
            Insert(id, p.Rect);
            ++placedCount_;
        } else if (!(p.Rect == sp->Rect())) {
            Remove(id, p.Rect);
            p.Rect = sp->Rect();
            Insert(id, p.Rect);
        }
    }
    // With 3 placed pictures, one removed and one added, the loop raises placedCount_ to 4 against
    // a Count of 3. The excess shows that some picture left, and only then are all IDs scanned for
    // ones not seen this pass.
    if (placedCount_ > SubPics.Count()) {
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            if (placed_[i].In && seen_[i] != pass_) {
                Remove(static_cast<int>(i), placed_[i].Rect);
                placed_[i].In = false;
                --placedCount_;
            }
        }
    }
    revision_ = SubPics.Revision();
}

void PictureGrid::Reset(const clsSubPicSet& SubPics, int SheetWidth, int SheetHeight) {
    valid_ = true;
    set_ = &SubPics;
    revision_ = SubPics.Revision();
    width_ = SheetWidth;
    height_ = SheetHeight;
    // Example: a 5000-pixel edge gives (5000 + 63) / 64 = 79-pixel cells, while a 1000-pixel edge
    // would give 16, which is raised to 32.
    cellSize_ = std::max(kMinCell, (std::max(SheetWidth, SheetHeight) + kCellsAlong - 1) / kCellsAlong);
    // There is at least one column and row even on a zero-sized sheet; a 1000-pixel width with
    // 32-pixel cells gives 32 columns.
    nx_ = std::max(1, (SheetWidth + cellSize_ - 1) / cellSize_);
    ny_ = std::max(1, (SheetHeight + cellSize_ - 1) / cellSize_);
    cells_.assign(static_cast<std::size_t>(nx_) * ny_, {});
    placed_.assign(static_cast<std::size_t>(SubPics.NextID()), {});
    seen_.assign(placed_.size(), 0);
    placedCount_ = 0;
    for (const auto& [id, sp] : SubPics.SubPics()) {
        Placed& p = placed_[static_cast<std::size_t>(id)];
        p.In = true;
        p.Rect = sp->Rect();
        Insert(id, p.Rect);
        ++placedCount_;
    }
}

void PictureGrid::Insert(int ID, const cRect& r) {
    const Span s = SpanOf(r);
    const Entry e{r.Left(), r.Top(), r.Right(), r.Bottom(), ID};
    // Each covered cell holds its own copy of the edges, so queries never look back into placed_.
    for (int y = s.r0; y <= s.r1; ++y)
        for (int x = s.c0; x <= s.c1; ++x) Cell(x, y).push_back(e);
}

void PictureGrid::Remove(int ID, const cRect& r) {
    const Span s = SpanOf(r);
    for (int y = s.r0; y <= s.r1; ++y) {
        for (int x = s.c0; x <= s.c1; ++x) {
            auto& cell = Cell(x, y);
            // A picture is filed at most once per cell, so the first match is its entry. Swapping
            // it with the last entry removes it in constant time but does not keep the cell's
            // order.
            auto it = std::find_if(cell.begin(), cell.end(), [ID](const Entry& e) { return e.ID == ID; });
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        }
    }
}

// Positions beyond the sheet clamp to the border cells, which is how those cells also hold
// pictures lying outside.
int PictureGrid::Col(long long x) const { return static_cast<int>(std::clamp<long long>(FloorDiv(x, cellSize_), 0, nx_ - 1)); }

int PictureGrid::Row(long long y) const { return static_cast<int>(std::clamp<long long>(FloorDiv(y, cellSize_), 0, ny_ - 1)); }

// A rectangle of zero or negative size still collides by the cRect formula with rectangles
// that cover both its Left and its Right, so it is filed under the columns between them.
PictureGrid::Span PictureGrid::SpanOf(const cRect& r) const {
    return Span{Col(std::min(r.Left(), r.Right())), Col(std::max(r.Left(), r.Right())),
                Row(std::min(r.Top(), r.Bottom())), Row(std::max(r.Top(), r.Bottom()))};
}

// Walks the cells of row y from x2 towards x1; once the best Right found lies in the
// current cell or to its right, no cell further left can hold a greater one.
bool PictureGrid::MaxRightOnRow(int y, int x1, int x2, int skipA, int skipB, int& best) const {
    // lo and hi bound the open interval of the strict test x1 < R < x2 and are widened to 64 bits
    // so x1 + 1 cannot overflow. An empty interval means nothing can stop the slide.
    const long long lo = static_cast<long long>(x1) + 1;
    const long long hi = static_cast<long long>(x2) - 1;
    if (lo > hi) return false;
    const int row = Row(y);
    bool found = false;
    for (int c = Col(hi); c >= Col(lo); --c) {
        for (const Entry& e : Cell(c, row)) {
            if (x1 < e.R && e.R < x2 && y < e.B && y > e.T && e.ID != skipA && e.ID != skipB &&
                (!found || e.R > best)) {
                best = e.R;
                found = true;
            }
        }
        // Example with 32-pixel cells: column 3 starts at 96. Once best is 100, any entry met only
        // further left has R below 96 and cannot be greater, so the walk stops.
        if (found && c > 0 && best >= static_cast<long long>(c) * cellSize_) break;
    }
    return found;
}

// The same walk as MaxRightOnRow turned on its side: the rows of column Col(x), from y2 towards
// y1, stopping once best reaches the top of the current row.
bool PictureGrid::MaxBottomOnColumn(int x, int y1, int y2, int skipA, int skipB, int& best) const {
    const long long lo = static_cast<long long>(y1) + 1;
    const long long hi = static_cast<long long>(y2) - 1;
    if (lo > hi) return false;
    const int col = Col(x);
    bool found = false;
    for (int r = Row(hi); r >= Row(lo); --r) {
        for (const Entry& e : Cell(col, r)) {
            if (y1 < e.B && e.B < y2 && x < e.R && x > e.L && e.ID != skipA && e.ID != skipB &&
                (!found || e.B > best)) {
                best = e.B;
                found = true;
            }
        }
        if (found && r > 0 && best >= static_cast<long long>(r) * cellSize_) break;
    }
    return found;
}
