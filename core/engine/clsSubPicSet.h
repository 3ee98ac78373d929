#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/KeyedCollection.h"
#include "core/engine/clsSubPic.h"

// The pictures placed on one sheet, in the order of adding, keyed by their ID.
// IDs are never reused within one set.
class clsSubPicSet {
public:
    using Collection = KeyedCollection<int, std::unique_ptr<clsSubPic>>;

    clsSubPicSet() = default;
    // The pictures point back at this set's change counter, so the set stays where it is.
    clsSubPicSet(const clsSubPicSet&) = delete;
    clsSubPicSet& operator=(const clsSubPicSet&) = delete;

    int Count() const { return static_cast<int>(subPics_.Count()); }
    const Collection& SubPics() const { return subPics_; }
    bool IsEmpty() const { return Count() == 0; }
    // The ID the next added picture receives.
    int NextID() const { return nextID_; }

    // Gives sp the next ID and appends it; returns that ID.
    int AddSubPic(std::unique_ptr<clsSubPic> sp);
    // False when no picture has that ID.
    bool DelSubPic(int ID);
    // nullptr when no picture has that ID.
    clsSubPic* GetSubPicByID(int ID);
    const clsSubPic* GetSubPicByID(int ID) const;
    // Turns the picture and moves it to the corner; false when no picture has that ID.
    bool SubPicRatation(int ID, const clsInsertPoint& corner, short Kind, int Delta);
    void DebugShow() const {}

    // Grows with every change of the set or of a picture in it.
    std::uint64_t Revision() const { return revision_; }

private:
    int PositionOf(int ID) const;

    Collection subPics_;
    std::vector<int> positionByID_;  // -1 for IDs not in the set
    int nextID_ = 0;
    std::uint64_t revision_ = 0;
};
