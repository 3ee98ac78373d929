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
    // Not there (a card or share not connected): their changes stay recorded and are applied at
    // a later start, unless the operator lets them go (Forget).
    std::vector<std::string> Pending;
    // There, but their counts cannot be kept: the cache folder or information file is a link, or
    // the file cannot be read or written (a read-only card or share). Their changes are dropped.
    std::vector<std::string> NotKept;
    // Both, in that order of first change.
    std::vector<std::string> Unchanged;
    // There, but the database failed before their file was written (their waiting changes could
    // not be read, or the counts their changes take could not be stored): their changes stay
    // recorded and are applied at a later start. DbError holds the database's reason.
    std::vector<std::string> DbFailed;
    std::string DbError;
    // With Clearing::Later: the ChangeIds of the changes taken, whose rows the caller deletes.
    std::vector<int64_t> Taken;
    // The ChangeIds of the Pending folders' changes.
    std::vector<int64_t> Waiting;
    // ApplyRecorded: the rows that cannot be read, described. They can never be made and were
    // removed from the table; "" when removing them failed (the failure is in DbError).
    std::string Damaged;
};

// When the rows of the changes the folders took are deleted: at once, in a transaction of their
// own, or with the caller's next store (clsLayouts::ClearCountsLater), which saves a save a
// synced transaction. Until then a row found again finds its After written.
enum class Clearing { Now, Later };

// What one picture's changes, in the order recorded, make of the count its record holds (none
// for a count that is no whole number): the count to store, none to leave the record as it is.
// The recorded changes up to the last one whose After the record holds were written already.
// Every later change is made on the count it meets and takes that count as its Before and its
// result as its After (written into it), so that the recorded changes of a picture always run
// from one count to the next and the last one written is found again: a change of unknown
// Before, and one that meets another count than its Before (count + Delta, as when a change
// waited before it). A count that is no whole number is left to a change of unknown Before as it
// is, and counts as 0 for a change whose Before is known (the browser showed it so). Results
// are held 0..32767.
std::optional<int64_t> Follow(const std::vector<CopyCountChange*>& changes, std::optional<int64_t> stored);

// Applies the changes, in the order recorded, folder after folder (in the order of their first
// change): each folder's file read once and written once. With journal, the changes still
// recorded for a folder from earlier (a folder that was not there) are made first, in the order
// recorded, so that each later change meets the count it expects. A picture without a record
// keeps its count. Before a folder's file is written, the Before and After its changes took
// (Follow) are stored in journal where they differ from those recorded (one transaction a
// folder); afterwards the recorded changes of every folder but the pending and failed ones are
// deleted from it, as clearing says. Changes not recorded (ChangeId 0) touch no database;
// without journal, a folder with recorded changes whose counts change is left pending.
Outcome Apply(clsPrivateCfg& cfg, db::Connection* journal, std::vector<CopyCountChange> changes,
              Clearing clearing = Clearing::Now);

// The start's pass: applies every change recorded in journal, and removes the rows that cannot
// be read (Outcome::Damaged). A journal that cannot be read is told in DbError.
Outcome ApplyRecorded(clsPrivateCfg& cfg, db::Connection& journal);

// Lets the Pending folders of the outcome go: their recorded changes are deleted, and their
// pictures keep the counts their files hold. False with the database's reason in why.
bool Forget(db::Connection& journal, const Outcome& outcome, std::string& why);

// The start's one message about the folders that did not take their changes, "" when all did;
// when folders are not there, it ends in the question whether to forget their changes (Forget).
std::string StartText(const Outcome& outcome);
// The message of a database failure (Outcome::DbError, or why): the database file, the reason
// and the folders whose changes stay recorded, when it knows any.
std::string DbErrText(const std::string& database, const std::string& reason, const std::vector<std::string>& folders);
// The same for the outcome's database failure (DbError, DbFailed); "" when the database did not fail.
std::string DbErrText(const std::string& database, const Outcome& outcome);
// The message naming the rows that cannot be read (Outcome::Damaged), which were removed.
std::string DamagedText(const Outcome& outcome);

// Test seam: Apply ends where a kill would end it, right after the database took the layout
// (before any folder is read) or after the last folder's file is written (before the recorded
// changes are deleted). None in the program.
enum class Interrupt { None, BeforeFolders, BeforeClearing };
void InterruptForTest(Interrupt at);

}  // namespace CopyCountApplying
