// The station's mark for the hidden names of a database's jobs: the database's identity belongs to
// the station it was made for (the machine id, the host name, the database file's inode), never to
// its path; a database found at another station takes an identity of its own there, and the marks
// that came with it are never that station's own. The worker gives the mark recorded, never one of
// the host name it finds.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/mdlMainDb.h"
#include "model/StationMarks.h"
#include "model/clsLayouts.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"
#include "tools/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

const Station kLabA{"machine-1", "lab-a"}, kLabB{"machine-1", "lab-b"};

std::unique_ptr<db::Connection> Open(const std::string& file) {
    auto c = std::make_unique<db::Connection>(db::ConnectionSettings{file, mdlMain::DatabasePassword()});
    return c->Open() ? std::move(c) : nullptr;
}

// The marks a worker at station gives the database at file; false with why where it refuses them.
bool Load(const std::string& file, const Station& station, StationMarks& marks, std::string& why) {
    why = "cannot open " + file;
    auto c = Open(file);
    return c && LoadStationMarks(*c, marks, why, station);
}

// The same where the worker must give them; Current "<unread>" where it does not.
StationMarks Marks(const std::string& file, const Station& station = kLabA) {
    StationMarks marks{"<unread>", {}};
    std::string why;
    if (!Load(file, station, marks, why)) ADD_FAILURE() << why;
    return marks;
}

// The program's start at station with the database at file.
bool Record(const std::string& file, const Station& station = kLabA) {
    std::string why = "cannot open " + file;
    auto c = Open(file);
    const bool ok = c && RecordStationMark(*c, why, station);
    EXPECT_TRUE(ok) << why;
    return ok;
}

// One column of every row of the table, in the order of its rows.
std::vector<std::string> Column(const std::string& file, const std::string& sql) {
    std::vector<std::string> values;
    auto c = Open(file);
    auto rs = c ? c->Query(sql) : std::nullopt;
    for (; rs && !rs->Eof(); rs->MoveNext())
        values.push_back(rs->Field(rs->FieldName(0)).IsNull() ? "<null>" : rs->Field(rs->FieldName(0)).Bytes());
    return values;
}

std::string Inode(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? std::to_string(st.st_ino) : "<none>";
}

bool DropStationTables(db::Connection& c) {
    return c.Execute("DROP TABLE DatabaseIdentity") && c.Execute("DROP TABLE StationMarks");
}

// As a database of the oldest version: without the identity's tables.
bool MakeOldest(const std::string& file) {
    auto c = Open(file);
    return c && DropStationTables(*c);
}

// As a database of the previous version: its identity without a station, and the marks that version
// recorded, without saying whose.
bool MakePrevious(const std::string& file, const std::string& identity, const std::vector<std::string>& marks) {
    auto c = Open(file);
    bool ok = c && DropStationTables(*c) &&
              c->Execute("CREATE TABLE DatabaseIdentity (Id INTEGER PRIMARY KEY CHECK (Id = 1), Identity TEXT NOT NULL)") &&
              c->Execute("CREATE TABLE StationMarks (Mark TEXT PRIMARY KEY NOT NULL)") &&
              c->Execute("INSERT INTO DatabaseIdentity (Id, Identity) VALUES (1, ?)", {identity});
    for (const std::string& mark : marks) ok = ok && c->Execute("INSERT INTO StationMarks (Mark) VALUES (?)", {mark});
    EXPECT_TRUE(ok) << (c ? c->LastError() : "cannot open " + file);
    return ok;
}

// A data folder with a database made by the installation helper, in a folder of its own.
struct Data {
    testsupport::TempDir tmp;
    bool ok = testdb::RunInitDb(DataPath()).exitCode == 0;
    std::unique_ptr<testsupport::BindMount> mount;

    std::string DataPath() const { return tmp.file("a/Quorvel"); }
    std::string DbFile() const { return DataPath() + "/data/Quorvel.mdb"; }
    static std::string DbIn(const std::string& dataPath) { return dataPath + "/data/Quorvel.mdb"; }
    // A copy of the data folder at dataPath, as another station's.
    std::string CopyTo(const std::string& dataPath) const {
        fs::create_directories(fs::path(dataPath).parent_path());
        fs::copy(DataPath(), dataPath, fs::copy_options::recursive);
        return DbIn(dataPath);
    }
};

