/*
 * Keeps every layout in memory keyed by LayoutId and writes it to table Layouts, its details to
 * LayoutDetails and the copy counts it owes through CopyCountChanges. Config must run first: it
 * upgrades the tables, records the station's mark, takes the connection and loads. AddLayout,
 * EditLayout and DelLayout follow one path: a db::Transaction, the layout row, the details' Save
 * as a savepoint inside it, RecordCounts, then Commit. Any failure rolls back, zeroes the counts'
 * ChangeIds, puts back the keys and binding in memory that the call changed, and reports through
 * Fail. The map and takenCounts_ change only after a commit.
 */
#include "model/clsLayouts.h"

#include <filesystem>
#include <optional>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/clsState.h"
#include "core/mdlMainDb.h"
#include "model/CopyCountsUpgrade.h"
#include "model/ErrInfo.h"
#include "model/LayoutRow.h"
#include "model/LayoutsUpgrade.h"
#include "model/StationMarks.h"

namespace {

// The keys a details collection holds, so that a store that is rolled back can put them back.
class DetailKeys {
public:
    // Takes a snapshot of (LayoutDetailId, LayoutId) by position. Indexes run below
    // LayoutDetailNum, so each lookup finds an entry.
    explicit DetailKeys(clsLayoutDetails& details) : details_(details) {
        for (int16_t i = 0; i < details.LayoutDetailNum(); ++i) {
            const clsLayoutDetail* d = details.GetLayoutDetailByIdx(i);
            keys_.emplace_back(d->LayoutDetailId, d->LayoutId);
        }
    }
    void Restore() {
        // Stops at the shorter of the current count and the snapshot, so a collection whose size
        // changed in between is not overrun.
        for (int16_t i = 0; i < details_.LayoutDetailNum() && static_cast<std::size_t>(i) < keys_.size(); ++i) {
            clsLayoutDetail* d = details_.GetLayoutDetailByIdx(i);
            d->LayoutDetailId = keys_[static_cast<std::size_t>(i)].first;
            d->LayoutId = keys_[static_cast<std::size_t>(i)].second;
        }
    }

private:
    clsLayoutDetails& details_;
    std::vector<std::pair<int32_t, int32_t>> keys_;
};

// Changes whose transaction was rolled back are not recorded.
void Unrecorded(std::vector<CopyCountChange>* counts) {
    // A null list has nothing to reset.
    if (counts)
        for (CopyCountChange& c : *counts) c.ChangeId = 0;
}

}  // namespace

bool clsLayouts::Fail(const char* method, const std::string& reason) {
    errInfo_ = ErrInfoText("clsLayouts", method, reason);
    return false;
}

std::string clsLayouts::DbReason() {
    // inUse_ is only ever set to true here. Each store resets it first, so DbInUse describes the
    // last call.
    if (connection_->LastFailureBusy()) inUse_ = true;
    return mdlMain::DbFailureText(*connection_);
}

bool clsLayouts::Config() {
    inUse_ = false;
    auto connection = mdlMain::GetConnection();
    if (!connection) return Fail("Config", mdlMain::DbLinkErr());
    // Rows are read by this version's columns: a table that cannot be brought to them is not read.
    // The station's mark is recorded before any job of this start gives hidden names with it.
    std::string why;
    // The upgrades run before any row is read. On failure connection_ is not taken, so later
    // stores fail with the link error. DbReason cannot be used here because it reads connection_,
    // so busy is checked on the local connection instead.
    if (!LayoutsUpgrade::Run(*connection, why) || !CopyCountsUpgrade::Run(*connection, why) ||
        !RecordStationMark(*connection, why)) {
        inUse_ = connection->LastFailureBusy();
        return Fail("Config", why);
    }
    connection_ = std::move(connection);
    return LoadAllData();
}

bool clsLayouts::LoadAllData() {
    if (!connection_) return Fail("LoadAllData", gLanguage().G_DBLinkErr());
    // Reading in ascending LayoutId gives the map its ascending order.
    auto rs = connection_->Query("SELECT * FROM Layouts ORDER BY LayoutId");
    if (!rs) return Fail("LoadAllData", DbReason());
    LayoutMap loaded;
    std::string skipped;
    for (std::size_t row = 0; row < rs->RecordCount(); ++row) {
        auto layout = std::make_shared<clsLayout>();
        std::string why;
        // A damaged row stays in the table untouched; the others remain usable.
        if (!LayoutRow::Read(*rs, row, *layout, why)) {
            // Reasons are joined as "a; b".
            skipped += skipped.empty() ? why : "; " + why;
            continue;
        }
        // The change is made in memory only; no row is written back here.
        if (layout->State == gState().Wait()) {
            // The program ended while the job waited or ran: a worker may have output some of it,
            // and published a sheet whose identity never reached the layout.
            layout->State = gState().Stoped();
            layout->OutputUnconfirmed();
        }
        const int32_t id = layout->LayoutId;
        loaded.Add(id, std::move(layout));
    }
    // The whole map is replaced only after the query succeeded; a failed query keeps the earlier
    // map.
    layouts_ = std::move(loaded);
    // Fail is called only to fill ErrInfo; the load still returns true.
    if (!skipped.empty()) Fail("LoadAllData", skipped);
    return true;
}

