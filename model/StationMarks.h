#pragma once
#include <string>
#include <vector>

#include "model/StationMark.h"
#include "platform/db/Connection.h"

// The marks a station gives the hidden names of its jobs for one database. The database holds its
// identity (table DatabaseIdentity: one row of random digits) with the station it was made for: the
// machine id, the host name and the database file's inode. A database found at another station when
// the program starts (copied, its station cloned or renamed) takes an identity of its own there, so
// that two stations never give one mark. Table StationMarks records every mark given for the
// database, each with the identity it was given for: marks of another identity are another
// station's and never looked under; the station's own earlier mark is the path-based one of the
// oldest version, recorded at its upgrade.
struct StationMarks {
    std::string Current;               // the mark this station's jobs give now
    std::vector<std::string> Earlier;  // this station's other recorded marks, oldest first
};

// The marks the hidden names of a layout's jobs were given at this station: its current mark's first,
// then its earlier marks', then the oldest form, the layout alone.
std::vector<std::string> LayoutHiddenMarks(const StationMarks& marks, int32_t layoutId);

namespace StationTables {

inline constexpr const char* kIdentity = "DatabaseIdentity";
inline constexpr const char* kMarks = "StationMarks";

// The statements that make the tables (inline: the installation helper links no model). The
// identity is made at the program's first start, with its station; a row without a station is a
// previous version's. A mark without an identity was recorded by that version.
inline std::string CreateIdentitySql() {
    return std::string("CREATE TABLE ") + kIdentity +
           " (\n  Id INTEGER PRIMARY KEY CHECK (Id = 1),\n  Identity TEXT NOT NULL,\n  MachineId TEXT,\n"
           "  HostName TEXT,\n  DbInode TEXT)";
}
inline std::string CreateMarksSql() {
    return std::string("CREATE TABLE ") + kMarks + " (\n  Mark TEXT PRIMARY KEY NOT NULL,\n  Identity TEXT)";
}

}  // namespace StationTables

// The marks for the jobs of the database open at connection, as the program recorded them for its
// identity and station: never from this machine's host name now, so that a job after the host name
// changed still gives the mark the program's start recorded. Only station's machine id is looked at:
// the database must be this station's (this machine, this file), else it was copied or cloned here
// and the program has not started with it since: false, and why says so (no mark of another station
// is ever taken as this one's). A database of the oldest version (no identity table) gives the
// path-based mark of its file as the current one, as that version did. Only reads. False with the
// database's reason in why when the tables cannot be read.
bool LoadStationMarks(db::Connection& connection, StationMarks& marks, std::string& why,
                      const Station& station = Station::ThisMachine());

// Records the station of the database at the program's start. A database that is this station's
// (machine id, host name and the file's inode as recorded) is only looked at: nothing is written
// where its mark is recorded. One found at another station, or without an identity, takes a new
// identity for station and records its mark. A previous version's identity (no station) adopts
// station, its mark unchanged; of the marks that version recorded, that mark and the path-based one
// of the file now are this station's, the others stay another station's. A database of the oldest
// version gets the tables and its identity, the path-based mark that version gave (at the file's
// path now) recorded as its own earlier mark. Each change is one transaction. False with the
// database's reason (another writer's lock) when the tables cannot be read or written, or the file
// cannot be looked at.
bool RecordStationMark(db::Connection& connection, std::string& why,
                       const Station& station = Station::ThisMachine());
