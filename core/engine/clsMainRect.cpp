/*
 * Wraps a cRect anchored at (0, 0) and forwards the containment tests to it.
 */
#include "core/engine/clsMainRect.h"

void clsMainRect::Create(int Width, int Height) { rect_.Create(0, 0, Width, Height); }

bool clsMainRect::ContainsPoint(const cPoint& pt) const { return rect_.ContainsPoint(pt); }

bool clsMainRect::ContainsRect(const cRect& r) const { return rect_.ContainsRect(r); }