// How the database is reached after the change; the station whose program starts with it there.
struct Reach {
    const char* name;
    const char* what;
    std::function<std::string(Data&)> reach;  // the database's path after the change
    Station station;
    bool same;          // the same station: the mark and the earlier ones kept
    bool workerBefore;  // before the program starts there, a worker gives the recorded mark (else refuses)
};

const Reach kReaches[] = {
    {"Moved", "its data folder moved within its file system",
     [](Data& d) {
         fs::create_directories(d.tmp.file("moved"));
         fs::rename(d.DataPath(), d.tmp.file("moved/Quorvel"));
         return Data::DbIn(d.tmp.file("moved/Quorvel"));
     },
     kLabA, true, true},
    {"LinkToFolder", "through a link to its data folder",
     [](Data& d) {
         fs::create_directory_symlink(d.DataPath(), d.tmp.file("linked"));
         return Data::DbIn(d.tmp.file("linked"));
     },
     kLabA, true, true},
    {"LinkToFile", "through a link to the file",
     [](Data& d) {
         fs::create_symlink(d.DbFile(), d.tmp.file("db-link"));
         return d.tmp.file("db-link");
     },
     kLabA, true, true},
    {"BindMount", "through a bind mount of the folder above",
     [](Data& d) {
         fs::create_directories(d.tmp.file("view"));
         d.mount = std::make_unique<testsupport::BindMount>(d.tmp.file("a"), d.tmp.file("view"));
         return Data::DbIn(d.tmp.file("view/Quorvel"));
     },
     kLabA, true, true},
    {"CopyAtTheSamePath", "copied over itself: the same path and host name, another file",
     [](Data& d) {
         d.CopyTo(d.tmp.file("copy/Quorvel"));
         fs::rename(Data::DbIn(d.tmp.file("copy/Quorvel")), d.DbFile());
         return d.DbFile();
     },
     kLabA, false, false},
    {"CopyBeside", "copied beside it, the same host name",
     [](Data& d) { return d.CopyTo(d.tmp.file("b/Quorvel")); }, kLabA, false, false},
    {"CopyOnAClone", "copied to a clone of the station with another host name",
     [](Data& d) { return d.CopyTo(d.tmp.file("b/Quorvel")); }, kLabB, false, false},
    // The worker cannot tell this from the host name changed while the program runs, which keeps
    // the mark the program's start recorded; only the next start takes it for another station.
    {"HostNameChanged", "the host name changed (while the program runs, or on a clone of the disk)",
     [](Data& d) { return d.DbFile(); }, kLabB, false, true},
    {"AnotherMachine", "on another machine of the same host name", [](Data& d) { return d.DbFile(); },
     {"machine-2", "lab-a"}, false, false},
    {"MadeAnew", "made anew at the same path",
     [](Data& d) {
         fs::remove_all(d.DataPath());
         return testdb::RunInitDb(d.DataPath()).exitCode == 0 ? d.DbFile() : "<not made>";
     },
     kLabA, false, false},
};

void PrintTo(const Reach& r, std::ostream* os) { *os << r.what; }

class StationMarksReached : public ::testing::TestWithParam<Reach> {};

}  // namespace

