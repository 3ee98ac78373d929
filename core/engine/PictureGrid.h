#pragma once
#include <cstdint>
#include <vector>

#include "core/engine/cRect.h"
#include "core/engine/clsSubPicSet.h"

// A uniform grid over the sheet that holds every placed picture in each cell its rectangle
// touches, so that collision tests and probe slides look at nearby pictures only. Cells at
// the border also hold whatever lies beyond the sheet. The answers are exactly those of
// scanning all pictures with the cRect tests.
class PictureGrid {
public:
    // Brings the grid in line with the pictures and the sheet size; cheap when nothing changed.
    void Sync(const clsSubPicSet& SubPics, int SheetWidth, int SheetHeight);
    void Invalidate() { valid_ = false; }

    // True when a picture for which Skip(ID) is false shares a pixel with t.
    template <class Skip>
    bool Collides(const cRect& t, Skip&& skip) const;

    // The greatest Right of the pictures other than skipA and skipB that stop a slide
    // along the horizontal line (x1, y)-(x2, y) (cRect::RightIntersectsWithLine).
    bool MaxRightOnRow(int y, int x1, int x2, int skipA, int skipB, int& best) const;
    // The greatest Bottom of the pictures other than skipA and skipB that stop a slide
    // along the vertical line (x, y1)-(x, y2) (cRect::BottomIntersectsWithLine).
    bool MaxBottomOnColumn(int x, int y1, int y2, int skipA, int skipB, int& best) const;

private:
    struct Entry {
        int L, T, R, B, ID;
    };
    struct Placed {
        bool In = false;
        cRect Rect;
    };
    struct Span {
        int c0, c1, r0, r1;
    };

    void Reset(const clsSubPicSet& SubPics, int SheetWidth, int SheetHeight);
    void Insert(int ID, const cRect& r);
    void Remove(int ID, const cRect& r);
    int Col(long long x) const;
    int Row(long long y) const;
    Span SpanOf(const cRect& r) const;
    const std::vector<Entry>& Cell(int c, int r) const { return cells_[static_cast<std::size_t>(r) * nx_ + c]; }
    std::vector<Entry>& Cell(int c, int r) { return cells_[static_cast<std::size_t>(r) * nx_ + c]; }

    bool valid_ = false;
    const clsSubPicSet* set_ = nullptr;
    std::uint64_t revision_ = 0;
    int width_ = 0;
    int height_ = 0;
    int cellSize_ = 1;
    int nx_ = 1;
    int ny_ = 1;
    std::vector<std::vector<Entry>> cells_;
    std::vector<Placed> placed_;  // by picture ID
    int placedCount_ = 0;
    std::vector<std::uint32_t> seen_;
    std::uint32_t pass_ = 0;
};

template <class Skip>
bool PictureGrid::Collides(const cRect& t, Skip&& skip) const {
    const int tl = t.Left(), tt = t.Top(), tr = t.Right(), tb = t.Bottom();
    const Span s = SpanOf(t);
    for (int r = s.r0; r <= s.r1; ++r)
        for (int c = s.c0; c <= s.c1; ++c)
            for (const Entry& e : Cell(c, r))
                if (!(tr < e.L || tb < e.T || tt > e.B || tl > e.R) && !skip(e.ID)) return true;
    return false;
}
