#pragma once

// A pixel position on the sheet; x grows to the right, y downwards. Add and Subtract throw
// GeometryOverflow when a coordinate does not fit 32 bits.
class cPoint {
public:
    cPoint() = default;
    cPoint(int X, int Y) : x_(X), y_(Y) {}

    int X() const { return x_; }
    void setX(int X) { x_ = X; }
    int Y() const { return y_; }
    void setY(int Y) { y_ = Y; }

    cPoint Add(const cPoint& pt) const;
    void Create(int X, int Y);
    void CreateFromPoint(const cPoint& pt);
    bool Equals(const cPoint& pt) const;
    cPoint Subtract(const cPoint& pt) const;

    bool operator==(const cPoint&) const = default;

private:
    int x_ = 0;
    int y_ = 0;
};