std::shared_ptr<clsLayout> clsLayouts::GetLayoutById(int32_t layoutId) const {
    const auto* found = layouts_.Find(layoutId);
    return found ? *found : nullptr;
}

// Deletes the taken count rows outside any transaction; a failure's reason is not reported.
clsLayouts::~clsLayouts() {
    std::string why;
    if (connection_ && connection_->IsOpen()) CopyCountChanges::Clear(*connection_, takenCounts_, why);
}

void clsLayouts::ClearCountsLater(const std::vector<int64_t>& ids) {
    // Ids are appended as given, duplicates included, until Committed empties the list.
    takenCounts_.insert(takenCounts_.end(), ids.begin(), ids.end());
}

bool clsLayouts::RecordCounts(std::vector<CopyCountChange>* counts, std::string& why) {
    // The taken rows are deleted first, then the new changes are recorded. A null or empty list
    // records nothing. Both run in the caller's transaction, so after a rollback the taken ids
    // stay listed for the next store.
    return CopyCountChanges::Delete(*connection_, takenCounts_, why) &&
           (!counts || counts->empty() || CopyCountChanges::Record(*connection_, *counts, why));
}

// Called only after a commit, when the deletion of the taken rows has become durable.
void clsLayouts::Committed() { takenCounts_.clear(); }

bool clsLayouts::AddLayout(clsLayout& layout, std::vector<CopyCountChange>* counts) {
    inUse_ = false;
    if (!connection_) return Fail("AddLayout", gLanguage().G_DBLinkErr());
    clsLayoutDetails* details = layout.LayoutDetails();
    if (!details) return Fail("AddLayout", gLanguage().G_DBLinkErr());

    const int32_t oldId = layout.LayoutId;
    const int32_t oldBinding = details->LayoutId();
    // The snapshot is taken before anything changes: the layout's key, the details' binding and
    // their keys.
    DetailKeys keys(*details);
    std::string why;
    db::Transaction t(*connection_);
    bool ok = t.Ok() && connection_->Execute(LayoutRow::InsertSql(), LayoutRow::InsertValues(layout));
    if (!ok) why = DbReason();
    if (ok) {
        const int64_t id = connection_->LastInsertId();
        ok = id > 0 && id <= std::numeric_limits<int32_t>::max();
        if (!ok) why = "the new LayoutId " + std::to_string(id) + " is outside the 32-bit range";
        else layout.LayoutId = static_cast<int32_t>(id);
    }
    if (ok) {
        // Rebinds the details to the new key over this transaction's connection; their Save then
        // runs as a savepoint inside t.
        ok = details->Config(layout.LayoutId, connection_) && details->Save();
        // When the connection reports no error, the failure is the details' own, such as the range
        // check on a new LayoutDetailId, and their ErrInfo is used.
        if (!ok) why = connection_->LastError().empty() ? details->ErrInfo() : DbReason();
    }
    if (ok) ok = RecordCounts(counts, why);
    if (ok) {
        ok = t.Commit();
        if (!ok) why = DbReason();
    }
    if (!ok) {
        // Save restores keys only on its own failure. A later failure, such as in RecordCounts or
        // Commit, would otherwise leave the new keys and the new binding in the details.
        t.Rollback();
        Unrecorded(counts);
        layout.LayoutId = oldId;
        details->Config(oldBinding, connection_);
        keys.Restore();
        return Fail("AddLayout", why);
    }
    Committed();
    // The map gets its own clsLayout copied from Layout, not the caller's object.
    layouts_.Add(layout.LayoutId, std::make_shared<clsLayout>(layout));
    return true;
}

