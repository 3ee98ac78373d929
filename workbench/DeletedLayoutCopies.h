#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"
#include "model/CopyCountChanges.h"

class clsLayout;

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

    // The count changes a stored layout's deletion makes (CopiesOf noted, then Changes): read
    // before its details go.
    static std::vector<CopyCountChange> ChangesOf(const clsLayout& Layout);

    // Notes the copies of a deleted layout, by their ".PC1" keys.
    void Note(const std::vector<std::string>& Keys);
    bool Empty() const { return copies_.Empty(); }

    // The count changes that take the noted copies off, one per picture in the order first
    // noted: the copies as a negative Delta, Before and After unknown until the folder's file is
    // read (CopyCountApplying: never below 0; a picture without a record, or whose count is no
    // whole number, keeps its count). Recorded with the deletion (clsLayouts::DelLayout).
    std::vector<CopyCountChange> Changes() const;

    // The one message naming the picture folders whose counts the changes could not lower
    // (CopyCountApplying::Outcome::Unchanged).
    static std::string NotGivenBackText(const std::vector<std::string>& Folders);

private:
    KeyedCollection<std::string, int> copies_;  // by ".PC1" key, in the order first noted
};
