/*
 * Implements the inclusive-pixel geometry: intersections and unions work on Left, Top, Right and
 * Bottom and turn back into a size by right - left + 1. Arithmetic that can leave 32 bits runs in
 * 64 bits through Checked32 before any field is written, so a throw leaves the rectangle as it
 * was.
 */
#include "core/engine/cRect.h"

bool cRect::Contains(int X, int Y) const {
    const long long x = X;
    const long long y = Y;
    // This test uses Left + Width rather than Right, so it reaches one pixel past the covered
    // area: Left 0, Width 10 accepts X 10.
    return left_ <= x && x <= static_cast<long long>(left_) + width_ && top_ <= y &&
           y <= static_cast<long long>(top_) + height_;
}

bool cRect::ContainsPoint(const cPoint& pt) const { return Contains(pt.X(), pt.Y()); }

bool cRect::ContainsRect(const cRect& r) const {
    return r.Left() >= Left() && r.Top() >= Top() && r.Right() <= Right() && r.Bottom() <= Bottom();
}

void cRect::Create(int Left, int Top, int Width, int Height) {
    left_ = Left;
    top_ = Top;
    width_ = Width;
    height_ = Height;
}

bool cRect::Equals(const cRect& r) const { return *this == r; }

void cRect::GetBounds(cRect& r) const { r.Create(left_, top_, width_, height_); }

void cRect::GetLocation(cPoint& pt) const { pt.Create(left_, top_); }

void cRect::Inflate(int dx, int dy) {
    const int left = Checked32(static_cast<long long>(left_) - dx);
    const int top = Checked32(static_cast<long long>(top_) - dy);
    // Each side moves out by dx, so the width gains 2 * dx: Left 10, Width 20, dx 5 becomes Left
    // 5, Width 30.
    const int width = Checked32(width_ + 2LL * dx);
    const int height = Checked32(height_ + 2LL * dy);
    Create(left, top, width, height);
}

void cRect::InflatePoint(const cPoint& pt) { Inflate(pt.X(), pt.Y()); }

bool cRect::Intersect(const cRect& r) { return Intersect3(*this, *this, r); }

bool cRect::Intersect3(cRect& result, const cRect& a, const cRect& b) {
    const int left = Max(a.Left(), b.Left());
    const int top = Max(a.Top(), b.Top());
    const int right = Min(a.Right(), b.Right());
    const int bottom = Min(a.Bottom(), b.Bottom());
    // Disjoint inputs give a size below 1: columns 0..9 against 20..29 give 9 - 20 + 1 = -10, so
    // IsEmptyArea reports no collision.
    result.Create(left, top, Checked32(static_cast<long long>(right) - left + 1),
                  Checked32(static_cast<long long>(bottom) - top + 1));
    return !result.IsEmptyArea();
}

bool cRect::IntersectsWith(const cRect& r) const {
    return !(Right() < r.Left() || Bottom() < r.Top() || Top() > r.Bottom() || Left() > r.Right());
}

bool cRect::BottomIntersectsWithLine(const cLine& ln) const {
    // For a vertical line x1 = x2 = x, so the rectangle must straddle x strictly, with Left < x <
    // Right.
    return ln.y1() < Bottom() && Bottom() < ln.y2() && ln.x1() < Right() && ln.x2() > Left();
}

bool cRect::RightIntersectsWithLine(const cLine& ln) const {
    return ln.x1() < Right() && Right() < ln.x2() && ln.y1() < Bottom() && ln.y2() > Top();
}

bool cRect::IsEmptyArea() const { return width_ < 1 || height_ < 1; }

void cRect::offset(int dx, int dy) {
    // Both coordinates are checked before either field changes.
    const int left = Checked32(static_cast<long long>(left_) + dx);
    top_ = Checked32(static_cast<long long>(top_) + dy);
    left_ = left;
}

void cRect::OffsetPoint(const cPoint& pt) { offset(pt.X(), pt.Y()); }

bool cRect::Union(cRect& result, const cRect& a, const cRect& b) {
    const int left = Min(a.Left(), b.Left());
    const int top = Min(a.Top(), b.Top());
    const int right = Max(a.Right(), b.Right());
    const int bottom = Max(a.Bottom(), b.Bottom());
    result.Create(left, top, Checked32(static_cast<long long>(right) - left + 1),
                  Checked32(static_cast<long long>(bottom) - top + 1));
    return !result.IsEmptyArea();
}

void cRect::Rotation(short Kind, int Delta) {
    const long long w = width_;
    const long long h = height_;
    switch (Kind) {
    case 0:
        // A plain quarter turn swaps the sizes, which already fit, so no check is needed.
        width_ = static_cast<int>(h);
        height_ = static_cast<int>(w);
        break;
    case 1: {
        // Example: width 100, height 60 and Delta 10 become width 50 and height 110. Both values
        // are checked before either is stored.
        const int width = Checked32(h - Delta);
        height_ = Checked32(w + Delta);
        width_ = width;
        break;
    }
    case 2: {
        const int width = Checked32(h + Delta);
        height_ = Checked32(w - Delta);
        width_ = width;
        break;
    }
    default:
        break;
    }
}

int cRect::Max(int a, int b) { return a > b ? a : b; }

int cRect::Min(int a, int b) { return a < b ? a : b; }
