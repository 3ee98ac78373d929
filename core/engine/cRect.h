#pragma once
#include "core/engine/GeometryOverflow.h"
#include "core/engine/cLine.h"
#include "core/engine/cPoint.h"

// An axis-parallel rectangle of whole sheet pixels. It covers the columns Left .. Right and
// the rows Top .. Bottom, both ends included: Right = Left + Width - 1, Bottom likewise.
// Two rectangles collide when they share at least one pixel. Every operation whose result
// does not fit 32 bits throws GeometryOverflow and leaves the rectangle unchanged.
class cRect {
public:
    cRect() = default;
    cRect(int Left, int Top, int Width, int Height) : left_(Left), top_(Top), width_(Width), height_(Height) {}

    int Left() const { return left_; }
    void setLeft(int Left) { left_ = Left; }
    int Top() const { return top_; }
    void setTop(int Top) { top_ = Top; }
    int Width() const { return width_; }
    void setWidth(int Width) { width_ = Width; }
    int Height() const { return height_; }
    void setHeight(int Height) { height_ = Height; }
    int Right() const { return Checked32(static_cast<long long>(left_) + width_ - 1); }
    int Bottom() const { return Checked32(static_cast<long long>(top_) + height_ - 1); }

    cRect Clone() const { return *this; }
    // The column Left + Width and the row Top + Height count as inside.
    bool Contains(int X, int Y) const;
    bool ContainsPoint(const cPoint& pt) const;
    // r lies inside this rectangle, edges included.
    bool ContainsRect(const cRect& r) const;
    void Create(int Left, int Top, int Width, int Height);
    bool Equals(const cRect& r) const;
    void GetBounds(cRect& r) const;
    void GetLocation(cPoint& pt) const;
    void Inflate(int dx, int dy);
    void InflatePoint(const cPoint& pt);
    bool Intersect(const cRect& r);
    // result := the pixels shared by a and b; true when a and b collide. result may be a or b.
    static bool Intersect3(cRect& result, const cRect& a, const cRect& b);
    bool IntersectsWith(const cRect& r) const;
    // Strict tests against a vertical (BottomIntersectsWithLine) or horizontal
    // (RightIntersectsWithLine) probe line: touching an end of the line does not count.
    bool BottomIntersectsWithLine(const cLine& ln) const;
    bool RightIntersectsWithLine(const cLine& ln) const;
    bool IsEmptyArea() const;
    void offset(int dx, int dy);
    void OffsetPoint(const cPoint& pt);
    // result := the smallest rectangle covering a and b. result may be a or b.
    static bool Union(cRect& result, const cRect& a, const cRect& b);
    // A quarter turn about the top-left corner that keeps a note strip (Kind 1 below,
    // 2 to the right, Delta pixels thick) on its side; other Kinds change nothing.
    void Rotation(short Kind, int Delta);

    bool operator==(const cRect&) const = default;

private:
    static int Max(int a, int b);
    static int Min(int a, int b);

    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};
