#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"
#include "model/CopyCountChanges.h"
#include "model/clsLayout.h"
#include "platform/db/Connection.h"

// Every stored layout, keyed by LayoutId, and the only writer of table Layouts. The records
// are the collection's own objects: AllLayouts and GetLayoutById hand out those very objects,
// which the main window edits in place. A layout and its details are stored as one unit: each
// of AddLayout, EditLayout and DelLayout runs in one transaction, and a failed call leaves
// nothing of itself in the database. The copy-count changes the layout's folders owe (counts)
// are recorded in that same transaction (CopyCountChanges), each given its ChangeId, so that a
// folder whose file is not written before the program ends takes them at the next start; a
// failed call leaves their ChangeIds 0. A failing member returns false and leaves the reason in
// ErrInfo (never cleared by a success).
class clsLayouts {
public:
    using LayoutMap = KeyedCollection<int32_t, std::shared_ptr<clsLayout>>;

    clsLayouts() = default;
    // Deletes the rows ClearCountsLater left.
    ~clsLayouts();
    clsLayouts(const clsLayouts&) = delete;
    clsLayouts& operator=(const clsLayouts&) = delete;

    // Layouts pile up job after job, so the count is not held to 16 bits.
    int32_t LayoutNum() const { return static_cast<int32_t>(layouts_.Count()); }
    const std::string& ErrInfo() const { return errInfo_; }
    // The last call of Config, AddLayout, EditLayout, StoreOutput or DelLayout failed because
    // another program holds the database (ErrInfo says so in words); false after any other end.
    bool DbInUse() const { return inUse_; }
    // The live map, ascending LayoutId as loaded, later additions at the end: read its count
    // and its records by position (from 0) or key; never add or remove entries through it.
    const LayoutMap& AllLayouts() const { return layouts_; }

    // Takes the shared connection, brings tables of an earlier version to this one's, records the
    // station's mark (RecordStationMark; false when either fails) and loads every row of table
    // Layouts. A stored Wait ("4") is held as Stoped ("5") whose output may exist, in memory only: the
    // program ended while its job waited or ran, so an image-file layout's kept identity is marked
    // unconfirmed too. A row that cannot be read is left
    // out and named in ErrInfo; the others load and the result is true.
    bool Config();
    std::shared_ptr<clsLayout> GetLayoutById(int32_t layoutId) const;
    // Stores Layout as a new row with its details and writes the new key into Layout (whose
    // details are bound to it and hold their new keys); the collection keeps a copy of the
    // twenty-three fields. On failure Layout keeps the LayoutId it had (0 for a new layout).
    bool AddLayout(clsLayout& layout, std::vector<CopyCountChange>* counts = nullptr);
    // Rewrites the row of a layout in the collection and, unless OnlyLayout, replaces its
    // stored details by those of Layout's collection; then copies the fields into the stored
    // record (Layout may be that record).
    bool EditLayout(clsLayout& layout, bool onlyLayout, std::vector<CopyCountChange>* counts = nullptr);
    // Stores what a running job told of its output (OutputMayExist and SheetFileId of the record in
    // the collection) and nothing else of the row, whose state in memory may be one never stored.
    bool StoreOutput(int32_t layoutId);
    // The ChangeIds of recorded copy-count changes that their folders took: their rows are deleted
    // in the next store's transaction, or when the collection ends, rather than in a synced
    // transaction of their own. A row found again before finds its After written.
    void ClearCountsLater(const std::vector<int64_t>& ids);
    // Deletes a layout of the collection with its details and its thumbnail file.
    bool DelLayout(int32_t layoutId, std::vector<CopyCountChange>* counts = nullptr);
    // Some layout of the device is Working ("3") or Wait ("4").
    bool HaveWorkOrWaitLayoutInDevice(int32_t deviceId) const;

private:
    bool LoadAllData();
    bool Fail(const char* method, const std::string& reason);
    // The reason of the connection's last failure in words; notes a database another program holds.
    std::string DbReason();
    bool RecordCounts(std::vector<CopyCountChange>* counts, std::string& why);
    void Committed();

    LayoutMap layouts_;
    std::string errInfo_;
    bool inUse_ = false;
    std::shared_ptr<db::Connection> connection_;
    std::vector<int64_t> takenCounts_;  // see ClearCountsLater
};
