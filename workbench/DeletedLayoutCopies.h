#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"

class clsLayout;
class clsPrivateCfg;

// The copies of deleted layouts taken off their pictures' stored copy counts. A picture's count
// is how many copies of it lie on stored layouts: a layout deleted before anything of it was
// output takes its copies with it, so its pictures are found unplaced again and can be placed
// without a warning. A layout that may have been output keeps its copies counted, so that they
// are not printed twice.
class DeletedLayoutCopies {
public:
    // Whether the stored layout gives back the copies taken off it, when it is deleted or stored
    // again with fewer (clsPbedPicRecords::KeepRestoredCopies): only when no sheet or page of it
    // can exist. No worker of it ever told of output, finished or ended without its report
    // (clsLayout::OutputMayExist), and no job of it runs or waits.
    static bool GivesBack(const clsLayout& Layout);
    // The ".PC1" keys of the copies a stored layout gives back, one per placed copy, read from its
    // stored details over the shared connection before they are deleted; none for a layout that
    // keeps its copies or details that cannot be read.
    static std::vector<std::string> CopiesOf(const clsLayout& Layout);

    // Notes the copies of a deleted layout, by their ".PC1" keys.
    void Note(const std::vector<std::string>& Keys);
    bool Empty() const { return copies_.Empty(); }

    // Takes the noted copies off the stored counts, never below 0, one folder after the other: each
    // folder's picture information file read once and written once. A picture without a record
    // keeps its count. The notes are cleared. The picture folders (each ending in "/") whose
    // counts could not be changed, in the order first noted: gone (a card or share not there), a
    // picture information file or cache folder that is a link, or a file that cannot be read or
    // written (a read-only card or share).
    std::vector<std::string> Subtract(clsPrivateCfg& Cfg);

    // The one message naming the folders Subtract could not change.
    static std::string NotGivenBackText(const std::vector<std::string>& Folders);

private:
    KeyedCollection<std::string, int> copies_;  // by ".PC1" key, in the order first noted
};
