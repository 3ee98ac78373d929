// The station's mark for the hidden names of a database's jobs: told by the machine, its host name
// and the identity stored in the database, never by the database's path; the marks the database had
// before come back as earlier ones.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mdlMainDb.h"
#include "model/StationMarks.h"
#include "model/clsLayouts.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"
#include "tools/TestDatabase.h"

namespace fs = std::filesystem;

namespace {

const Station kLabA{"machine-1", "lab-a"};

std::unique_ptr<db::Connection> Open(const std::string& file) {
    auto c = std::make_unique<db::Connection>(db::ConnectionSettings{file, mdlMain::DatabasePassword()});
    return c->Open() ? std::move(c) : nullptr;
}

// The marks station gives the database at file; Current "<unread>" where they cannot be read.
StationMarks Marks(const std::string& file, const Station& station = kLabA) {
    StationMarks marks{"<unread>", {}};
    std::string why = "cannot open " + file;
    auto c = Open(file);
    if (!c || !LoadStationMarks(*c, marks, why, station)) ADD_FAILURE() << why;
    return marks;
}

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
    for (; rs && !rs->Eof(); rs->MoveNext()) values.push_back(rs->Field(rs->FieldName(0)).Bytes());
    return values;
}

// As a database of the version before the identity: without its tables.
bool MakeEarlier(const std::string& file) {
    auto c = Open(file);
    return c && c->Execute("DROP TABLE DatabaseIdentity") && c->Execute("DROP TABLE StationMarks");
}

// A data folder with a database made by the installation helper, in a folder of its own.
struct Data {
    testsupport::TempDir tmp;
    bool ok = testdb::RunInitDb(DataPath()).exitCode == 0;
    std::unique_ptr<testsupport::BindMount> mount;

    std::string DataPath() const { return tmp.file("a/Quorvel"); }
    std::string DbFile() const { return DataPath() + "/data/Quorvel.mdb"; }
    static std::string DbIn(const std::string& dataPath) { return dataPath + "/data/Quorvel.mdb"; }
};

}  // namespace

// The same database keeps its mark wherever it is reached from; a copy of it on a clone of the
// station (another host name), another machine, or a database made anew at the same path has
// another.
TEST(StationMarks, ADatabaseKeepsItsMarkWhereverItIsReachedAndNothingElseHasIt) {
    struct Case {
        const char* what;
        // The database's path after the change; "" where the machine allows no such change (why).
        std::function<std::string(Data&, std::string& why)> reach;
        Station station;
        bool same;
    };
    const Case cases[] = {
        {"its data folder moved",
         [](Data& d, std::string&) {
             fs::create_directories(d.tmp.file("moved"));
             fs::rename(d.DataPath(), d.tmp.file("moved/Quorvel"));
             return Data::DbIn(d.tmp.file("moved/Quorvel"));
         },
         kLabA, true},
        {"through a link to its data folder",
         [](Data& d, std::string&) {
             fs::create_directory_symlink(d.DataPath(), d.tmp.file("linked"));
             return Data::DbIn(d.tmp.file("linked"));
         },
         kLabA, true},
        {"through a link to the file",
         [](Data& d, std::string&) {
             fs::create_symlink(d.DbFile(), d.tmp.file("db-link"));
             return d.tmp.file("db-link");
         },
         kLabA, true},
        {"through a bind mount of the folder above",
         [](Data& d, std::string& why) {
             fs::create_directories(d.tmp.file("view"));
             d.mount = std::make_unique<testsupport::BindMount>(d.tmp.file("a"), d.tmp.file("view"));
             why = d.mount->Problem();
             return d.mount->Mounted() ? Data::DbIn(d.tmp.file("view/Quorvel")) : std::string();
         },
         kLabA, true},
        {"copied to a clone of the station with another host name",
         [](Data& d, std::string&) {
             fs::create_directories(d.tmp.file("b/Quorvel/data"));
             fs::copy_file(d.DbFile(), Data::DbIn(d.tmp.file("b/Quorvel")));
             return Data::DbIn(d.tmp.file("b/Quorvel"));
         },
         {"machine-1", "lab-b"}, false},
        {"on a clone at the same path with another host name", [](Data& d, std::string&) { return d.DbFile(); },
         {"machine-1", "lab-b"}, false},
        {"on another machine of the same host name", [](Data& d, std::string&) { return d.DbFile(); },
         {"machine-2", "lab-a"}, false},
        {"made anew at the same path",
         [](Data& d, std::string&) {
             fs::remove_all(d.DataPath());
             return testdb::RunInitDb(d.DataPath()).exitCode == 0 ? d.DbFile() : "<not made>";
         },
         kLabA, false},
    };
    std::string notMounted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data d;
        ASSERT_TRUE(d.ok);
        const std::string before = Marks(d.DbFile()).Current;
        ASSERT_EQ(before.size(), 8u) << before;
        std::string why;
        const std::string file = c.reach(d, why);
        if (file.empty()) {
            notMounted = why;
            continue;
        }
        const std::string after = Marks(file, c.station).Current;
        ASSERT_EQ(after.size(), 8u) << after;
        EXPECT_EQ(after == before, c.same) << before << " " << after;
    }
    if (!notMounted.empty()) {
        if (testsupport::InCi()) FAIL() << notMounted;
        GTEST_SKIP() << "the bind mount was not tried: " << notMounted;
    }
}

