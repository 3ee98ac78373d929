#include "model/StationMarks.h"

#include <optional>

#include "core/mdlMainDb.h"

namespace {

using namespace StationTables;

// A mark as StationMark gives it; a row holding anything else names no hidden files.
bool IsMark(const std::string& text) {
    return text.size() == 8 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool HasTable(db::Connection& connection, const char* table, bool& has) {
    auto found = connection.Query("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {table});
    if (found) has = !found->Eof();
    return found.has_value();
}

// The database's identity; nullopt where it has none (a database of an earlier version).
bool ReadIdentity(db::Connection& connection, std::optional<std::string>& identity) {
    identity.reset();
    bool has = false;
    if (!HasTable(connection, kIdentity, has)) return false;
    if (!has) return true;
    auto rs = connection.Query(std::string("SELECT Identity FROM ") + kIdentity + " WHERE Id=1");
    if (!rs) return false;
    if (!rs->Eof()) {
        const std::string text = rs->Field("Identity").Bytes();
        if (!text.empty()) identity = text;
    }
    return true;
}

bool AddMark(db::Connection& connection, const std::string& mark) {
    return connection.Execute(std::string("INSERT OR IGNORE INTO ") + kMarks + " (Mark) VALUES (?)", {mark});
}

bool MakeTable(db::Connection& connection, const char* table, const std::string& sql) {
    bool has = false;
    return HasTable(connection, table, has) && (has || connection.Execute(sql));
}

// An earlier version's database: its identity, and the mark that version gave beside the new one.
bool Upgrade(db::Connection& connection, const Station& station) {
    db::Transaction t(connection);
    std::optional<std::string> identity;
    return t.Ok() && MakeTable(connection, kIdentity, CreateIdentitySql()) &&
           MakeTable(connection, kMarks, CreateMarksSql()) && connection.Execute(MakeIdentitySql()) &&
           AddMark(connection, PathStationMark(station, connection.File())) && ReadIdentity(connection, identity) &&
           identity && AddMark(connection, StationMark(station, *identity)) && t.Commit();
}

}  // namespace

bool LoadStationMarks(db::Connection& connection, StationMarks& marks, std::string& why, const Station& station) {
    std::optional<std::string> identity;
    if (!ReadIdentity(connection, identity)) {
        why = connection.LastError();
        return false;
    }
    if (!identity) {
        marks = {PathStationMark(station, connection.File()), {}};
        return true;
    }
    StationMarks read{StationMark(station, *identity), {}};
    auto rs = connection.Query(std::string("SELECT Mark FROM ") + kMarks + " ORDER BY rowid");
    if (!rs) {
        why = connection.LastError();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const std::string mark = rs->Field("Mark").Bytes();
        if (IsMark(mark) && mark != read.Current) read.Earlier.push_back(mark);
    }
    marks = std::move(read);
    return true;
}

bool RecordStationMark(db::Connection& connection, std::string& why, const Station& station) {
    std::optional<std::string> identity;
    bool ok = ReadIdentity(connection, identity);
    if (ok && identity) {
        const std::string mark = StationMark(station, *identity);
        auto found = connection.Query(std::string("SELECT Mark FROM ") + kMarks + " WHERE Mark=?", {mark});
        ok = found && (!found->Eof() || AddMark(connection, mark));
    } else if (ok) {
        ok = Upgrade(connection, station);
    }
    if (!ok) why = mdlMain::DbFailureText(connection);
    return ok;
}
