/*
 * Tests the installation helper that makes the keyed database, each by running it as a child
 * process and then looking at what it left behind. Results are checked through the sqlcipher
 * shell, through a db::Connection, or by comparing file state and the helper's stdout, stderr and
 * exit code. The place test takes every case from DatabasePlaceCases twice, with and without
 * --if-missing, and compares PlacePicture before and after the run to show the helper touched
 * nothing. DbFile, KeyScript and Columns turn a data folder, a password or a table into the path,
 * shell script or column list the checks compare. Tests share no state, since each builds its own
 * TempDir.
 */
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mdlMainDb.h"
#include "platform/db/Connection.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"
#include "tools/DatabasePlaces.h"
#include "tools/TestDatabase.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The helper's key when no Database.ini sets one; every test that leaves the setting alone opens
// the made database with it.
constexpr const char* kDefaultPassword = "mqzr7#blavonk";

// The helper puts the database in a "data" subfolder of the data folder, so any folder given by
// --data-dir maps to one fixed file inside it.
std::string DbFile(const std::string& dataDir) { return dataDir + "/data/Quorvel.mdb"; }

std::string KeyScript(const std::string& password, const std::string& sql) {
    return "PRAGMA key='" + password + "';\n" + sql + "\n";
}

// The table's columns as "name type default", in table order.
std::vector<std::string> Columns(db::Connection& c, const std::string& table) {
    // Each entry is name, type, then the default only if one is set, then "key" for a primary key.
    // For example, a TEXT column Name with default '' gives "Name TEXT ''", and a keyed column
    // with no default gives "DeviceId INTEGER key".
    std::vector<std::string> columns;
    auto rs = c.Query("PRAGMA table_info(" + table + ")");  // SQLite 3.15 has no pragma functions
    // A failed query gives an empty list, so the comparison in the caller fails instead of
    // dereferencing nothing.
    if (!rs) return columns;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::string column = rs->Field("name").Bytes() + " " + rs->Field("type").Bytes();
        if (!rs->Field("dflt_value").IsNull()) column += " " + rs->Field("dflt_value").Bytes();
        if (rs->Field("pk").Int() != 0) column += " key";
        columns.push_back(column);
    }
    return columns;
}

}  // namespace

TEST(InitDb, CreatesAKeyedDatabaseOnlyTheRightPasswordOpens) {
    TempDir tmp;
    // The folder and its parents do not exist, so the helper must create the whole chain.
    const std::string data = tmp.file("share/Quorvel");  // nothing of it exists yet
    auto run = testdb::RunInitDb(data);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::is_regular_file(DbFile(data)));

    struct stat st {};
    ASSERT_EQ(::stat(DbFile(data).c_str(), &st), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the database itself is left behind: no temporary or journal files.
    EXPECT_EQ(std::distance(fs::directory_iterator(data + "/data"), fs::directory_iterator()), 1);

    // Lists user tables in sorted order, leaving out SQLite's own tables such as the sequence
    // table that AUTOINCREMENT creates.
    auto good = testdb::RunSqlcipher(DbFile(data), KeyScript(kDefaultPassword,
                                     "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                     "WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name);"));
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out, "CopyCountChanges,DatabaseIdentity,Devices,LayoutDetails,Layouts,StationMarks\n");

    // A password that differs only in one letter's case must not open the file, nor may a script
    // with no key at all.
    auto wrong = testdb::RunSqlcipher(DbFile(data), KeyScript("mqzr7#blavonK", "SELECT count(*) FROM sqlite_master;"));
    EXPECT_NE(wrong.err.find("not a database"), std::string::npos) << wrong.out << wrong.err;
    auto none = testdb::RunSqlcipher(DbFile(data), "SELECT count(*) FROM sqlite_master;\n");
    EXPECT_NE(none.err.find("not a database"), std::string::npos) << none.out << none.err;
}

