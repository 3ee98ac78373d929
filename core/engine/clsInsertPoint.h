#pragma once
#include "core/engine/cPoint.h"

// One candidate corner: a top-left position at which a picture may be tried.
class clsInsertPoint {
public:
    clsInsertPoint() = default;
    clsInsertPoint(int ID, const cPoint& pt) : id_(ID), pt_(pt) {}

    int ID() const { return id_; }
    int X() const { return pt_.X(); }
    int Y() const { return pt_.Y(); }

    void Create(int ID, const cPoint& pt);
    // Same coordinates; the ID is not compared.
    bool Equals(const cPoint& pt) const;

private:
    int id_ = 0;
    cPoint pt_;
};
