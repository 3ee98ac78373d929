#include "model/StationMarks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#include "core/mdlMainDb.h"

namespace {

using namespace StationTables;

// A mark as StationMark gives it; a row holding anything else names no hidden files.
bool IsMark(const std::string& text) {
    return text.size() == 8 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The inode of the database file, which a copy of it does not have; "" where the file cannot be
// looked at (errno says why).
std::string InodeOf(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? std::to_string(st.st_ino) : std::string();
}

std::string NotLookedAt(const std::string& file) {
    return "the database file '" + file + "' cannot be looked at: " + std::strerror(errno);
}

// The names of a table's columns; none for a table the database lacks.
bool Columns(db::Connection& connection, const char* table, std::set<std::string>& names) {
    auto rs = connection.Query(std::string("PRAGMA table_info(") + table + ")");
    for (; rs && !rs->Eof(); rs->MoveNext()) names.insert(rs->Field("name").Bytes());
    return rs.has_value();
}

// What the database holds of its identity and station.
struct Recorded {
    bool identityTable = false;   // a database of the oldest version has none
    bool stationColumns = false;  // a previous version's identity table has none
    bool marksTable = false;
    bool marksIdentity = false;  // the marks table tells whose each mark is
    std::optional<std::string> identity;
    std::optional<Station> station;  // with the file's inode, where the identity has them
    std::string inode;

    bool IsOf(const Station& s, const std::string& fileInode) const {
        return identity && station && station->MachineId == s.MachineId && station->HostName == s.HostName &&
               inode == fileInode;
    }
};

bool Read(db::Connection& connection, Recorded& r) {
    std::set<std::string> identityColumns, markColumns;
    if (!Columns(connection, kIdentity, identityColumns) || !Columns(connection, kMarks, markColumns)) return false;
    r.identityTable = !identityColumns.empty();
    r.stationColumns = identityColumns.contains("MachineId") && identityColumns.contains("HostName") &&
                       identityColumns.contains("DbInode");
    r.marksTable = !markColumns.empty();
    r.marksIdentity = markColumns.contains("Identity");
    if (!r.identityTable) return true;
    auto rs = connection.Query(std::string("SELECT * FROM ") + kIdentity + " WHERE Id=1");
    if (!rs) return false;
    if (rs->Eof()) return true;
    if (const std::string text = rs->Field("Identity").Bytes(); !text.empty()) r.identity = text;
    if (r.stationColumns && !rs->Field("MachineId").IsNull() && !rs->Field("HostName").IsNull() &&
        !rs->Field("DbInode").IsNull()) {
        r.station = Station{rs->Field("MachineId").Bytes(), rs->Field("HostName").Bytes()};
        r.inode = rs->Field("DbInode").Bytes();
    }
    return true;
}

// Records mark as given for identity (a mark recorded already keeps its place in the order).
bool RecordMark(db::Connection& connection, const std::string& mark, const std::string& identity) {
    return connection.Execute(std::string("UPDATE ") + kMarks + " SET Identity=? WHERE Mark=?", {identity, mark}) &&
           connection.Execute(std::string("INSERT OR IGNORE INTO ") + kMarks + " (Mark, Identity) VALUES (?, ?)",
                              {mark, identity});
}

// The tables and columns of this version, added where the database lacks them.
bool MakeTables(db::Connection& connection, const Recorded& r) {
    const std::string identity = std::string("ALTER TABLE ") + kIdentity + " ADD COLUMN ";
    return (r.identityTable || connection.Execute(CreateIdentitySql())) &&
           (!r.identityTable || r.stationColumns ||
            (connection.Execute(identity + "MachineId TEXT") && connection.Execute(identity + "HostName TEXT") &&
             connection.Execute(identity + "DbInode TEXT"))) &&
           (r.marksTable || connection.Execute(CreateMarksSql())) &&
           (!r.marksTable || r.marksIdentity ||
            connection.Execute(std::string("ALTER TABLE ") + kMarks + " ADD COLUMN Identity TEXT"));
}

// A previous version's identity becomes station's, its mark unchanged. Of the marks that version
// recorded (whose, it did not say), the identity's at station and the path-based one of the file
// now are station's own; the others may be a clone's, and stay another station's.
bool Adopt(db::Connection& connection, const Station& station, const std::string& inode, const std::string& identity) {
    return connection.Execute(std::string("UPDATE ") + kIdentity + " SET MachineId=?, HostName=?, DbInode=? WHERE Id=1",
                              {station.MachineId, station.HostName, inode}) &&
           connection.Execute(std::string("UPDATE ") + kMarks + " SET Identity=? WHERE Identity IS NULL AND Mark=?",
                              {identity, PathStationMark(station, connection.File())}) &&
           RecordMark(connection, StationMark(station, identity), identity);
}

// Whether mark is recorded, and for which identity ("" for none said).
bool FindMark(db::Connection& connection, const std::string& mark, bool& recorded, std::string& identity) {
    auto rs = connection.Query(std::string("SELECT Identity FROM ") + kMarks + " WHERE Mark=?", {mark});
    if (rs) recorded = !rs->Eof();
    if (rs && recorded) identity = rs->Field("Identity").Bytes();
    return rs.has_value();
}

// A new identity for station, whose mark is none recorded in the database (none of the stations'
// it came from); with pathMark, the path-based mark the oldest version gave is its own earlier one.
// taken tells a failure for want of a free mark from the database's.
bool NewIdentity(db::Connection& connection, const Station& station, const std::string& inode, bool pathMark,
                 bool& taken) {
    taken = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Recorded r;
        std::string owner;
        if (!connection.Execute(std::string("INSERT OR REPLACE INTO ") + kIdentity +
                                    " (Id, Identity, MachineId, HostName, DbInode) VALUES "
                                    "(1, lower(hex(randomblob(16))), ?, ?, ?)",
                                {station.MachineId, station.HostName, inode}) ||
            !Read(connection, r) || !r.identity ||
            !FindMark(connection, StationMark(station, *r.identity), taken, owner))
            return false;
        if (taken) continue;
        return (!pathMark || RecordMark(connection, PathStationMark(station, connection.File()), *r.identity)) &&
               RecordMark(connection, StationMark(station, *r.identity), *r.identity);
    }
    return false;
}

}  // namespace