// Where something stands at the database's path the helper makes nothing and changes nothing
// there, nor makes what a link there points to. Whatever the program cannot use it tells in the
// program's words, with 1, also when only a missing database was to be made (the launcher runs it
// so before every start); a database the program opens it leaves without a word then.
TEST(InitDb, TellsWhatStandsAtTheDatabasePathAsTheProgramDoes) {
    for (const auto& c : testdb::DatabasePlaceCases()) {
        for (const bool ifMissing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ifMissing ? ", --if-missing" : ""));
            TempDir tmp;
            const std::string file = DbFile(tmp.str());
            fs::create_directories(tmp.file("data"));
            // Each maker returns "?" when it could not build its case, which stops the test before
            // the helper runs.
            const std::string target = c.make(file);
            ASSERT_NE(target, "?");
            // Taken as root before the run, so the second picture can only differ if the helper
            // made, changed or removed something.
            const std::string before = testdb::PlacePicture(file);
            std::vector<std::string> args{"--data-dir", tmp.str()};
            if (ifMissing) args.push_back("--if-missing");
            testdb::ProcessResult run;
            {
                // The unprivileged user runs a copy in the data's tree, which it reaches wherever
                // the build lies (a clone in root's own home, say).
                std::string program = testdb::ProgramFolder();
                // A barred case runs as an unprivileged user, who needs a copy of the helper and
                // its language file inside the temporary tree.
                if (c.barred) {
                    program = tmp.file("program");
                    fs::create_directories(program);
                    for (const char* name : {"quorvel-initdb", "Language.ini"})
                        if (fs::exists(testdb::ProgramFolder() + "/" + name))
                            fs::copy_file(testdb::ProgramFolder() + "/" + name, program + "/" + name);
                }
                // Emplaced only for barred cases; it goes out of scope at the end of the block,
                // before the second picture is taken.
                std::optional<testsupport::NoReadOverride> barred;
                if (c.barred) barred.emplace(tmp.str());
                run = testdb::RunProgram(program + "/quorvel-initdb", args);
            }
            // Here the helper is meant to make the database, so the picture must change; the check
            // is instead that the made database opens with the default key.
            if (std::string(c.what) == "nothing") {
                EXPECT_EQ(run.exitCode, 0) << run.err;
                db::Connection made({file, kDefaultPassword});
                EXPECT_TRUE(made.Open()) << made.LastError();
                continue;
            }
            EXPECT_EQ(testdb::PlacePicture(file), before);
            EXPECT_EQ(run.out, "");
            // An empty message marks a database the program opens: without --if-missing the helper
            // refuses with exit 1 and a note, and with --if-missing it exits 0 and says nothing.
            if (!*c.says) {
                EXPECT_EQ(run.exitCode, ifMissing ? 0 : 1);
                EXPECT_EQ(run.err, ifMissing ? "" : "quorvel-initdb: " + file + " already exists; it was left untouched.\n");
                continue;
            }
            EXPECT_EQ(run.exitCode, 1);
            // $H is given as empty because only the "nothing" case uses it, and that case returned
            // above.
            EXPECT_EQ(run.err, "quorvel-initdb: " + testdb::Says(c, file, target, "") + "\n");
        }
    }
}

