/*
 * Loads and stores the details of one layout as rows of table LayoutDetails, and keeps them in
 * memory in order as records the collection owns. Config must come first: it sets the connection,
 * the bound LayoutId and the style of failure texts, and LoadAllData and Save fail without a
 * connection. Save deletes the layout's rows and inserts each detail again through Insert, which
 * writes the new key back into the detail; on failure it rolls back and restores the keys it
 * copied beforehand. Every failure goes through Fail, which overwrites ErrInfo and returns false.
 */
#include "model/clsLayoutDetails.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/clsLanguage.h"
#include "core/mdlMainDb.h"
#include "model/ErrInfo.h"
#include "model/LayoutArea.h"
#include "model/LayoutDetailRow.h"

namespace {

constexpr const char* kClass = "clsLayoutDetails";

// Builds a text such as "Mdl:clsLayoutDetails Fun:Save Err:<reason>" that does not depend on the
// language texts.
std::string FixedEnglishText(const char* method, const std::string& reason) {
    return std::string("Mdl:") + kClass + " Fun:" + method + " Err:" + reason;
}

}  // namespace

bool clsLayoutDetails::Fail(const char* method, const std::string& reason) {
    // Overwrites any earlier reason, and a later success leaves it in place.
    errInfo_ = texts_ == Texts::Language ? ErrInfoText(kClass, method, reason) : FixedEnglishText(method, reason);
    return false;
}

std::string clsLayoutDetails::LinkError() const {
    return texts_ == Texts::Language ? gLanguage().G_DBLinkErr() : std::string("DBLink err!");
}

// Uses the main program's shared connection and the language texts.
bool clsLayoutDetails::Config(int32_t layoutId) { return Config(layoutId, mdlMain::GetConnection(), Texts::Language); }

bool clsLayoutDetails::Config(int32_t layoutId, std::shared_ptr<db::Connection> connection, Texts texts) {
    // The style is set before the connection check, so the failure of this very call is already
    // reported in the requested style.
    texts_ = texts;
    // On a null connection, connection_ and layoutId_ keep their earlier values.
    if (!connection) return Fail("Config", LinkError());
    connection_ = std::move(connection);
    layoutId_ = layoutId;
    return true;
}

bool clsLayoutDetails::LoadAllData() {
    if (!connection_) return Fail("LoadAllData", LinkError());
    auto rs = connection_->Query("SELECT * FROM LayoutDetails WHERE LayoutId=? ORDER BY LayoutDetailId", {layoutId_});
    if (!rs) return Fail("LoadAllData", mdlMain::DbFailureText(*connection_));
    std::vector<std::unique_ptr<clsLayoutDetail>> loaded;
    loaded.reserve(rs->RecordCount());
    for (std::size_t row = 0; row < rs->RecordCount(); ++row) {
        auto detail = std::make_unique<clsLayoutDetail>();
        std::string why;
        // Rows are gathered in loaded first, so a failing row returns with details_ unchanged.
        if (!LayoutDetailRow::Read(*rs, row, *detail, why)) return Fail("LoadAllData", why);
        loaded.push_back(std::move(detail));
    }
    // Counts and indexes are 16-bit (LayoutDetailNum, GetLayoutDetailByIdx), so at 32768 rows
    // LayoutDetailNum would turn negative; such a load fails instead.
    if (loaded.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()))
        return Fail("LoadAllData", "more than 32767 details");
    details_ = std::move(loaded);
    return true;
}

void clsLayoutDetails::AddLayoutDetail(const clsLayoutDetail& detail) {
    // The collection keeps its own copy, so later changes to the caller's detail do not reach it.
    details_.push_back(std::make_unique<clsLayoutDetail>(detail));
}

bool clsLayoutDetails::DelAllLayoutDetails() {
    // Only memory is emptied; the rows go when Save next runs and deletes them.
    details_.clear();
    return true;
}

// Called only from Save, after the connection check. It overwrites detail.LayoutId, so a detail
// copied from another layout is stored under the bound layout.
bool clsLayoutDetails::Insert(clsLayoutDetail& detail, std::string& why) {
    detail.LayoutId = layoutId_;
    if (!connection_->Execute(LayoutDetailRow::InsertSql(), LayoutDetailRow::InsertValues(detail))) {
        why = mdlMain::DbFailureText(*connection_);
        return false;
    }
    const int64_t id = connection_->LastInsertId();
    // LastInsertId is 64-bit, and LayoutDetailId is 32-bit. A key of 0 or less, or one above
    // 2147483647, fails the insert, and Save rolls the whole store back.
    if (id <= 0 || id > std::numeric_limits<int32_t>::max()) {
        why = "the new LayoutDetailId " + std::to_string(id) + " is outside the 32-bit range";
        return false;
    }
    detail.LayoutDetailId = static_cast<int32_t>(id);
    return true;
}

bool clsLayoutDetails::Save() {
    if (!connection_) return Fail("Save", LinkError());
    // The keys are copied first because each Insert overwrites them in the details, and a rollback
    // restores rows but not memory.
    std::vector<std::pair<int32_t, int32_t>> keys;  // LayoutDetailId, LayoutId before the save
    keys.reserve(details_.size());
    for (const auto& d : details_) keys.emplace_back(d->LayoutDetailId, d->LayoutId);

    db::Transaction t(*connection_);  // a savepoint inside the caller's transaction
    std::string why;
    // All rows are deleted before any insert, so an empty collection leaves the layout with no
    // detail rows.
    bool ok = t.Ok() && connection_->Execute("DELETE FROM LayoutDetails WHERE LayoutId=?", {layoutId_});
    if (!ok) why = mdlMain::DbFailureText(*connection_);
    // The loop stops at the first failing Insert, which has already written the reason into why.
    for (std::size_t i = 0; ok && i < details_.size(); ++i) ok = Insert(*details_[i], why);
    if (ok && t.Commit()) return true;
    // Only a failed Commit reaches here with ok still true and why still empty, so the
    // connection's text is taken.
    if (ok) why = mdlMain::DbFailureText(*connection_);
    t.Rollback();
    // Every detail gets its snapshot back, including those that were never inserted and so still
    // hold the same values.
    for (std::size_t i = 0; i < details_.size(); ++i) {
        details_[i]->LayoutDetailId = keys[i].first;
        details_[i]->LayoutId = keys[i].second;
    }
    return Fail("Save", why);
}

clsLayoutDetail* clsLayoutDetails::GetLayoutDetailByIdx(int16_t idx) {
    // For example, with 3 details, indexes -1 and 3 both give nullptr.
    if (idx < 0 || static_cast<std::size_t>(idx) >= details_.size()) return nullptr;
    return details_[static_cast<std::size_t>(idx)].get();
}

const clsLayoutDetail* clsLayoutDetails::GetLayoutDetailByIdx(int16_t idx) const {
    // Reuses the non-const lookup, which changes nothing.
    return const_cast<clsLayoutDetails*>(this)->GetLayoutDetailByIdx(idx);
}
