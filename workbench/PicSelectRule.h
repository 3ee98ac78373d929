#pragma once
#include <cstdint>
#include <vector>

#include "core/engine/cPoint.h"
#include "core/engine/cRect.h"

// The thumbnails a mouse selection works on, numbered 1 .. Count().
class PicSelectTarget {
public:
    virtual ~PicSelectTarget() = default;
    virtual int32_t Count() const = 0;
    virtual cRect RectOf(int32_t index) const = 0;
    virtual bool IsSelected(int32_t index) const = 0;
    virtual void SetSelected(int32_t index, bool selected) = 0;
};

// The browser's mouse selection: a press on a thumbnail (or on the empty panel, index -1) with
// the modifier mask Shift (any of Shift, Ctrl, Alt), a frame dragged from the press point, and
// the release, which takes the selected thumbnails into the selection list.
class PicSelectRule {
public:
    explicit PicSelectRule(PicSelectTarget& target) : target_(target) {}

    void Press(cPoint at, int32_t index, int Shift);
    void Move(cPoint at, int Shift);
    void Release();
    // Forgets the selection list and any press (the browser was cleared).
    void Reset();

    bool MouseDown() const { return m_MouseDown; }
    // Thumbnail indexes, ascending, as of the last release.
    const std::vector<int32_t>& List() const { return m_SelectedIdx; }
    bool IsInSelection(int32_t index) const;

private:
    PicSelectTarget& target_;
    bool m_MouseDown = false;
    cPoint m_DownPoint;
    std::vector<int32_t> m_SelectedIdx;
};
