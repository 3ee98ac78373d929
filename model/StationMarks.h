#pragma once
#include <string>
#include <vector>

#include "model/StationMark.h"
#include "platform/db/Connection.h"

// The marks a station gives the hidden names of its jobs for one database. The database holds its
// identity (table DatabaseIdentity: one row of random digits, made with the database) and every
// mark the program computed for it (table StationMarks), so that what jobs left under a mark the
// database had before (under another host name, or the path-based mark of earlier versions) is
// still found once its mark changes.
struct StationMarks {
    std::string Current;               // the mark this station's jobs give now
    std::vector<std::string> Earlier;  // the other recorded marks, oldest first
};

namespace StationTables {

inline constexpr const char* kIdentity = "DatabaseIdentity";
inline constexpr const char* kMarks = "StationMarks";

// The statements that make the tables (inline: the installation helper links no model).
inline std::string CreateIdentitySql() {
    return std::string("CREATE TABLE ") + kIdentity +
           " (\n  Id INTEGER PRIMARY KEY CHECK (Id = 1),\n  Identity TEXT NOT NULL)";
}
inline std::string CreateMarksSql() {
    return std::string("CREATE TABLE ") + kMarks + " (\n  Mark TEXT PRIMARY KEY NOT NULL)";
}
// Gives a database without one its identity: 32 lower-case hex digits from SQLite's random source.
inline std::string MakeIdentitySql() {
    return std::string("INSERT OR IGNORE INTO ") + kIdentity + " (Id, Identity) VALUES (1, lower(hex(randomblob(16))))";
}

}  // namespace StationTables

// The marks for the jobs of the database open at connection, as station gives them: the mark of
// the database's identity and the other marks recorded for it. A database of an earlier version
// (no identity yet) gives the path-based mark of its file as the current one and no earlier ones,
// as that version did. Only reads. False with the database's reason in why when the tables cannot
// be read.
bool LoadStationMarks(db::Connection& connection, StationMarks& marks, std::string& why,
                      const Station& station = Station::ThisMachine());

// Records the mark station gives the database, at the program's start. A database of an earlier
// version first gets its identity, and the path-based mark that version gave (at the file's path
// now) is recorded with the new one, in one transaction. Looked at first: nothing is written where
// the identity and the mark are there. False with the database's reason (another writer's lock)
// when they cannot be read or written.
bool RecordStationMark(db::Connection& connection, std::string& why,
                       const Station& station = Station::ThisMachine());
