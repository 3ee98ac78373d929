#include "model/CopyCountChanges.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace CopyCountChanges {
namespace {

const std::string kName = kTable;

db::Value Optional(const std::optional<int32_t>& value) { return value ? db::Value(*value) : db::Value(); }

// A whole number of 32 bits, or NULL when allowed.
bool ReadCount(const db::Value& value, bool nullable, std::optional<int32_t>& out) {
    if (value.IsNull()) {
        out.reset();
        return nullable;
    }
    const auto whole = value.AsInteger();
    if (!whole || *whole < std::numeric_limits<int32_t>::min() || *whole > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(*whole);
    return true;
}

}  // namespace

bool Record(db::Connection& connection, std::vector<CopyCountChange>& changes, std::string& why) {
    std::vector<db::Params> rows;
    rows.reserve(changes.size());
    for (const CopyCountChange& c : changes) rows.push_back({c.PicKey, c.Delta, Optional(c.Before), Optional(c.After)});
    std::vector<int64_t> ids;
    if (!connection.ExecuteMany("INSERT INTO " + kName + " (PicKey, Delta, CountBefore, CountAfter) VALUES (?,?,?,?)",
                                rows, &ids)) {
        why = connection.LastError();
        return false;
    }
    for (std::size_t i = 0; i < changes.size() && i < ids.size(); ++i) changes[i].ChangeId = ids[i];
    return true;
}

std::optional<std::vector<CopyCountChange>> Pending(db::Connection& connection, std::string& damaged,
                                                    std::string& why) {
    auto rs = connection.Query("SELECT ChangeId, PicKey, Delta, CountBefore, CountAfter FROM " + kName +
                               " ORDER BY ChangeId");
    if (!rs) {
        why = connection.LastError();
        return std::nullopt;
    }
    std::vector<CopyCountChange> changes;
    changes.reserve(rs->RecordCount());
    for (; !rs->Eof(); rs->MoveNext()) {
        CopyCountChange c;
        const auto id = rs->Field("ChangeId").AsInteger();
        const auto key = rs->Field("PicKey").AsText();
        std::optional<int32_t> delta;
        const bool ok = id && key && !key->empty() && ReadCount(rs->Field("Delta"), false, delta) &&
                        ReadCount(rs->Field("CountBefore"), true, c.Before) &&
                        ReadCount(rs->Field("CountAfter"), true, c.After) && c.Before.has_value() == c.After.has_value();
        if (!ok) {
            damaged += (damaged.empty() ? "" : "; ") + kName + " row " + rs->Field("ChangeId").Describe() + ": " +
                       rs->Field("PicKey").Describe() + ", " + rs->Field("Delta").Describe() + ", " +
                       rs->Field("CountBefore").Describe() + ", " + rs->Field("CountAfter").Describe();
            continue;
        }
        c.ChangeId = *id;
        c.PicKey = *key;
        c.Delta = *delta;
        changes.push_back(std::move(c));
    }
    return changes;
}

bool Resolve(db::Connection& connection, const std::vector<CopyCountChange>& changes, std::string& why) {
    if (changes.empty()) return true;
    std::vector<db::Params> rows;
    rows.reserve(changes.size());
    for (const CopyCountChange& c : changes) rows.push_back({Optional(c.Before), Optional(c.After), c.ChangeId});
    db::Transaction t(connection);
    const bool ok = t.Ok() &&
                    connection.ExecuteMany("UPDATE " + kName + " SET CountBefore=?, CountAfter=? WHERE ChangeId=?", rows) &&
                    t.Commit();
    if (!ok) {
        why = connection.LastError();
        t.Rollback();
    }
    return ok;
}

bool Delete(db::Connection& connection, std::vector<int64_t> ids, std::string& why) {
    if (ids.empty()) return true;
    // Runs of consecutive keys, as one save's or deletion's changes are, go in one statement each.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<db::Params> ranges;
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        ranges.push_back({ids[i], ids[j]});
        i = j + 1;
    }
    if (connection.ExecuteMany("DELETE FROM " + kName + " WHERE ChangeId BETWEEN ? AND ?", ranges)) return true;
    why = connection.LastError();
    return false;
}

bool Clear(db::Connection& connection, std::vector<int64_t> ids, std::string& why) {
    if (ids.empty()) return true;
    db::Transaction t(connection);
    const bool ok = t.Ok() && Delete(connection, std::move(ids), why) && t.Commit();
    if (!ok) {
        if (why.empty()) why = connection.LastError();
        t.Rollback();
    }
    return ok;
}

}  // namespace CopyCountChanges
