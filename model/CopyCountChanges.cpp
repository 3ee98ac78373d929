/*
 * Keeps copy-count changes in one table, one row per folder, each row's Changes text holding one
 * line per change. Record groups the caller's changes by folder through Rows and AppendLine,
 * inserts one row per group and writes the new ids back into the changes. Pending reads rows back
 * with ReadRow; a row that fails to parse adds none of its changes and is only described. Resolve
 * rewrites whole rows from the changes given. Delete and Clear remove rows by id, Clear in its own
 * transaction.
 */
#include "model/CopyCountChanges.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "core/mdlMain.h"
#include "core/mdlMainDb.h"

namespace CopyCountChanges {
namespace {

const std::string kName = kTable;

// The folder a key's row is kept under; the applying finds it again by the same function.
std::string FolderOf(const std::string& key) { return mdlMain::GetFolderPart(key); }

// An unknown count is written as "-"; ReadField accepts it back only for Before and After.
std::string CountText(const std::optional<int32_t>& count) { return count ? std::to_string(*count) : "-"; }

// One change as its line: "Delta Before After length rest\n".
void AppendLine(std::string& text, const CopyCountChange& c, std::size_t folder) {
    // Only the key past its folder part is stored, because the row's Folder supplies the rest. For
    // a folder part "C:/pics/" and key "C:/pics/a b.PC1" with Delta 2, Before 5 and After 7, the
    // line is "2 5 7 7 a b.PC1\n". The length prefix lets the rest hold blanks.
    const std::string rest = c.PicKey.substr(folder);
    text += std::to_string(c.Delta) + " " + CountText(c.Before) + " " + CountText(c.After) + " " +
            std::to_string(rest.size()) + " " + rest + "\n";
}

// Reads a whole number of 32 bits, or "-" for none when allowed, followed by one blank.
bool ReadField(std::string_view& text, bool optional, std::optional<int32_t>& out) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return false;
    const std::string_view field = text.substr(0, blank);
    // The field and its blank are consumed even when the field then fails, but every failure
    // abandons the whole row anyway.
    text.remove_prefix(blank + 1);
    if (optional && field == "-") {
        out.reset();
        return true;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be digits (an optional leading minus), so "12x" and "" are rejected, as
    // is any value outside 32 bits.
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return false;
    out = value;
    return true;
}

// The changes of one row; false when its text is not one the program wrote.
bool ReadRow(int64_t id, const std::string& folder, std::string_view text, std::vector<CopyCountChange>& out) {
    // An empty Changes text counts as damaged, since Rows never writes a row without a change.
    if (folder.empty() || folder.back() != '/' || text.empty()) return false;
    std::vector<CopyCountChange> changes;
    while (!text.empty()) {
        CopyCountChange c;
        std::optional<int32_t> delta, length;
        // Before and After must be both known or both "-". The rest must be at least one byte long
        // and be followed by a newline exactly at its stated length.
        if (!ReadField(text, false, delta) || !ReadField(text, true, c.Before) || !ReadField(text, true, c.After) ||
            !ReadField(text, false, length) || c.Before.has_value() != c.After.has_value() || *length <= 0 ||
            text.size() < std::size_t(*length) + 1 || text[std::size_t(*length)] != '\n')
            return false;
        c.ChangeId = id;
        c.Delta = *delta;
        c.PicKey = folder + std::string(text.substr(0, std::size_t(*length)));
        text.remove_prefix(std::size_t(*length) + 1);
        changes.push_back(std::move(c));
    }
    // Changes are appended only once the whole text has parsed, so a damaged row contributes
    // nothing.
    out.insert(out.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
    return true;
}

// The rows of the changes, by folder in the order of their first change: each row's changes and text.
struct Row {
    std::string Folder;
    std::string Text;
    std::vector<CopyCountChange*> Changes;
};

// Rows are ordered by the first change of each folder, and at maps a folder to its row's index.
// The returned pointers point into changes, so that vector must not grow or shrink while they are
// used.
std::vector<Row> Rows(std::vector<CopyCountChange>& changes) {
    std::vector<Row> rows;
    std::map<std::string, std::size_t> at;
    for (CopyCountChange& c : changes) {
        const std::string folder = FolderOf(c.PicKey);
        const auto [it, added] = at.try_emplace(folder, rows.size());
        if (added) rows.push_back({folder, {}, {}});
        Row& row = rows[it->second];
        AppendLine(row.Text, c, folder.size());
        row.Changes.push_back(&c);
    }
    return rows;
}

}  // namespace

bool Record(db::Connection& connection, std::vector<CopyCountChange>& changes, std::string& why) {
    std::vector<Row> grouped = Rows(changes);
    std::vector<db::Params> rows;
    rows.reserve(grouped.size());
    for (const Row& row : grouped) rows.push_back({row.Folder, row.Text});
    std::vector<int64_t> ids;
    if (!connection.ExecuteMany("INSERT INTO " + kName + " (Folder, Changes) VALUES (?,?)", rows, &ids)) {
        why = mdlMain::DbFailureText(connection);
        return false;
    }
    // The i-th id goes to the i-th row's changes; the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < grouped.size() && i < ids.size(); ++i)
        for (CopyCountChange* c : grouped[i].Changes) c->ChangeId = ids[i];
    return true;
}

std::optional<Recorded> Pending(db::Connection& connection, std::string& why, const std::string& folder) {
    const std::string select = "SELECT ChangeId, Folder, Changes FROM " + kName;
    // An empty folder selects every row.
    auto rs = folder.empty() ? connection.Query(select + " ORDER BY ChangeId")
                             : connection.Query(select + " WHERE Folder=? ORDER BY ChangeId", {folder});
    if (!rs) {
        why = mdlMain::DbFailureText(connection);
        return std::nullopt;
    }
    Recorded recorded;
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto id = rs->Field("ChangeId").AsInteger();
        const auto in = rs->Field("Folder").AsText();
        const auto text = rs->Field("Changes").AsText();
        // A row whose id cannot be read is still described in Damaged, but it is not added to
        // DamagedIds.
        if (!id || !in || !text || !ReadRow(*id, *in, *text, recorded.Changes)) {
            if (id) recorded.DamagedIds.push_back(*id);
            recorded.Damaged += (recorded.Damaged.empty() ? "" : "; ") + kName + " row " +
                                rs->Field("ChangeId").Describe() + ": " + rs->Field("Folder").Describe() + ", " +
                                rs->Field("Changes").Describe();
        }
    }
    return recorded;
}

bool Resolve(db::Connection& connection, const std::vector<CopyCountChange>& changes, std::string& why) {
    if (changes.empty()) return true;
    // The rows again, each from its changes in order.
    std::vector<int64_t> order;
    std::map<int64_t, std::string> texts;
    for (const CopyCountChange& c : changes) {
        auto [it, added] = texts.try_emplace(c.ChangeId);
        if (added) order.push_back(c.ChangeId);
        // Each row's text is rebuilt solely from the changes passed for its ChangeId, so any
        // change left out is dropped from that row.
        AppendLine(it->second, c, FolderOf(c.PicKey).size());
    }
    std::vector<db::Params> rows;
    for (const int64_t id : order) rows.push_back({texts[id], id});
    db::Transaction t(connection);
    const bool ok = t.Ok() && connection.ExecuteMany("UPDATE " + kName + " SET Changes=? WHERE ChangeId=?", rows) &&
                    t.Commit();
    if (!ok) {
        why = mdlMain::DbFailureText(connection);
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
    why = mdlMain::DbFailureText(connection);
    return false;
}

bool Clear(db::Connection& connection, std::vector<int64_t> ids, std::string& why) {
    if (ids.empty()) return true;
    db::Transaction t(connection);
    const bool ok = t.Ok() && Delete(connection, std::move(ids), why) && t.Commit();
    if (!ok) {
        // why may already hold Delete's reason; the connection's text is used only when the
        // transaction failed to start or to commit.
        if (why.empty()) why = mdlMain::DbFailureText(connection);
        t.Rollback();
    }
    return ok;
}

}  // namespace CopyCountChanges