// Without a language file beside it, the helper says the same in the program's English.
TEST(InitDb, SpeaksTheProgramsEnglishWithoutALanguageFile) {
    TempDir program, data;
    // Only the helper is copied, with no language file beside it, so it must fall back to its
    // built-in English.
    fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
    fs::create_directories(data.file("data"));
    ASSERT_TRUE(testsupport::WriteFile(DbFile(data.str()), ""));
    // --if-missing does not soften the error: an empty file still gives exit 1.
    auto run = testdb::RunProgram(program.file("quorvel-initdb"), {"--data-dir", data.str(), "--if-missing"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "quorvel-initdb: The database file is empty and holds no database: " + DbFile(data.str()) +
                           "\nMove it away, then start the program again from its desktop entry (or with quorvel-start), "
                           "which makes a new, empty database where nothing stands at that path.\n");
}

TEST(InitDb, IfMissingMakesTheDatabaseWhereNoneIs) {
    TempDir tmp;
    const std::string data = tmp.file("share/Quorvel");
    // The flag comes before --data-dir here, showing that argument order does not matter.
    auto run = testdb::RunProgram(testdb::ProgramFolder() + "/quorvel-initdb", {"--if-missing", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    db::Connection c({DbFile(data), kDefaultPassword});
    EXPECT_TRUE(c.Open()) << c.LastError();
}

// Without --data-dir it makes the database where the program looks for it.
TEST(InitDb, WithoutAFolderUsesTheProgramsDataFolder) {
    TempDir tmp;
    {
        // The variable stays set only within this block, so that the helper and
        // mdlMain::DatabaseFile both see it; the file is checked after the block has restored the
        // environment.
        testsupport::ScopedEnv home("XDG_DATA_HOME", tmp.str());
        auto run = testdb::RunProgram(testdb::ProgramFolder() + "/quorvel-initdb", {});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(mdlMain::DatabaseFile(), DbFile(tmp.file("Quorvel")));
    }
    EXPECT_TRUE(fs::is_regular_file(DbFile(tmp.file("Quorvel"))));
}

TEST(InitDb, RejectsUnknownArgumentsWithoutWritingAnything) {
    TempDir tmp;
    // A flag missing its value, an empty value, an unknown flag, and a stray extra argument must
    // each give exit 2 and a usage text.
    for (std::vector<std::string> args : {std::vector<std::string>{"--data-dir"}, {"--data-dir", ""},
                                          {"--bogus"}, {"--data-dir", tmp.str(), "extra"}}) {
        auto run = testdb::RunProgram(testdb::ProgramFolder() + "/quorvel-initdb", args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage"), std::string::npos);
    }
    // Nothing was created under the folder, not even on the run that named it validly but had an
    // extra argument.
    EXPECT_FALSE(fs::exists(tmp.file("data")));
}

TEST(InitDb, TablesHaveTheRecordsColumnsTypesAndDefaults) {
    TempDir tmp;
    ASSERT_EQ(testdb::RunInitDb(tmp.str()).exitCode, 0);
    db::Connection c({DbFile(tmp.str()), kDefaultPassword});
    ASSERT_TRUE(c.Open()) << c.LastError();

    const std::vector<std::string> devices = {
        "DeviceId INTEGER key", "Bh SMALLINT 0", "Name TEXT ''", "Dpi SMALLINT 0", "InchWidth REAL 0",
        "InchHeight REAL 0", "WidthAutoCut SMALLINT 0", "HeightAutoCut SMALLINT 0", "r SMALLINT 0", "G SMALLINT 0",
        "B SMALLINT 0", "sR SMALLINT 0", "sG SMALLINT 0", "sB SMALLINT 0", "hR SMALLINT 0", "hG SMALLINT 0",
        "hB SMALLINT 0", "Brightness SMALLINT 0", "Contrast SMALLINT 0", "Saturation SMALLINT 0", "InPath TEXT ''",
        "OutPath TEXT ''", "NewLayoutName TEXT ''", "Icc TEXT ''", "PicDefaultIcc TEXT ''", "Center SMALLINT 0",
        "Rotate180 SMALLINT 0", "Printer TEXT ''", "PrinteMargin REAL 0", "PrinteWidthRevise SMALLINT 0",
        "PrinteHeightRevise SMALLINT 0"};
    const std::vector<std::string> layouts = {
        "LayoutId INTEGER key", "Name TEXT ''", "BuildDateTime TEXT ''", "LayoutPixelWidth INTEGER 0",
        "LayoutPixelHeight INTEGER 0", "ZoomRate REAL 0", "DeviceId INTEGER 0", "DeviceDpi SMALLINT 0",
        "DeviceInchWidth REAL 0", "DeviceInchHeight REAL 0", "WidthAutoCut SMALLINT 0", "HeightAutoCut SMALLINT 0",
        "PicNum SMALLINT 0", "PicInchArea REAL 0", "PicInchAreaN REAL 0", "LayoutInchArea REAL 0", "InPath TEXT ''",
        "OutPath TEXT ''", "FinallyPicPathFileName TEXT ''", "State TEXT ''", "OutputMayExist SMALLINT 0",
        "SheetFileId TEXT ''", "JobNotice TEXT ''"};
    const std::vector<std::string> details = {
        "LayoutDetailId INTEGER key", "LayoutId INTEGER 0", "OPicPathFileName TEXT ''", "OPicPixelWidth INTEGER 0",
        "OPicPixelHeight INTEGER 0", "PicPathFileName TEXT ''", "PicPixelLeft INTEGER 0", "PicPixelTop INTEGER 0",
        "PicPixelWidth INTEGER 0", "PicPixelHeight INTEGER 0", "Rotation SMALLINT 0", "NotesLocation SMALLINT 0",
        "NotesWidth INTEGER 0", "TypesettingFlag SMALLINT 0"};
    EXPECT_EQ(Columns(c, "Devices"), devices);
    EXPECT_EQ(Columns(c, "Layouts"), layouts);
    EXPECT_EQ(Columns(c, "LayoutDetails"), details);
    EXPECT_EQ(Columns(c, "CopyCountChanges"),
              (std::vector<std::string>{"ChangeId INTEGER key", "Folder TEXT", "Changes TEXT"}));
    EXPECT_EQ(Columns(c, "DatabaseIdentity"), (std::vector<std::string>{"Id INTEGER key", "Identity TEXT", "MachineId TEXT",
                                                                         "HostName TEXT", "DbInode TEXT"}));
    EXPECT_EQ(Columns(c, "StationMarks"), (std::vector<std::string>{"Mark TEXT key", "Identity TEXT"}));

    // WAL mode; the earlier check that only the database file remains shows the helper closes it
    // so that no -wal or -shm file is left.
    auto mode = c.Query("PRAGMA journal_mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Field("journal_mode").Bytes(), "wal");
}

// The helper makes no identity: the program's first start at a station makes it, with that station,
// so that a database copied before it ever started is no other station's. No mark is recorded, and
// a database has one identity at most.
TEST(InitDb, MakesTheStationsTablesEmpty) {
    TempDir tmp;
    ASSERT_EQ(testdb::RunInitDb(tmp.str()).exitCode, 0);
    db::Connection c({DbFile(tmp.str()), kDefaultPassword});
    ASSERT_TRUE(c.Open()) << c.LastError();
    for (const char* table : {"DatabaseIdentity", "StationMarks"}) {
        SCOPED_TRACE(table);
        auto rows = c.Query(std::string("SELECT * FROM ") + table);
        ASSERT_TRUE(rows) << c.LastError();
        EXPECT_EQ(rows->RecordCount(), 0u);
    }
    // A second row is refused, so the table holds one identity at most, whatever its Id.
    EXPECT_TRUE(c.Execute("INSERT INTO DatabaseIdentity (Id, Identity) VALUES (1, 'x')"));
    EXPECT_FALSE(c.Execute("INSERT INTO DatabaseIdentity (Id, Identity) VALUES (2, 'x')"));
}

TEST(InitDb, AutonumberKeysAreNeverReused) {
    TempDir tmp;
    ASSERT_EQ(testdb::RunInitDb(tmp.str()).exitCode, 0);
    db::Connection c({DbFile(tmp.str()), kDefaultPassword});
    ASSERT_TRUE(c.Open()) << c.LastError();
    for (const char* table : {"Devices", "Layouts", "LayoutDetails"}) {
        SCOPED_TRACE(table);
        const std::string insert = std::string("INSERT INTO ") + table + " DEFAULT VALUES";
        ASSERT_TRUE(c.Execute(insert)) << c.LastError();
        ASSERT_TRUE(c.Execute(insert));
        // Two inserts into the empty table give keys 1 and 2.
        const int64_t last = c.LastInsertId();
        EXPECT_EQ(last, 2);
        ASSERT_TRUE(c.Execute(std::string("DELETE FROM ") + table));
        ASSERT_TRUE(c.Execute(insert));
        // After deleting every row the next key is 3, not 1: AUTOINCREMENT keeps the highest key
        // ever used.
        EXPECT_EQ(c.LastInsertId(), last + 1);
    }
}

// The password is a setting of the installation: Database.ini beside the program.
TEST(InitDb, KeysTheDatabaseWithThePasswordOfDatabaseIni) {
    TempDir program, data;
    fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
    // Spaces around "=" and a quote inside the value check that the helper trims the line and keys
    // with the quote intact.
    ASSERT_TRUE(testsupport::WriteFile(program.file("Database.ini"), "[Database]\nPassword = s3cret'pw\n"));

    auto run = testdb::RunInitDb(data.str(), program.str());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The password must not appear in the helper's output.
    EXPECT_EQ(run.out.find("s3cret"), std::string::npos);

    db::Connection byDefault({DbFile(data.str()), kDefaultPassword});
    EXPECT_FALSE(byDefault.Open());
    db::Connection bySetting({DbFile(data.str()), "s3cret'pw"});
    EXPECT_TRUE(bySetting.Open()) << bySetting.LastError();
}

// A Database.ini that is no regular file (here a FIFO nobody writes) is not read: it counts as
// missing, instead of holding the helper for ever.
TEST(InitDb, ADatabaseIniThatIsNoRegularFileCountsAsMissing) {
    TempDir program, data;
    fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
    // No writer ever opens this FIFO, so a helper that opened it for reading would block.
    ASSERT_EQ(::mkfifo(program.file("Database.ini").c_str(), 0600), 0);
    // timeout bounds a hang at 120 seconds; its exit code 124 means the time ran out, which the
    // message below reports.
    auto run = testdb::RunProgram("/usr/bin/timeout",
                                  {"120", program.file("quorvel-initdb"), "--data-dir", data.str()});
    ASSERT_EQ(run.exitCode, 0) << (run.exitCode == 124 ? "the helper waited on the FIFO" : run.err);
    db::Connection byDefault({DbFile(data.str()), kDefaultPassword});
    EXPECT_TRUE(byDefault.Open()) << byDefault.LastError();
}
