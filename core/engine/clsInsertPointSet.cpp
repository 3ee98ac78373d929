/*
 * Keeps corners in a vector sorted by the current trial order and hands out IDs in two modes.
 * After ClearAll, AddInsertPoint and the deletes, Key is the ID itself. After EngineAssign, the
 * keys are derivation keys and rankKeys_ holds them sorted, so a corner's ID is its key's rank.
 * Every public change first calls FixIDs, which freezes the ranks into the keys, and every change
 * bumps revision_.
 */
#include "core/engine/clsInsertPointSet.h"

#include <algorithm>

std::optional<clsInsertPoint> clsInsertPointSet::Item(int Index) const {
    if (Index < 1 || Index > Count()) return std::nullopt;
    const Corner& c = corners_[static_cast<std::size_t>(Index - 1)];
    return clsInsertPoint(IdOf(c), cPoint(c.X, c.Y));
}

std::vector<clsInsertPoint> clsInsertPointSet::Points() const {
    std::vector<clsInsertPoint> out;
    out.reserve(corners_.size());
    for (const Corner& c : corners_) out.emplace_back(IdOf(c), cPoint(c.X, c.Y));
    return out;
}

void clsInsertPointSet::setInsertFlag(short InsertFlag) {
    // An unchanged flag leaves the revision alone.
    if (InsertFlag == insertFlag_) return;
    insertFlag_ = InsertFlag;
    ++revision_;
}

void clsInsertPointSet::ClearAll() {
    corners_.clear();
    rankKeys_.clear();
    ranked_ = false;
    nextID_ = 0;
    ++revision_;
}

void clsInsertPointSet::AddInsertPoint(const cPoint& pt) {
    FixIDs();
    // A point already present is ignored, so existing IDs and positions stay as they were.
    for (const Corner& c : corners_)
        if (c.X == pt.X() && c.Y == pt.Y()) return;
    auto at = corners_.begin();
    while (at != corners_.end() && !Precedes(pt.X(), pt.Y(), at->X, at->Y)) ++at;
    corners_.insert(at, Corner{pt.X(), pt.Y(), nextID_});
    // After ranked corners are fixed, their IDs are 0 .. Count - 1 and nextID_ equals Count, so
    // the new ID follows them.
    ++nextID_;
    ++revision_;
}

bool clsInsertPointSet::DelInsertPoint(int ID) {
    FixIDs();
    for (auto it = corners_.begin(); it != corners_.end(); ++it) {
        if (it->Key == ID) {
            corners_.erase(it);
            ++revision_;
            return true;
        }
    }
    return false;
}

bool clsInsertPointSet::DelInsertPointByIdx(int Index) {
    if (Index < 1 || Index > Count()) return false;
    // Fixing first keeps the IDs of the remaining corners; without it their ranks would shift down
    // after the deletion.
    FixIDs();
    corners_.erase(corners_.begin() + (Index - 1));
    ++revision_;
    return true;
}

bool clsInsertPointSet::Precedes(int X1, int Y1, int X2, int Y2) const {
    if (insertFlag_ == 0) return X1 < X2 || (X1 == X2 && Y1 < Y2);
    return Y1 < Y2 || (Y1 == Y2 && X1 < X2);
}

int clsInsertPointSet::IdOf(const Corner& c) const {
    if (!ranked_) return static_cast<int>(c.Key);
    // Example: keys -1, 8 and 13 give IDs 0, 1 and 2. Two equal keys would share a rank and so an
    // ID.
    return static_cast<int>(std::lower_bound(rankKeys_.begin(), rankKeys_.end(), c.Key) - rankKeys_.begin());
}

void clsInsertPointSet::FixIDs() {
    if (!ranked_) return;
    // IdOf still reads rankKeys_ during the loop, which is why the list is cleared only
    // afterwards.
    for (Corner& c : corners_) c.Key = IdOf(c);
    ranked_ = false;
    rankKeys_.clear();
}

void clsInsertPointSet::EngineAssign(std::vector<Corner> sorted) {
    corners_ = std::move(sorted);
    rankKeys_.clear();
    rankKeys_.reserve(corners_.size());
    for (const Corner& c : corners_) rankKeys_.push_back(c.Key);
    std::sort(rankKeys_.begin(), rankKeys_.end());
    ranked_ = true;
    nextID_ = Count();
    ++revision_;
}

void clsInsertPointSet::EngineInsert(std::size_t pos, const Corner& c) {
    corners_.insert(corners_.begin() + static_cast<std::ptrdiff_t>(pos), c);
    // Inserting a key raises by one the rank, and so the ID, of every corner with a greater key.
    rankKeys_.insert(std::lower_bound(rankKeys_.begin(), rankKeys_.end(), c.Key), c.Key);
    nextID_ = Count();
    ++revision_;
}

void clsInsertPointSet::EngineErase(std::size_t pos) {
    const std::int64_t key = corners_[pos].Key;
    rankKeys_.erase(std::lower_bound(rankKeys_.begin(), rankKeys_.end(), key));
    corners_.erase(corners_.begin() + static_cast<std::ptrdiff_t>(pos));
    nextID_ = Count();
    ++revision_;
}

void clsInsertPointSet::EngineRekey(std::size_t pos, std::int64_t key) {
    // The position in corners_ stays because X and Y do not change, but the corner's rank and
    // those of the keys between the old and new key may shift.
    rankKeys_.erase(std::lower_bound(rankKeys_.begin(), rankKeys_.end(), corners_[pos].Key));
    rankKeys_.insert(std::lower_bound(rankKeys_.begin(), rankKeys_.end(), key), key);
    corners_[pos].Key = key;
    ++revision_;
}

std::size_t clsInsertPointSet::EngineFind(int X, int Y) const {
    // This binary search needs corners_ sorted under the current flag. It returns Count when (X,
    // Y) follows every corner, and the index of (X, Y) itself when it is present.
    auto it = std::lower_bound(corners_.begin(), corners_.end(), Corner{X, Y, 0},
                               [this](const Corner& a, const Corner& b) { return Precedes(a.X, a.Y, b.X, b.Y); });
    return static_cast<std::size_t>(it - corners_.begin());
}