bool clsLayouts::EditLayout(clsLayout& layout, bool onlyLayout, std::vector<CopyCountChange>* counts) {
    inUse_ = false;
    // The layout must already be in the collection before anything is tried.
    auto stored = GetLayoutById(layout.LayoutId);
    if (!stored) return Fail("EditLayout", gLanguage().C_Layouts_unFindOldLayout());
    if (!connection_) return Fail("EditLayout", gLanguage().G_DBLinkErr());
    clsLayoutDetails* details = nullptr;
    if (!onlyLayout) {
        details = layout.LayoutDetails();
        if (!details) return Fail("EditLayout", gLanguage().G_DBLinkErr());
    }

    // Keys are kept only when the details are stored.
    std::optional<DetailKeys> keys;
    if (details) keys.emplace(*details);
    std::string why;
    int64_t changed = 0;
    db::Transaction t(*connection_);
    // changed receives the number of rows the update affected.
    bool ok = t.Ok() && connection_->Execute(LayoutRow::UpdateSql(), LayoutRow::UpdateValues(layout), &changed);
    if (!ok) why = DbReason();
    if (ok && changed == 0) {  // the row has gone from the table
        ok = false;
        why = gLanguage().C_Layouts_unFindOldLayout();
    }
    if (ok && details) {
        // Keeps the details' binding; the connection is made the one this transaction runs on.
        ok = details->Config(details->LayoutId(), connection_) && details->Save();
        if (!ok) why = connection_->LastError().empty() ? details->ErrInfo() : DbReason();
    }
    if (ok) ok = RecordCounts(counts, why);
    if (ok) {
        ok = t.Commit();
        if (!ok) why = DbReason();
    }
    if (!ok) {
        t.Rollback();
        Unrecorded(counts);
        // The binding was never changed, so only the keys are put back.
        if (keys) keys->Restore();
        return Fail("EditLayout", why);
    }
    Committed();
    // When Layout is the stored record itself, there is nothing to copy.
    if (stored.get() != &layout) LayoutRow::CopyEditable(layout, *stored);
    return true;
}

bool clsLayouts::StoreOutput(int32_t layoutId) {
    inUse_ = false;
    auto stored = GetLayoutById(layoutId);
    if (!stored) return Fail("StoreOutput", gLanguage().C_Layouts_unFindOldLayout());
    if (!connection_) return Fail("StoreOutput", gLanguage().G_DBLinkErr());
    // The values come from the record in the collection, not from any argument, and only these two
    // columns are written.
    if (!connection_->Execute("UPDATE Layouts SET OutputMayExist=?, SheetFileId=? WHERE LayoutId=?",
                              {stored->OutputMayExist, stored->SheetFileId, layoutId}))
        return Fail("StoreOutput", DbReason());
    return true;
}

bool clsLayouts::DelLayout(int32_t layoutId, std::vector<CopyCountChange>* counts) {
    inUse_ = false;
    auto stored = GetLayoutById(layoutId);
    if (!stored) return Fail("DelLayout", gLanguage().C_Layouts_unFindOldLayout());
    if (!connection_) return Fail("DelLayout", gLanguage().G_DBLinkErr());

    // Saving an empty collection deletes the layout's detail rows; it runs in the layout's
    // transaction, so a failure keeps both the row and its details.
    clsLayoutDetails none;
    std::string why;
    db::Transaction t(*connection_);
    // Save runs as a savepoint inside t, so the detail rows are deleted in the same transaction as
    // the layout row.
    bool ok = t.Ok() && none.Config(layoutId, connection_) && none.Save();
    if (!ok) why = connection_->LastError().empty() ? none.ErrInfo() : DbReason();
    if (ok) {
        ok = connection_->Execute("DELETE FROM Layouts WHERE LayoutId=?", {layoutId});
        if (!ok) why = DbReason();
    }
    if (ok) ok = RecordCounts(counts, why);
    if (ok) {
        ok = t.Commit();
        if (!ok) why = DbReason();
    }
    if (!ok) {
        t.Rollback();
        Unrecorded(counts);
        return Fail("DelLayout", why);
    }
    Committed();
    // Memory is cleared only after the commit. Holders of the shared record keep it, now without
    // details.
    if (clsLayoutDetails* details = stored->LayoutDetails()) details->DelAllLayoutDetails();
    layouts_.Remove(layoutId);

    // The thumbnail, such as <data>/Layout/17, is removed after the commit. With an empty data
    // path nothing is removed, and a failure to remove it is ignored.
    const std::string data = gPath().MyDataPath();
    if (!data.empty()) {
        std::error_code ignored;
        std::filesystem::remove(data + "/Layout/" + std::to_string(layoutId), ignored);
    }
    return true;
}

bool clsLayouts::HaveWorkOrWaitLayoutInDevice(int32_t deviceId) const {
    // The state texts are fetched once rather than on each pass of the loop.
    const std::string working = gState().Working(), wait = gState().Wait();
    for (const auto& entry : layouts_) {
        const clsLayout& l = *entry.second;
        if (l.DeviceId == deviceId && (l.State == working || l.State == wait)) return true;
    }
    return false;
}
