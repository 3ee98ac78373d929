/*
 * Turns press, drag and release into selection changes on a target, and keeps the list that the
 * last release recorded. Press and Move set the target's flags directly. Release reads the flags
 * back into the sorted list, which later presses and Shift drags compare against.
 */
#include "workbench/PicSelectRule.h"

#include <algorithm>
#include <cstdlib>

bool PicSelectRule::IsInSelection(int32_t index) const {
    return std::binary_search(m_SelectedIdx.begin(), m_SelectedIdx.end(), index);
}

void PicSelectRule::Press(cPoint at, int32_t index, int Shift) {
    m_MouseDown = true;
    m_DownPoint = at;
    // A press inside the selection keeps it, so that a double-click places all of it.
    if (index != -1 && IsInSelection(index)) return;
    if (Shift != 0) {
        if (index != -1) target_.SetSelected(index, !target_.IsSelected(index));
        return;
    }
    // Only thumbnails in the last released list are cleared before the pressed one is selected.
    for (int32_t k : m_SelectedIdx) target_.SetSelected(k, false);
    if (index != -1) target_.SetSelected(index, true);
}

void PicSelectRule::Move(cPoint at, int Shift) {
    if (!m_MouseDown) return;
    const cRect frame(std::min(m_DownPoint.X(), at.X()), std::min(m_DownPoint.Y(), at.Y()),
                      std::abs(at.X() - m_DownPoint.X()), std::abs(at.Y() - m_DownPoint.Y()));
    const int32_t count = target_.Count();
    for (int32_t k = 1; k <= count; ++k) {
        const bool hit = frame.IntersectsWith(target_.RectOf(k));
        // With Shift, the frame flips each thumbnail against the last list: a listed one under the
        // frame ends unselected, and an unlisted one ends selected.
        const bool selected = Shift != 0 ? hit != IsInSelection(k) : hit;
        if (target_.IsSelected(k) != selected) target_.SetSelected(k, selected);
    }
}

void PicSelectRule::Release() {
    if (!m_MouseDown) return;
    m_MouseDown = false;
    m_DownPoint = cPoint();
    m_SelectedIdx.clear();
    const int32_t count = target_.Count();
    // Filled in ascending order, which keeps IsInSelection's binary search valid.
    for (int32_t k = 1; k <= count; ++k)
        if (target_.IsSelected(k)) m_SelectedIdx.push_back(k);
}

void PicSelectRule::Reset() {
    m_MouseDown = false;
    m_DownPoint = cPoint();
    m_SelectedIdx.clear();
}