// A database upgraded from the oldest version at lab-a (so that it has an earlier own mark, the
// path-based one), then reached otherwise: the same file at the same station keeps its mark and its
// earlier ones; anything else is another station, whose first start gives it a mark of its own and
// none of the marks that came with it as earlier ones. Before that start, a worker refuses a
// database that is not this station's file.
TEST_P(StationMarksReached, OnlyTheSameFileAtTheSameStationKeepsTheMark) {
    const Reach& c = GetParam();
    SCOPED_TRACE(c.what);
    Data d;
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(MakeOldest(d.DbFile()));
    const std::string pathMark = PathStationMark(kLabA, d.DbFile());
    ASSERT_TRUE(Record(d.DbFile()));
    const StationMarks before = Marks(d.DbFile());
    ASSERT_EQ(before.Current.size(), 8u) << before.Current;
    ASSERT_EQ(before.Earlier, std::vector<std::string>{pathMark});

    const std::string file = c.reach(d);
    if (d.mount) REQUIRE_MOUNT(*d.mount);

    StationMarks worker;
    std::string why;
    ASSERT_EQ(Load(file, c.station, worker, why), c.workerBefore) << why;
    if (c.workerBefore) {
        EXPECT_EQ(worker.Current, before.Current);
        EXPECT_EQ(worker.Earlier, before.Earlier);
    } else {
        EXPECT_NE(why.find("is not this station's: the program has not started with it here"), std::string::npos)
            << why;
    }

    ASSERT_TRUE(Record(file, c.station));
    const StationMarks after = Marks(file, c.station);
    ASSERT_EQ(after.Current.size(), 8u) << after.Current;
    EXPECT_EQ(after.Current == before.Current, c.same) << before.Current << " " << after.Current;
    EXPECT_EQ(after.Earlier, c.same ? before.Earlier : std::vector<std::string>{});
    EXPECT_EQ(Column(file, "SELECT MachineId || ' ' || HostName || ' ' || DbInode FROM DatabaseIdentity"),
              std::vector<std::string>{c.station.MachineId + " " + c.station.HostName + " " + Inode(file)});
    // The next start there is the same station's.
    ASSERT_TRUE(Record(file, c.station));
    EXPECT_EQ(Marks(file, c.station).Current, after.Current);
}

INSTANTIATE_TEST_SUITE_P(Reached, StationMarksReached, ::testing::ValuesIn(kReaches),
                         [](const ::testing::TestParamInfo<Reach>& info) { return std::string(info.param.name); });

// A database of an earlier version, started by this one. The oldest (no identity) gives the mark
// that version gave (its path as the file system resolves it) until the program starts: then it has
// an identity with its station, and the path-based mark is its own earlier one, wherever the
// database is moved. The previous version's (an identity without a station, marks recorded without
// saying whose) adopts the station that starts it, its mark unchanged; of the marks recorded, only
// the path-based one of the file is its own earlier one: the mark it had under another host name (a
// clone's, or the station's before it was renamed) stays another station's. Until the program
// starts, a worker refuses the previous version's database.
TEST(StationMarks, AnEarlierVersionsDatabaseKeepsItsStationsMarksAndNoOthers) {
    const std::string identity(32, 'a');
    struct Case {
        const char* what;
        bool oldest;
        Station station;  // whose program starts with it
        Station other;    // the other host name whose mark the previous version recorded
    };
    for (const Case& c : {Case{"the oldest version's", true, kLabA, kLabB},
                          Case{"the previous version's", false, kLabA, kLabB},
                          Case{"the previous version's, on a clone at the same path", false, kLabB, kLabA}}) {
        SCOPED_TRACE(c.what);
        Data d;
        ASSERT_TRUE(d.ok);
        const std::string pathMark = PathStationMark(c.station, d.DbFile()), other = StationMark(c.other, identity);
        // The previous version's, upgraded from the oldest, run under both host names.
        ASSERT_TRUE(c.oldest ? MakeOldest(d.DbFile())
                             : MakePrevious(d.DbFile(), identity, {pathMark, other, StationMark(c.station, identity)}));
        StationMarks worker;
        std::string why;
        ASSERT_EQ(Load(d.DbFile(), c.station, worker, why), c.oldest) << why;
        if (c.oldest) {
            EXPECT_EQ(worker.Current, pathMark);
        }

        fs::create_directory_symlink(d.DataPath(), d.tmp.file("linked"));
        ASSERT_TRUE(Record(Data::DbIn(d.tmp.file("linked")), c.station));
        const std::vector<std::string> recorded = Column(d.DbFile(), "SELECT Identity FROM DatabaseIdentity");
        ASSERT_EQ(recorded.size(), 1u);
        if (c.oldest) {
            EXPECT_EQ(recorded[0].size(), 32u);
            EXPECT_EQ(recorded[0].find_first_not_of("0123456789abcdef"), std::string::npos) << recorded[0];
        } else {
            EXPECT_EQ(recorded[0], identity);
        }
        const StationMarks after = Marks(d.DbFile(), c.station);
        EXPECT_EQ(after.Current, StationMark(c.station, recorded[0]));
        EXPECT_EQ(after.Earlier, std::vector<std::string>{pathMark});
        EXPECT_EQ(Column(d.DbFile(), "SELECT MachineId || ' ' || HostName || ' ' || DbInode FROM DatabaseIdentity"),
                  std::vector<std::string>{c.station.MachineId + " " + c.station.HostName + " " + Inode(d.DbFile())});
        if (!c.oldest) {
            EXPECT_EQ(Column(d.DbFile(), "SELECT Identity FROM StationMarks WHERE Mark='" + other + "'"),
                      std::vector<std::string>{"<null>"});
        }

        fs::create_directories(d.tmp.file("moved"));
        fs::rename(d.DataPath(), d.tmp.file("moved/Quorvel"));
        const std::string moved = Data::DbIn(d.tmp.file("moved/Quorvel"));
        ASSERT_TRUE(Record(moved, c.station));
        const StationMarks movedMarks = Marks(moved, c.station);
        EXPECT_EQ(movedMarks.Current, after.Current);
        EXPECT_EQ(movedMarks.Earlier, after.Earlier);
    }
}

