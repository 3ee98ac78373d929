#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/engine/PictureGrid.h"
#include "core/engine/clsInsertPointSet.h"
#include "core/engine/clsPaper.h"
#include "core/engine/clsSubPicSet.h"

// Keeps a corner set equal to a rebuild from scratch (the sheet's origin and up to six
// corners per picture, in picture order) while deriving again only what a change can
// touch: the changed pictures' own corners and the probe slides that one of their old or
// new rectangles stops.
//
// Every corner remembers the derivation keys (picture ID * 6 + corner number, -1 for the
// origin) of the pictures that yield it; the smallest one ranks the corner among all
// corners exactly as the order of adding would have numbered it.
class CornerModel {
public:
    // Makes Corners the corners of all pictures except ExcludeID (-1: none). Grid must be
    // in line with SubPics.
    void Build(const clsPaper& Paper, const clsSubPicSet& SubPics, clsInsertPointSet& Corners,
               const PictureGrid& Grid, int ExcludeID);
    void Invalidate() { valid_ = false; }

private:
    struct Slot {
        bool Has = false;
        int X = 0;
        int Y = 0;
        bool operator==(const Slot&) const = default;
    };
    using Slots = std::array<Slot, 6>;
    struct Pic {
        bool In = false;
        cRect Rect;
        Slots Corners;
    };
    struct Change {
        int ID;
        bool OldIn;
        cRect OldRect;
        bool NewIn;
        cRect NewRect;
    };
    struct Before {
        bool Present;
        std::int64_t MinKey;
    };
    using Index = std::set<std::pair<int, int>>;  // (edge coordinate, picture ID)

    void FullBuild(const clsSubPicSet& SubPics, clsInsertPointSet& Corners, const PictureGrid& Grid, int ExcludeID);
    void IncrementalBuild(const clsSubPicSet& SubPics, clsInsertPointSet& Corners, const PictureGrid& Grid,
                          int ExcludeID);
    std::vector<Change> Changes(const clsSubPicSet& SubPics, int ExcludeID);
    void CollectAffected(const cRect& o, std::vector<int>& out);
    Slots Derive(int ID, const cRect& r, int ExcludeID, const PictureGrid& Grid) const;
    void AddKey(const Slot& s, std::int64_t key);
    void RemoveKey(const Slot& s, std::int64_t key);
    void Touch(std::uint64_t pt);
    void ApplyTouched(clsInsertPointSet& Corners);
    void Regenerate(clsInsertPointSet& Corners);
    void IndexInsert(int ID, const cRect& r);
    void IndexErase(int ID, const cRect& r);

    bool valid_ = false;
    const clsSubPicSet* set_ = nullptr;
    const clsInsertPointSet* corners_ = nullptr;
    std::uint64_t setRevision_ = 0;
    std::uint64_t cornersRevision_ = 0;
    int excludeID_ = -1;
    int sheetWidth_ = 0;
    int sheetHeight_ = 0;

    std::vector<Pic> pics_;  // by picture ID
    int inCount_ = 0;
    std::unordered_map<std::uint64_t, std::vector<std::int64_t>> keysAt_;  // corner -> derivation keys
    std::unordered_map<std::uint64_t, Before> touched_;                     // corners changed by this build
    Index byTop_, byBottom_, byLeft_, byRight_;
    std::vector<std::uint32_t> mark_;
    std::uint32_t pass_ = 0;
};
