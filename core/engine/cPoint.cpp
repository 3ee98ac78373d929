/*
 * Computes each coordinate of a sum or difference in 64 bits and passes it through Checked32, so a
 * result outside 32 bits throws instead of wrapping and no new point is made.
 */
#include "core/engine/cPoint.h"

#include "core/engine/GeometryOverflow.h"

cPoint cPoint::Add(const cPoint& pt) const {
    return cPoint(Checked32(static_cast<long long>(x_) + pt.x_), Checked32(static_cast<long long>(y_) + pt.y_));
}

void cPoint::Create(int X, int Y) {
    x_ = X;
    y_ = Y;
}

void cPoint::CreateFromPoint(const cPoint& pt) { Create(pt.x_, pt.y_); }

bool cPoint::Equals(const cPoint& pt) const { return x_ == pt.x_ && y_ == pt.y_; }

cPoint cPoint::Subtract(const cPoint& pt) const {
    return cPoint(Checked32(static_cast<long long>(x_) - pt.x_), Checked32(static_cast<long long>(y_) - pt.y_));
}
