/*
 * Stores the four end coordinates as given and tests whether both ends coincide.
 */
#include "core/engine/cLine.h"

void cLine::Create(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

bool cLine::IsEmpty() const { return x1_ == x2_ && y1_ == y2_; }