// A database of the version before the identity gives the mark that version gave (its path as the
// file system resolves it) and no earlier marks, until the program records its mark: then it has an
// identity, and the path-based mark comes back as an earlier one, wherever the database is moved.
TEST(StationMarks, TheUpgradeRecordsTheMarkTheEarlierVersionGave) {
    Data d;
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(MakeEarlier(d.DbFile()));
    const std::string pathMark = PathStationMark(kLabA, d.DbFile());
    const StationMarks before = Marks(d.DbFile());
    EXPECT_EQ(before.Current, pathMark);
    EXPECT_TRUE(before.Earlier.empty());

    fs::create_directory_symlink(d.DataPath(), d.tmp.file("linked"));
    ASSERT_TRUE(Record(Data::DbIn(d.tmp.file("linked"))));
    const std::vector<std::string> identity = Column(d.DbFile(), "SELECT Identity FROM DatabaseIdentity");
    ASSERT_EQ(identity.size(), 1u);
    EXPECT_EQ(identity[0].size(), 32u);
    EXPECT_EQ(identity[0].find_first_not_of("0123456789abcdef"), std::string::npos) << identity[0];
    const StationMarks after = Marks(d.DbFile());
    EXPECT_EQ(after.Current, StationMark(kLabA, identity[0]));
    EXPECT_EQ(after.Earlier, std::vector<std::string>{pathMark});

    fs::create_directories(d.tmp.file("moved"));
    fs::rename(d.DataPath(), d.tmp.file("moved/Quorvel"));
    const StationMarks moved = Marks(Data::DbIn(d.tmp.file("moved/Quorvel")));
    EXPECT_EQ(moved.Current, after.Current);
    EXPECT_EQ(moved.Earlier, after.Earlier);
}

// The marks recorded under earlier host names (the station renamed) come back as earlier marks,
// oldest first; a mark is recorded once, and a row that holds no mark names nothing.
TEST(StationMarks, MarksRecordedUnderEarlierHostNamesComeBackAsEarlier) {
    Data d;
    ASSERT_TRUE(d.ok);
    const Station labB{"machine-1", "lab-b"}, labC{"machine-1", "lab-c"};
    EXPECT_TRUE(Marks(d.DbFile()).Earlier.empty());
    for (const Station& s : {kLabA, labB, labB, labC, kLabA}) ASSERT_TRUE(Record(d.DbFile(), s));
    auto c = Open(d.DbFile());
    ASSERT_TRUE(c && c->Execute("INSERT INTO StationMarks (Mark) VALUES ('../x'), ('')"));
    const std::string a = Marks(d.DbFile(), kLabA).Current, b = Marks(d.DbFile(), labB).Current,
                      cMark = Marks(d.DbFile(), labC).Current;
    EXPECT_EQ(Column(d.DbFile(), "SELECT Mark FROM StationMarks ORDER BY rowid"),
              (std::vector<std::string>{a, b, cMark, "../x", ""}));
    EXPECT_EQ(Marks(d.DbFile(), labC).Earlier, (std::vector<std::string>{a, b}));
    EXPECT_EQ(Marks(d.DbFile(), kLabA).Earlier, (std::vector<std::string>{b, cMark}));
    // A host name never recorded reads all of them as earlier.
    EXPECT_EQ(Marks(d.DbFile(), {"machine-1", "lab-d"}).Earlier, (std::vector<std::string>{a, b, cMark}));
}

// The program records its mark when it loads the layouts, looking first: while another program
// holds the database, a mark recorded already lets the load go on, and an identity or a mark that
// must be written refuses it in the database's words, writing nothing, as the other upgrades do.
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

    ASSERT_TRUE(MakeEarlier(file));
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
