#pragma once
#include "core/engine/cRect.h"

// The sheet's own rectangle; its Left and Top are always 0.
class clsMainRect {
public:
    int Width() const { return rect_.Width(); }
    int Height() const { return rect_.Height(); }
    const cRect& Rect() const { return rect_; }
    int Left() const { return rect_.Left(); }
    int Top() const { return rect_.Top(); }

    void Create(int Width, int Height);
    bool ContainsPoint(const cPoint& pt) const;
    bool ContainsRect(const cRect& r) const;

private:
    cRect rect_;
};
