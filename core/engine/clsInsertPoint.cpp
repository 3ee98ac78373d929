/*
 * Sets and compares one corner's ID and position; Equals looks at the coordinates only.
 */
#include "core/engine/clsInsertPoint.h"

void clsInsertPoint::Create(int ID, const cPoint& pt) {
    id_ = ID;
    pt_.CreateFromPoint(pt);
}

bool clsInsertPoint::Equals(const cPoint& pt) const { return pt_.Equals(pt); }
