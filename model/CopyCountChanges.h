#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

// One change of a picture's copy count that storing, editing or deleting a layout asks of its
// folder's picture information file.
struct CopyCountChange {
    int64_t ChangeId = 0;  // its row in table CopyCountChanges; 0 while not recorded
    std::string PicKey;    // the picture's ".PC1" thumbnail path, as clsPbedPicRecords keys it
    int32_t Delta = 0;     // copies added; negative for copies taken off
    // The count the change applies to and the count it makes of it, held 0..32767. A save knows
    // them (the count the browser read); a deletion does not until the folder's file is read.
    std::optional<int32_t> Before;
    std::optional<int32_t> After;
};

// Table CopyCountChanges: the count changes of stored layouts that their folders have not taken
// yet. clsLayouts records them in the transaction that stores, edits or deletes the layout, so
// that the layout and the changes its folders owe commit together or not at all; they are
// cleared once the folders' files are written, and a change still recorded at the next start is
// applied then (CopyCountApplying). A store's changes of one folder make one row, the folder's
// picture information file being the unit they are applied in: a save of a thousand photos adds
// a row, not a thousand.
namespace CopyCountChanges {

inline constexpr const char* kTable = "CopyCountChanges";

// The statement that makes the table (inline: the installation helper links no model). Folder is
// the folder part of the changes' keys; Changes holds one line a change: Delta, Before and After
// ("-" when not known), the length in bytes of the rest of the key and that rest.
inline std::string CreateTableSql() {
    return std::string("CREATE TABLE ") + kTable +
           " (\n  ChangeId INTEGER PRIMARY KEY,\n  Folder TEXT NOT NULL,\n  Changes TEXT NOT NULL)";
}

// Inserts the changes inside the caller's transaction, one row for the changes of each folder,
// and writes each one's new ChangeId (its row's); false with the database's reason in why.
bool Record(db::Connection& connection, std::vector<CopyCountChange>& changes, std::string& why);

// What the table holds: the changes in the order recorded, and the rows that cannot be read (a
// value of the wrong kind or out of range), which Pending leaves in the table untouched.
struct Recorded {
    std::vector<CopyCountChange> Changes;
    std::string Damaged;  // those rows described, "; " between them; "" when none
    std::vector<int64_t> DamagedIds;
};

// Every recorded change, or with folder (the folder part of keys) those of that folder, in the
// order recorded. nullopt with the reason in why when the table cannot be read.
std::optional<Recorded> Pending(db::Connection& connection, std::string& why, const std::string& folder = {});

// Stores the Before and After of recorded changes, in one transaction: the rows of the changes'
// ChangeIds are written again from them, so they are every change of those rows, in order.
bool Resolve(db::Connection& connection, const std::vector<CopyCountChange>& changes, std::string& why);

// Deletes the recorded changes of these ChangeIds inside the caller's transaction.
bool Delete(db::Connection& connection, std::vector<int64_t> ids, std::string& why);
// The same in a transaction of its own.
bool Clear(db::Connection& connection, std::vector<int64_t> ids, std::string& why);

}  // namespace CopyCountChanges