std::vector<std::string> LayoutHiddenMarks(const StationMarks& marks, int32_t layoutId) {
    std::vector<std::string> all{LayoutHiddenMark(marks.Current, layoutId)};
    for (const std::string& station : marks.Earlier) all.push_back(LayoutHiddenMark(station, layoutId));
    all.push_back(LayoutHiddenMark({}, layoutId));
    return all;
}

bool LoadStationMarks(db::Connection& connection, StationMarks& marks, std::string& why, const Station& station) {
    Recorded r;
    if (!Read(connection, r)) {
        why = connection.LastError();
        return false;
    }
    if (!r.identityTable) {
        marks = {PathStationMark(station, connection.File()), {}};
        return true;
    }
    const std::string inode = InodeOf(connection.File());
    if (inode.empty()) {
        why = NotLookedAt(connection.File());
        return false;
    }
    if (!r.identity || !r.station || r.station->MachineId != station.MachineId || r.inode != inode) {
        why = "the database '" + connection.File() +
              "' is not this station's: the program has not started with it here since it was made, upgraded, "
              "copied or cloned";
        return false;
    }
    StationMarks read{StationMark(*r.station, *r.identity), {}};
    auto rs = connection.Query(std::string("SELECT Mark FROM ") + kMarks + " WHERE Identity=? ORDER BY rowid",
                               {*r.identity});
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
    const std::string inode = InodeOf(connection.File());
    if (inode.empty()) {
        why = NotLookedAt(connection.File());
        return false;
    }
    // Looked at first: nothing is written where the station and its mark are recorded.
    Recorded r;
    bool recorded = false;
    std::string owner;
    if (!Read(connection, r) ||
        (r.IsOf(station, inode) && r.marksIdentity &&
         !FindMark(connection, StationMark(station, *r.identity), recorded, owner))) {
        why = mdlMain::DbFailureText(connection);
        return false;
    }
    if (recorded && owner == *r.identity) return true;
    // Read again once the database is held: another start may have given the identity meanwhile.
    bool taken = false;
    db::Transaction t(connection);
    const bool ok = t.Ok() && Read(connection, r) && MakeTables(connection, r) &&
                    (r.IsOf(station, inode) ? RecordMark(connection, StationMark(station, *r.identity), *r.identity)
                     : r.identity && !r.stationColumns
                         ? Adopt(connection, station, inode, *r.identity)
                         : NewIdentity(connection, station, inode, !r.identityTable, taken)) &&
                    t.Commit();
    if (!ok)
        why = taken ? "no identity whose mark is free could be made for the database"
                    : mdlMain::DbFailureText(connection);
    return ok;
}