// Each start at another station takes a new identity: the marks given before stay recorded, each
// with the identity it was given for, and are never earlier ones, not even those of a station the
// database comes back to; a row that holds no mark names nothing.
TEST(StationMarks, MarksOfOtherIdentitiesStayRecordedAndAreNeverEarlier) {
    Data d;
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(Column(d.DbFile(), "SELECT Identity FROM DatabaseIdentity").empty());
    std::vector<std::string> marks, identities;
    for (const Station& s : {kLabA, kLabB, kLabA}) {
        ASSERT_TRUE(Record(d.DbFile(), s));
        marks.push_back(Marks(d.DbFile(), s).Current);
        identities.push_back(Column(d.DbFile(), "SELECT Identity FROM DatabaseIdentity").at(0));
    }
    EXPECT_NE(marks[0], marks[1]);
    EXPECT_NE(marks[0], marks[2]);
    EXPECT_NE(identities[0], identities[2]);
    auto c = Open(d.DbFile());
    ASSERT_TRUE(c && c->Execute("INSERT INTO StationMarks (Mark, Identity) VALUES ('../x', ?), ('', ?)",
                                {identities[2], identities[2]}));
    EXPECT_EQ(Column(d.DbFile(), "SELECT Mark FROM StationMarks ORDER BY rowid"),
              (std::vector<std::string>{marks[0], marks[1], marks[2], "../x", ""}));
    EXPECT_EQ(Column(d.DbFile(), "SELECT Identity FROM StationMarks ORDER BY rowid LIMIT 3"), identities);
    EXPECT_TRUE(Marks(d.DbFile()).Earlier.empty());
}

// The program records its station when it loads the layouts, looking first: while another program
// holds the database, a station recorded already lets the load go on, and an identity that must be
// written refuses it in the database's words, writing nothing, as the other upgrades do.
TEST(StationMarks, TheProgramsLoadRecordsItsMarkAndADatabaseHeldRefusesOnlyAWrite) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    const std::string file = data.DbFile();
    {
        clsLayouts layouts;
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
    }
    const std::string mark = Marks(file, Station::ThisMachine()).Current;
    EXPECT_EQ(Column(file, "SELECT Mark FROM StationMarks"), std::vector<std::string>{mark});

    auto other = data.Open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Execute("BEGIN IMMEDIATE")) << other->LastError();
    {
        clsLayouts held;
        EXPECT_TRUE(held.Config()) << held.ErrInfo();
    }
    ASSERT_TRUE(other->Execute("COMMIT"));

    ASSERT_TRUE(MakeOldest(file));
    ASSERT_TRUE(other->Execute("BEGIN IMMEDIATE")) << other->LastError();
    {
        clsLayouts held;
        EXPECT_FALSE(held.Config());
        EXPECT_TRUE(held.DbInUse());
        EXPECT_NE(held.ErrInfo().find("database is locked"), std::string::npos) << held.ErrInfo();
    }
    ASSERT_TRUE(other->Execute("COMMIT"));
    EXPECT_EQ(Marks(file, Station::ThisMachine()).Current, PathStationMark(Station::ThisMachine(), file));

    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    const StationMarks upgraded = Marks(file, Station::ThisMachine());
    EXPECT_NE(upgraded.Current, mark);  // a new identity
    EXPECT_EQ(upgraded.Earlier, std::vector<std::string>{PathStationMark(Station::ThisMachine(), file)});
}
