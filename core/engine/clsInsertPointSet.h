#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/engine/clsInsertPoint.h"

// The candidate corners of one sheet, free of duplicates and kept in trial order:
// ascending by (X, Y) when InsertFlag is 0, by (Y, X) otherwise. Corners are addressed by
// their 1-based position, valid until the set is next rebuilt.
//
// The layout engine writes the set in bulk. Its corners then carry a derivation key
// instead of an ID; a corner's ID is the rank of its key, which is what adding the same
// corners one by one would have given. IDs are fixed for good before any other change.
class clsInsertPointSet {
public:
    int Count() const { return static_cast<int>(corners_.size()); }
    // The corner at a 1-based position; nothing when there is none.
    std::optional<clsInsertPoint> Item(int Index) const;
    // All corners in trial order.
    std::vector<clsInsertPoint> Points() const;

    short InsertFlag() const { return insertFlag_; }
    void setInsertFlag(short InsertFlag);

    // Removes all corners; IDs start again at 0.
    void ClearAll();
    // Inserts pt before the first corner greater than it, unless it is already present.
    void AddInsertPoint(const cPoint& pt);
    // False when no corner has that ID.
    bool DelInsertPoint(int ID);
    // False when there is no corner at that 1-based position.
    bool DelInsertPointByIdx(int Index);
    void DebugShow() const {}

    // Grows with every change of the set.
    std::uint64_t Revision() const { return revision_; }
    // (X1, Y1) comes before (X2, Y2) in the trial order of the current InsertFlag.
    bool Precedes(int X1, int Y1, int X2, int Y2) const;

private:
    friend class CornerModel;
    friend class clsTypesetting;

    struct Corner {
        int X;
        int Y;
        std::int64_t Key;  // the ID, or the derivation key while ranked_
    };

    int IdOf(const Corner& c) const;
    void FixIDs();

    // Bulk access for the layout engine; corners_ must be in trial order.
    void EngineAssign(std::vector<Corner> sorted);
    void EngineInsert(std::size_t pos, const Corner& c);
    void EngineErase(std::size_t pos);
    void EngineRekey(std::size_t pos, std::int64_t key);
    // The first position whose corner does not come before (X, Y).
    std::size_t EngineFind(int X, int Y) const;

    std::vector<Corner> corners_;
    std::vector<std::int64_t> rankKeys_;  // sorted keys of all corners while ranked_
    bool ranked_ = false;
    int nextID_ = 0;
    short insertFlag_ = 0;
    std::uint64_t revision_ = 0;
};
