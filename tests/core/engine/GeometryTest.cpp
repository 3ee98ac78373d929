/*
 * Table-driven tests of the pixel geometry types `cRect`, `cLine`, `cPoint` and `clsMainRect`. A
 * rectangle covers `Width` by `Height` pixels starting at its corner, so `Right` and `Bottom` are
 * the last covered pixel, while point containment reaches one column and row further. Rotation
 * swaps the sides but keeps a note strip on its side, and any arithmetic that leaves the 32-bit
 * range throws `GeometryOverflow` without changing the rectangle. Each case is checked through
 * every entry point that should agree, such as both argument orders of a collision test or both
 * the static and in-place intersection.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "EngineSheet.h"
#include "core/engine/clsMainRect.h"

namespace {

// Builds a `cLine` as a value through `Create`, so it can sit inside the case tables' braced
// initializers.
cLine Line(int x1, int y1, int x2, int y2) {
    cLine ln;
    ln.Create(x1, y1, x2, y2);
    return ln;
}

// Right is Left + Width - 1: for (0, 0, 10, 10) that is 0 + 10 - 1 = 9, and a one-pixel rectangle
// at column 5 has Right 5.
TEST(cRectTest, RightAndBottomAreTheLastCoveredPixel) {
    const cRect r(0, 0, 10, 10);
    EXPECT_EQ(r.Right(), 9);
    EXPECT_EQ(r.Bottom(), 9);
    EXPECT_EQ(cRect(5, 7, 1, 1).Right(), 5);
}

// Against (0, 0, 10, 10), whose last pixel is (9, 9): (9, 9, 5, 5) shares that pixel, (10, 0, 5,
// 5) starts just past it, and (-5, 0, 5, 5) ends at column -1. Each case is tested in both
// directions, so the test also holds the collision symmetric.
TEST(cRectTest, CollisionNeedsASharedPixel) {
    struct Case {
        cRect other;
        bool collides;
    } cases[] = {
        {{9, 9, 5, 5}, true},    {{10, 0, 5, 5}, false},  {{0, 10, 5, 5}, false},
        {{-4, -4, 5, 5}, true},  {{-5, 0, 5, 5}, false},  {{2, 2, 3, 3}, true},
    };
    const cRect r(0, 0, 10, 10);
    for (const Case& c : cases) {
        EXPECT_EQ(r.IntersectsWith(c.other), c.collides) << ::testing::PrintToString(c.other);
        EXPECT_EQ(c.other.IntersectsWith(r), c.collides);
    }
}

// (90, 40, 10, 10) ends at column 99 and row 49, the sheet's last pixels, so it fits; moving it
// one column or row further, or one to the left of 0, puts a pixel outside.
TEST(cRectTest, ContainsRectIncludesTheEdges) {
    struct Case {
        cRect r;
        bool inside;
    } cases[] = {
        {{90, 40, 10, 10}, true},
        {{91, 40, 10, 10}, false},
        {{-1, 0, 5, 5}, false},
        {{0, 41, 10, 10}, false},
    };
    const cRect sheet(0, 0, 100, 50);
    for (const Case& c : cases) EXPECT_EQ(sheet.ContainsRect(c.r), c.inside) << ::testing::PrintToString(c.r);
}

// Unlike `ContainsRect`, point containment accepts x up to Left + Width and y up to Top + Height,
// here 10, which is one beyond Right; 11 is the first rejected value. `Contains` and
// `ContainsPoint` must give the same answer.
TEST(cRectTest, ContainsCountsTheColumnAndRowBeyond) {
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 10, true}, {0, 0, true}, {11, 0, false}, {-1, 5, false}, {5, 11, false}};
    const cRect r(0, 0, 10, 10);
    for (const Case& c : cases) {
        EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r.ContainsPoint(cPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
    }
}

// The second argument is the strip size. Kind 1 keeps the strip below: 100 x 170 is a 100 x 150
// picture, which turns to 150 x 100, plus 20 rows is 150 x 120. Kind 2 keeps it at the right: 120
// x 150 is 100 x 150, which turns to 150 x 100, plus 20 columns is 170 x 100. Kind 0 swaps the
// sides, and kinds 3 and -1 leave the rectangle alone. Turning twice must give back the start.
TEST(cRectTest, RotationKeepsTheStripOnItsSide) {
    struct Case {
        cRect before;
        short kind;
        cRect after;
    } cases[] = {
        {{5, 5, 100, 170}, 1, {5, 5, 150, 120}},
        {{5, 5, 120, 150}, 2, {5, 5, 170, 100}},
        {{5, 5, 120, 150}, 0, {5, 5, 150, 120}},
        {{5, 5, 120, 150}, 3, {5, 5, 120, 150}},
        {{5, 5, 120, 150}, -1, {5, 5, 120, 150}},
    };
    for (const Case& c : cases) {
        cRect r = c.before;
        r.Rotation(c.kind, 20);
        EXPECT_EQ(r, c.after) << "kind " << c.kind;
        r.Rotation(c.kind, 20);
        EXPECT_EQ(r, c.before) << "twice, kind " << c.kind;
    }
}

// The shared rectangle is written even when no pixel is shared: touching at column 10 yields width
// 0 and a false result. The in-place `Intersect` must match the static form.
TEST(cRectTest, Intersect3GivesTheSharedPixels) {
    struct Case {
        cRect b;
        cRect shared;
        bool collides;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{9, 0, 10, 10}, {9, 0, 1, 10}, true},
        {{10, 0, 10, 10}, {10, 0, 0, 10}, false},
    };
    const cRect a(0, 0, 10, 10);
    for (const Case& c : cases) {
        cRect result;
        EXPECT_EQ(cRect::Intersect3(result, a, c.b), c.collides);
        EXPECT_EQ(result, c.shared);
        cRect self = a;
        EXPECT_EQ(self.Intersect(c.b), c.collides);
        EXPECT_EQ(self, c.shared);
    }
}

// The second call passes `result` as both output and input, so aliasing must work: adding (-5, 30,
// 1, 1) stretches the box left to column -5 and down to row 30, giving width 20 + 5 = 25 and
// height 31.
TEST(cRectTest, UnionCoversBoth) {
    cRect result;
    EXPECT_TRUE(cRect::Union(result, cRect(0, 0, 10, 10), cRect(10, 0, 10, 10)));
    EXPECT_EQ(result, cRect(0, 0, 20, 10));
    EXPECT_TRUE(cRect::Union(result, result, cRect(-5, 30, 1, 1)));
    EXPECT_EQ(result, cRect(-5, 0, 25, 31));
}

// `Inflate(2, 3)` grows every side, so the corner moves by (-2, -3) and the size by (4, 6);
// negative amounts shrink it back. Changing the clone's width must leave `r` alone, and a zero or
// negative side counts as an empty area.
TEST(cRectTest, MovesSizesAndCopies) {
    cRect r(10, 20, 30, 40);
    r.Inflate(2, 3);
    EXPECT_EQ(r, cRect(8, 17, 34, 46));
    r.InflatePoint(cPoint(-2, -3));
    EXPECT_EQ(r, cRect(10, 20, 30, 40));
    r.offset(5, -5);
    EXPECT_EQ(r, cRect(15, 15, 30, 40));
    r.OffsetPoint(cPoint(-5, 5));
    EXPECT_EQ(r, cRect(10, 20, 30, 40));
    cRect bounds;
    r.GetBounds(bounds);
    EXPECT_TRUE(bounds.Equals(r));
    cPoint at;
    r.GetLocation(at);
    EXPECT_TRUE(at.Equals(cPoint(10, 20)));
    cRect copy = r.Clone();
    copy.setWidth(1);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_TRUE(cRect(0, 0, 0, 5).IsEmptyArea());
    EXPECT_TRUE(cRect(0, 0, 5, -1).IsEmptyArea());
    EXPECT_FALSE(cRect(0, 0, 1, 1).IsEmptyArea());
}

// These probes report a crossing only when the line passes strictly between the rectangle's first
// and last columns (or rows) and runs past its bottom row (or right column). A line on an edge
// column or row, or one that ends on the bottom row or right column, does not count.
TEST(cRectTest, ProbeLineTestsAreStrict) {
    struct Case {
        const char* what;
        cRect r;
        cLine line;
        bool bottom;  // BottomIntersectsWithLine, else RightIntersectsWithLine
        bool crosses;
    } cases[] = {
        {"vertical line through the bottom row", {0, 0, 100, 50}, Line(50, 0, 50, 80), true, true},
        {"x equals Left", {0, 0, 100, 50}, Line(0, 0, 0, 80), true, false},
        {"x equals Right", {0, 0, 100, 50}, Line(99, 0, 99, 80), true, false},
        {"the bottom row is the line's end", {0, 0, 100, 50}, Line(50, 0, 50, 49), true, false},
        {"horizontal line through the right column", {0, 10, 30, 40}, Line(0, 20, 60, 20), false, true},
        {"the line runs along the first row", {0, 10, 30, 40}, Line(0, 10, 60, 10), false, false},
        {"the line runs along the last row", {0, 10, 30, 40}, Line(0, 49, 60, 49), false, false},
        {"the right column is the line's end", {0, 10, 30, 40}, Line(0, 20, 29, 20), false, false},
    };
    for (const Case& c : cases) {
        const bool crosses = c.bottom ? c.r.BottomIntersectsWithLine(c.line) : c.r.RightIntersectsWithLine(c.line);
        EXPECT_EQ(crosses, c.crosses) << c.what;
    }
}

// A default `cLine` is empty. The digit sum packs the four coordinates into 4321, so one
// comparison checks that `x1`, `y1`, `x2` and `y2` each return their own end.
TEST(cLineTest, EmptyOnlyWhenBothEndsAreOnePixel) {
    EXPECT_TRUE(Line(3, 4, 3, 4).IsEmpty());
    EXPECT_FALSE(Line(0, 5, 1, 5).IsEmpty());
    EXPECT_TRUE(cLine().IsEmpty());
    const cLine ln = Line(1, 2, 3, 4);
    EXPECT_EQ(ln.x1() + ln.y1() * 10 + ln.x2() * 100 + ln.y2() * 1000, 4321);
}

// `a` is const, so `Add` and `Subtract` must return new points rather than change `a`.
TEST(cPointTest, Arithmetic) {
    const cPoint a(3, 4);
    EXPECT_TRUE(a.Add(cPoint(1, -1)).Equals(cPoint(4, 3)));
    EXPECT_TRUE(a.Subtract(cPoint(1, -1)).Equals(cPoint(2, 5)));
    cPoint b;
    EXPECT_TRUE(b.Equals(cPoint(0, 0)));
    b.CreateFromPoint(a);
    EXPECT_TRUE(b.Equals(a));
    b.Create(7, 8);
    EXPECT_EQ(b.X() * 10 + b.Y(), 78);
}

// Arithmetic never wraps: a result outside 32 bits is an error of the operation, which
// leaves the rectangle as it was; results at the very ends of the range still work.
TEST(cRectTest, ResultsOutside32BitsAreErrors) {
    constexpr int kMax = INT_MAX, kMin = INT_MIN;
    struct Case {
        const char* what;
        cRect r;
        std::function<void(cRect&)> op;
    };
    // Each operation needs a value just past the int range: for example Right of (INT_MAX, 0, 2,
    // 1) is INT_MAX + 1, and a strip of -1 makes the turned side INT_MAX + 1.
    const Case cases[] = {
        {"Right", {kMax, 0, 2, 1}, [](cRect& r) { (void)r.Right(); }},
        {"Bottom", {0, kMin, 1, 0}, [](cRect& r) { (void)r.Bottom(); }},
        {"offset", {kMax - 5, 0, 1, 1}, [](cRect& r) { r.offset(6, 0); }},
        {"offset upwards", {0, kMin + 1, 1, 1}, [](cRect& r) { r.offset(0, -2); }},
        {"OffsetPoint", {kMin, 0, 1, 1}, [](cRect& r) { r.OffsetPoint(cPoint(-1, 0)); }},
        {"Inflate", {0, 0, kMax - 10, 5}, [](cRect& r) { r.Inflate(6, 0); }},
        {"Inflate moving the corner", {kMin + 1, 0, 5, 5}, [](cRect& r) { r.Inflate(2, 0); }},
        {"Rotation with a strip below", {0, 0, 5, kMax}, [](cRect& r) { r.Rotation(1, -1); }},
        {"Rotation with a strip beside", {0, 0, kMax, 5}, [](cRect& r) { r.Rotation(2, -1); }},
        {"a collision test", {kMax, 0, 10, 10}, [](cRect& r) { (void)r.IntersectsWith(cRect(0, 0, 1, 1)); }},
        {"Intersect3", {kMin, 0, 1, 1},
         [](cRect& r) { cRect::Intersect3(r, cRect(kMin, 0, 1, 1), cRect(kMax, 0, 1, 1)); }},
        {"Union", {0, 0, 1, 1}, [](cRect& r) { cRect::Union(r, cRect(kMin, 0, 1, 1), cRect(kMax, 0, 1, 1)); }},
    };
    // Each operation runs on a copy, so after the throw the copy is compared with the case's
    // rectangle to prove the failed operation changed nothing.
    for (const Case& c : cases) {
        cRect r = c.r;
        EXPECT_THROW(c.op(r), GeometryOverflow) << c.what;
        EXPECT_EQ(r, c.r) << c.what;
    }
    // Results that land exactly on INT_MAX or INT_MIN are still valid and must not throw.
    EXPECT_EQ(cRect(kMax, 0, 1, 1).Right(), kMax);
    cRect edge(kMax - 5, kMin + 5, 1, 1);
    edge.offset(5, -5);
    EXPECT_EQ(edge, cRect(kMax, kMin, 1, 1));
    EXPECT_THROW((void)cPoint(kMax, 0).Add(cPoint(1, 0)), GeometryOverflow);
    EXPECT_THROW((void)cPoint(0, kMin).Subtract(cPoint(0, 1)), GeometryOverflow);
    EXPECT_TRUE(cPoint(kMax, kMin).Subtract(cPoint(1, -1)).Equals(cPoint(kMax - 1, kMin + 1)));
}

// `clsMainRect` is always anchored at (0, 0). Its point test accepts (100, 50), one beyond the
// last pixel, the same as `cRect::Contains`.
TEST(clsMainRectTest, OriginStaysAtZero) {
    clsMainRect sheet;
    sheet.Create(100, 50);
    EXPECT_EQ(sheet.Rect(), cRect(0, 0, 100, 50));
    EXPECT_EQ(sheet.Left() + sheet.Top(), 0);
    EXPECT_EQ(sheet.Width(), 100);
    EXPECT_EQ(sheet.Height(), 50);
    EXPECT_TRUE(sheet.ContainsRect(cRect(90, 40, 10, 10)));
    EXPECT_FALSE(sheet.ContainsRect(cRect(91, 40, 10, 10)));
    EXPECT_TRUE(sheet.ContainsPoint(cPoint(100, 50)));
    EXPECT_FALSE(sheet.ContainsPoint(cPoint(101, 0)));
}

}  // namespace
