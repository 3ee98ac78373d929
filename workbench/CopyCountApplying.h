#pragma once
#include <optional>
#include <string>
#include <vector>

#include "model/CopyCountChanges.h"

class clsPrivateCfg;

// Applying the copy-count changes of stored, edited and deleted layouts to their folders'
// picture information files: right after the database took the layout (and recorded the
// changes with it), and at start for the changes still recorded then, which a kill or a power
// cut between the database and the folders left behind. A change is applied once: a change
// whose Before and After are recorded is taken as written already when the file holds its After.
namespace CopyCountApplying {

// The picture folders (each ending in "/") that did not take their changes, in the order of
// their first change.
struct Outcome {
    // Not there (a card or share not connected), or their Before and After could not be stored:
    // their changes stay recorded and are applied at a later start.
    std::vector<std::string> Pending;
    // There, but their counts cannot be kept: the cache folder or information file is a link, or
    // the file cannot be read or written (a read-only card or share). Their changes are dropped.
    std::vector<std::string> NotKept;
    // Both, in that order of first change.
    std::vector<std::string> Unchanged;
    // With Clearing::Later: the ChangeIds of the changes taken, whose rows the caller deletes.
    std::vector<int64_t> Taken;
};

// When the rows of the changes the folders took are deleted: at once, in a transaction of their
// own, or with the caller's next store (clsLayouts::ClearCountsLater), which saves a save a
// synced transaction. Until then a row found again finds its After written and changes nothing.
enum class Clearing { Now, Later };

// What one picture's changes, in the order recorded, make of the count its record holds (none
// for a count that is no whole number): the count to store, none to leave the record as it is.
// The recorded changes up to the last one whose After the record holds were written already. A
// change of unknown Before takes the count it meets as Before and its result as After (written
// into it); a count that is no whole number is left to such a change as it is, and counts as 0
// for a change whose Before is known (the browser showed it so). Results are held 0..32767.
std::optional<int64_t> Follow(const std::vector<CopyCountChange*>& changes, std::optional<int64_t> stored);

// Applies the changes, in the order recorded, folder after folder (in the order of their first
// change): each folder's file read once and written once. A picture without a record keeps its
// count. Before a folder's file is written, the Before and After its changes of unknown Before
// took are stored in journal (one transaction a folder); afterwards the recorded changes of
// every folder but the pending ones are deleted from it, as clearing says. Changes not recorded
// (ChangeId 0) touch no database; without journal, a folder with recorded changes of unknown
// Before is left pending.
Outcome Apply(clsPrivateCfg& cfg, db::Connection* journal, std::vector<CopyCountChange> changes,
              Clearing clearing = Clearing::Now);

// The start's pass: applies every change recorded in journal. A journal that cannot be read,
// or rows of it that cannot (left in the table), are described in error.
Outcome ApplyRecorded(clsPrivateCfg& cfg, db::Connection& journal, std::string& error);

// The start's one message about the folders that did not take their changes; "" when all did.
std::string StartText(const Outcome& outcome);

// Test seam: Apply ends where a kill would end it, right after the database took the layout
// (before any folder is read) or after the last folder's file is written (before the recorded
// changes are deleted). None in the program.
enum class Interrupt { None, BeforeFolders, BeforeClearing };
void InterruptForTest(Interrupt at);

}  // namespace CopyCountApplying
