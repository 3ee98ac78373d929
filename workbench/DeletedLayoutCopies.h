#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"

class clsPrivateCfg;

// The copies of deleted layouts taken off their pictures' stored copy counts. A picture's count
// is how many copies of it lie on stored layouts: a layout deleted before it was output takes
// its copies with it, so its pictures are found unplaced again and can be placed without a
// warning. A finished layout's copies were output and stay counted, so they are not printed twice.
class DeletedLayoutCopies {
public:
    // Whether a layout in that state gives its copies back when it is deleted: every state but
    // finished output.
    static bool GivesBack(const std::string& State);
    // The ".PC1" keys of the copies a stored layout gives back, one per placed copy, read from its
    // stored details over the shared connection before they are deleted; none for a finished
    // layout or details that cannot be read.
    static std::vector<std::string> CopiesOf(int32_t LayoutId, const std::string& State);

    // Notes the copies of a deleted layout, by their ".PC1" keys.
    void Note(const std::vector<std::string>& Keys);
    bool Empty() const { return copies_.Empty(); }

    // Takes the noted copies off the stored counts, never below 0, one folder after the other: each
    // folder's picture information file read once and written once. A folder that is gone, a
    // picture without a record and a file that cannot be written keep their counts. The notes are
    // cleared.
    void Subtract(clsPrivateCfg& Cfg);

private:
    KeyedCollection<std::string, int> copies_;  // by ".PC1" key, in the order first noted
};
