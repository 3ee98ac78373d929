/*
 * Exercises db::Connection against a freshly initialised encrypted SQLite database in a temporary
 * folder. Each fixture test builds its settings from the fixture's file path and key, opens a
 * connection, and checks results through the record sets that Query returns, often via the Count
 * helper. The tests cover opening and reopening, failed and read-only opens that must leave files
 * untouched, typed parameter binding, batch execution, nested transactions as savepoints, WAL
 * readers alongside a writer, and how busy failures are reported. A final plain test checks which
 * SQLite library the process has loaded.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "support/Bounded.h"
#include "support/TempDir.h"
#include "tools/TestDatabase.h"

namespace {

// The key the fixture's database opens with; cases below use other keys to get NotADatabase, and
// one checks that error texts never contain its start.
constexpr const char* kPassword = "mqzr7#blavonk";

class ConnectionTest : public ::testing::Test {
protected:
    // Builds the database with the init tool before every test, so each test starts from the same
    // empty tables; a nonzero exit stops the test and prints the tool's stderr.
    void SetUp() override {
        auto run = testdb::RunInitDb(tmp.str());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::string File() const { return tmp.str() + "/data/Quorvel.mdb"; }
    db::ConnectionSettings Settings() const { return {File(), kPassword}; }

    testsupport::TempDir tmp;
};

// Returns -1 when the query fails, so a failure is told apart from an empty table's 0.
int64_t Count(db::Connection& c, const std::string& table) {
    auto rs = c.Query("SELECT count(*) AS n FROM " + table);
    return rs ? rs->Field("n").Int() : -1;
}

}  // namespace

TEST_F(ConnectionTest, OpensWithTheKeyInWalModeAndReopensAfterClose) {
    db::Connection c(Settings());
    EXPECT_EQ(c.State(), db::kStateClosed);
    ASSERT_TRUE(c.Open()) << c.LastError();
    EXPECT_EQ(c.State(), db::kStateOpen);
    // A second Open on an open connection still reports success.
    EXPECT_TRUE(c.Open());  // already open: nothing happens

    auto mode = c.Query("PRAGMA journal_mode");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Field("journal_mode").Bytes(), "wal");
    auto cipher = c.Query("PRAGMA cipher_version");
    ASSERT_TRUE(cipher && cipher->RecordCount() == 1) << "not linked against SQLCipher";

    c.Close();
    EXPECT_EQ(c.State(), db::kStateClosed);
    // Statements on a closed connection fail and leave a reason in LastError rather than
    // reopening.
    EXPECT_FALSE(c.Execute("INSERT INTO Devices DEFAULT VALUES"));
    EXPECT_FALSE(c.LastError().empty());
    ASSERT_TRUE(c.Open()) << c.LastError();
    // Reopening after Close works, and the failed insert left the table empty.
    EXPECT_EQ(Count(c, "Devices"), 0);
}

// Every way of failing to open leaves the connection closed, says why (never with the key) and
// writes nothing.
TEST_F(ConnectionTest, FailedOpensLeaveTheConnectionClosedAndTheFileAsItWas) {
    const std::string garbage = tmp.file("garbage.mdb");
    testsupport::WriteFile(garbage, std::string(4096, 'x'));
    const std::string empty = tmp.file("empty.mdb");
    testsupport::WriteFile(empty, "");
    const std::string fifo = tmp.file("fifo.mdb");
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    struct Case {
        const char* what;
        std::string file;
        std::string password;
        const char* reason;
        db::OpenFailure cause;
    };
    using F = db::OpenFailure;
    const Case cases[] = {
        {"missing file", tmp.file("missing/Quorvel.mdb"), kPassword, "unable to open", F::Missing},
        {"missing file in an existing folder", tmp.file("data/Other.mdb"), kPassword, "unable to open", F::Missing},
        {"wrong password", File(), "mqzr7#blavonK", "not a database", F::NotADatabase},
        {"empty password", File(), "", "not a database", F::NotADatabase},
        {"not a database", garbage, kPassword, "not a database", F::NotADatabase},
        {"a folder", tmp.file("data"), kPassword, "not a regular file", F::Folder},
        {"a FIFO, which would hold a reader", fifo, kPassword, "not a regular file", F::NotADatabase},
        {"no file at all", "", kPassword, "no database file", F::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A FIFO is never read here, because reading it would block with no writer at the other
        // end.
        const bool regular = c.file != fifo;
        const std::string before = regular ? testsupport::ReadFile(c.file) : "";
        db::Connection conn({c.file, c.password});
        bool opened = true;
        // The time limit turns an Open that hangs, as on the FIFO, into a test failure instead of
        // a stuck run.
        ASSERT_TRUE(testsupport::ReturnsWithin(std::chrono::seconds(60), [&] { opened = conn.Open(); }));
        EXPECT_FALSE(opened);
        EXPECT_EQ(conn.State(), db::kStateClosed);
        EXPECT_NE(conn.LastError().find(c.reason), std::string::npos) << conn.LastError();
        EXPECT_EQ(conn.LastOpenFailure(), c.cause);
        // The error may name the file and the reason but must not carry any part of the key.
        EXPECT_EQ(conn.LastError().find("mqzr7"), std::string::npos);
        EXPECT_FALSE(conn.Query("SELECT 1"));
        if (regular) {
            EXPECT_EQ(testsupport::ReadFile(c.file), before);
        }
    }
    // Failing to open a missing file must not create its folder or the file itself.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("missing")));
    EXPECT_FALSE(std::filesystem::exists(tmp.file("data/Other.mdb")));

    // An empty file opens (it is an empty database) but is not written by opening.
    db::Connection conn({empty, kPassword});
    EXPECT_TRUE(conn.Open()) << conn.LastError();
    EXPECT_EQ(conn.LastOpenFailure(), db::OpenFailure::None);
    conn.Close();
    // Opening and closing an empty file leaves it at 0 bytes, so no header or journal state was
    // written into it.
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

// Opened to read only, a file is told for what it is and nothing is written: not into it, and
// not beside it (a reader would otherwise leave the journal's files there), whatever its name.
TEST_F(ConnectionTest, ReadOnlyTellsAFileWithoutWritingAnything) {
    namespace fs = std::filesystem;
    // The folder name holds a space and the characters # ? % & =, which a URI would parse as
    // separators or escapes.
    const std::string odd = tmp.file("we ird#?%&=/data");
    fs::create_directories(odd);
    fs::copy_file(File(), odd + "/Quorvel.mdb");
    struct Case {
        const char* what;
        std::string file;
        std::string password;
        db::OpenFailure cause;
    };
    const Case cases[] = {
        {"a database", File(), kPassword, db::OpenFailure::None},
        {"a database under a name a URI would read otherwise", odd + "/Quorvel.mdb", kPassword, db::OpenFailure::None},
        {"the same file through a path beginning with //", "/" + File(), kPassword, db::OpenFailure::None},
        {"another key", File(), "other", db::OpenFailure::NotADatabase},
        {"nothing", tmp.file("data/Other.mdb"), kPassword, db::OpenFailure::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fs::path(c.file).parent_path();
        std::set<std::string> before;
        // Names are listed before and after, so any journal or shared-memory file left beside the
        // database shows up as a difference.
        for (const auto& e : fs::directory_iterator(folder)) before.insert(e.path().filename().string());
        const std::string bytes = testsupport::ReadFile(c.file);
        db::ConnectionSettings settings{c.file, c.password};
        settings.ReadOnly = true;
        db::Connection conn(std::move(settings));
        // Open must succeed exactly for the cases that expect no failure.
        EXPECT_EQ(conn.Open(), c.cause == db::OpenFailure::None) << conn.LastError();
        EXPECT_EQ(conn.LastOpenFailure(), c.cause);
        if (conn.IsOpen()) {
            EXPECT_EQ(Count(conn, "Devices"), 0);
            // Read-only opens refuse writes.
            EXPECT_FALSE(conn.Execute("INSERT INTO Devices DEFAULT VALUES"));
        }
        conn.Close();
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(folder)) after.insert(e.path().filename().string());
        EXPECT_EQ(after, before);
        EXPECT_EQ(testsupport::ReadFile(c.file), bytes);
    }
}

TEST_F(ConnectionTest, ParametersKeepTheirTypesAndTextsAreNeverSql) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    const std::string name = "Ann's \"Lab\"'); DROP TABLE Devices; --";
    const std::string path = "/pics/ä ö/";
    // The parameters cover a 16-bit minimum, text with quotes and SQL, floats, booleans and a
    // default db::Value bound as NULL.
    ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh, Name, InchWidth, Center, Rotate180, InPath, Printer, Dpi) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {int16_t{-32768}, name, 8.5f, true, false, path, db::Value(), 0.1f}))
        << c.LastError();
    EXPECT_EQ(c.LastInsertId(), 1);

    auto rs = c.Query("SELECT * FROM Devices WHERE DeviceId=?", {1});
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Field("Bh").Kind(), db::Kind::Integer);
    EXPECT_EQ(rs->Field("Bh").AsInteger(), -32768);
    EXPECT_EQ(rs->Field("Name").AsText(), name);
    // 8.5 is exact in both float and double, so exact equality holds after widening.
    EXPECT_EQ(rs->Field("InchWidth").AsReal(), 8.5);
    EXPECT_EQ(static_cast<float>(*rs->Field("Dpi").AsReal()), 0.1f);  // single precision survives
    EXPECT_EQ(rs->Field("Center").AsInteger(), 1);
    EXPECT_EQ(rs->Field("Rotate180").AsInteger(), 0);
    EXPECT_EQ(rs->Field("InPath").AsText(), path);
    // NULL is visible, and told apart from a column the query does not have.
    EXPECT_TRUE(rs->Field("Printer").IsNull());
    EXPECT_TRUE(rs->HasField("Printer"));
    EXPECT_TRUE(rs->Field("NoSuchColumn").IsNull());
    EXPECT_FALSE(rs->HasField("NoSuchColumn"));
    // Column names are found without regard to case.
    EXPECT_TRUE(rs->HasField("R"));
    EXPECT_TRUE(rs->HasField("deviceid"));
    // Typed accessors do not convert: NULL gives no text, and text gives no integer.
    EXPECT_FALSE(rs->Field("Printer").AsText());
    EXPECT_FALSE(rs->Field("Name").AsInteger());
    EXPECT_EQ(Count(c, "Devices"), 1);
}

// One statement run for many parameter rows: each row's own values and key; a row that fails
// stops the run, with the rows before it done (the caller's transaction takes them back); a row
// whose parameters do not match the statement fails as Execute does.
TEST_F(ConnectionTest, ExecuteManyRunsOneStatementForEveryRow) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    // Starting ids with 42 shows that ExecuteMany clears it; with no rows it succeeds and leaves
    // ids empty.
    std::vector<std::int64_t> ids{42};
    ASSERT_TRUE(c.ExecuteMany("INSERT INTO Devices (Name, Bh) VALUES (?, ?)", {}, &ids)) << c.LastError();
    EXPECT_TRUE(ids.empty());
    ASSERT_TRUE(c.ExecuteMany("INSERT INTO Devices (Name, Bh) VALUES (?, ?)",
                              {{"a", 1}, {"b'); DROP TABLE Layouts; --", db::Value()}, {"c", 3}}, &ids))
        << c.LastError();
    // Each row gets its own last insert id, in row order.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
    auto rs = c.Query("SELECT Name, Bh FROM Devices ORDER BY DeviceId");
    ASSERT_TRUE(rs && rs->RecordCount() == 3);
    EXPECT_EQ(rs->Field(1, "Name").AsText(), "b'); DROP TABLE Layouts; --");
    EXPECT_TRUE(rs->Field(1, "Bh").IsNull());
    EXPECT_EQ(rs->Field(2, "Bh").AsInteger(), 3);

    ASSERT_TRUE(c.Execute("CREATE TRIGGER RefuseX BEFORE INSERT ON Devices WHEN NEW.Name='x' "
                          "BEGIN SELECT RAISE(ABORT, 'x refused'); END"));
    {
        db::Transaction t(c);
        // Row d is inserted as 4, row x is refused by the trigger, and e never runs, so ids has
        // one entry.
        EXPECT_FALSE(c.ExecuteMany("INSERT INTO Devices (Name) VALUES (?)", {{"d"}, {"x"}, {"e"}}, &ids));
        EXPECT_EQ(c.LastError(), "x refused");
        EXPECT_EQ(ids.size(), 1u);
        EXPECT_EQ(Count(c, "Devices"), 4);
    }
    // The Transaction went out of scope uncommitted, so d was rolled back and 3 rows remain.
    EXPECT_EQ(Count(c, "Devices"), 3);
    // The first row deletes id 1; the second has two values for one placeholder and fails, so id 1
    // stays deleted and 2 rows remain.
    EXPECT_FALSE(c.ExecuteMany("DELETE FROM Devices WHERE DeviceId=?", {{1}, {2, 3}}));
    EXPECT_NE(c.LastError().find("parameters"), std::string::npos) << c.LastError();
    EXPECT_EQ(Count(c, "Devices"), 2);
    EXPECT_FALSE(c.ExecuteMany("DELETE FROM NoSuchTable WHERE Id=?", {{1}}));
    EXPECT_FALSE(c.LastError().empty());
}

TEST_F(ConnectionTest, RefusesStatementsThatDoNotMatchTheirParameters) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    struct Case {
        const char* sql;
        db::Params params;
    };
    // Too few and too many parameters, two statements in one string, an unknown table and a blank
    // statement.
    const Case cases[] = {
        {"SELECT * FROM Devices WHERE DeviceId=?", {}},
        {"SELECT * FROM Devices WHERE DeviceId=?", {1, 2}},
        {"DELETE FROM Devices; DROP TABLE Layouts", {}},
        {"SELECT * FROM NoSuchTable", {}},
        {"   ", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_FALSE(c.Execute(k.sql, k.params));
        EXPECT_FALSE(c.LastError().empty());
        EXPECT_FALSE(c.Query(k.sql, k.params));
    }
    // Count succeeds only if Layouts still exists, so the DROP in the two-statement case never
    // ran.
    EXPECT_EQ(Count(c, "Layouts"), 0);  // still there
}

TEST_F(ConnectionTest, RecordSetIsClientSideAndWalksItsRows) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (?)", {i * 10}));
    auto rs = c.Query("SELECT Bh FROM Devices ORDER BY DeviceId");
    // Closing before reading shows the record set already holds every row.
    c.Close();  // the rows are in memory already
    ASSERT_TRUE(rs);
    std::vector<int64_t> seen;
    // The lower-case name still finds column Bh.
    for (; !rs->Eof(); rs->MoveNext()) seen.push_back(rs->Field("bh").Int());
    EXPECT_EQ(seen, (std::vector<int64_t>{10, 20, 30}));
    // After the last row, Field gives NULL rather than failing.
    EXPECT_TRUE(rs->Field("Bh").IsNull());  // past the end
    rs->MoveFirst();
    EXPECT_EQ(rs->Field("Bh").Int(), 10);

    ASSERT_TRUE(c.Open());
    auto none = c.Query("SELECT * FROM Layouts");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Eof());
    // A query with no rows is at Eof at once and still reports its columns.
    EXPECT_EQ(none->FieldCount(), 23u);
}

TEST_F(ConnectionTest, NestedTransactionsAreSavepoints) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    ASSERT_TRUE(c.BeginTrans());
    ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (1)"));
    {
        // Inside BeginTrans, a Transaction becomes a savepoint and raises the depth to 2.
        db::Transaction inner(c);
        ASSERT_TRUE(inner.Ok());
        EXPECT_EQ(c.TransDepth(), 2);
        ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (2)"));
    }  // not committed: only the inner work is undone
    EXPECT_EQ(c.TransDepth(), 1);
    {
        db::Transaction inner(c);
        ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (3)"));
        EXPECT_TRUE(inner.Commit());
    }
    ASSERT_TRUE(c.CommitTrans());
    EXPECT_EQ(c.TransDepth(), 0);
    // With no transaction open, CommitTrans fails.
    EXPECT_FALSE(c.CommitTrans());

    auto rs = c.Query("SELECT group_concat(Bh) AS b FROM Devices");
    // Row 2 was undone with its uncommitted savepoint and row 3 kept, giving "1,3".
    EXPECT_EQ(rs->Field("b").Bytes(), "1,3");

    {
        db::Transaction outer(c);
        ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (4)"));
        // At depth 0 the Transaction is the outer one, so Rollback undoes row 4 and 2 rows remain.
        ASSERT_TRUE(outer.Rollback());
    }
    EXPECT_EQ(Count(c, "Devices"), 2);
}

TEST_F(ConnectionTest, ATransactionLeavesAReopenedConnectionAlone) {
    db::Connection c(Settings());
    ASSERT_TRUE(c.Open());
    {
        db::Transaction stale(c);
        ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (1)"));
        c.Close();  // rolls the insertion back
        ASSERT_TRUE(c.Open());
        ASSERT_TRUE(c.BeginTrans());
        ASSERT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (2)"));
        // A Transaction begun before Close does not act on the transaction begun after reopening:
        // its Commit fails, and leaving its scope leaves the new one open.
        EXPECT_FALSE(stale.Commit());
    }
    EXPECT_EQ(c.TransDepth(), 1);  // the new transaction is still open
    ASSERT_TRUE(c.CommitTrans());
    // Only row 2 remains, since row 1 went with the Close.
    EXPECT_EQ(Count(c, "Devices"), 1);
}

// A worker reads while the main program writes: WAL gives the reader the last committed state.
TEST_F(ConnectionTest, ReadersAreNotBlockedByAWriter) {
    db::Connection writer(Settings()), reader(Settings());
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(reader.Open());
    ASSERT_TRUE(writer.Execute("INSERT INTO Devices (Bh) VALUES (1)"));
    db::Transaction t(writer);
    ASSERT_TRUE(t.Ok());
    ASSERT_TRUE(writer.Execute("INSERT INTO Devices (Bh) VALUES (2)"));
    // The reader sees the last committed state, 1 row, while the writer's second insert is
    // uncommitted, and sees 2 after the commit.
    EXPECT_EQ(Count(reader, "Devices"), 1);
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(Count(reader, "Devices"), 2);
}

// A write that meets another connection's open write transaction fails, once its busy timeout
// has run out, as busy; any later failure of another cause clears that, a success leaves it.
TEST_F(ConnectionTest, AFailureBecauseAnotherConnectionHoldsTheDatabaseIsToldApart) {
    // c is built with a third setting of 20, unlike the two-field settings used elsewhere.
    db::Connection holder(Settings()), c({File(), kPassword, 20});
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(c.Open());
    EXPECT_FALSE(c.LastFailureBusy());
    // The holder's exclusive transaction makes c's writes, and its BeginTrans as the steps expect,
    // meet the lock.
    ASSERT_TRUE(holder.Execute("BEGIN EXCLUSIVE"));
    struct Step {
        const char* what;
        std::function<bool()> run;
        bool ok;
        bool busy;  // LastFailureBusy afterwards
    };
    const Step steps[] = {
        {"insert", [&] { return c.Execute("INSERT INTO Devices (Bh) VALUES (1)"); }, false, true},
        {"read", [&] { return Count(c, "Devices") == 0; }, true, true},
        {"a statement that does not compile", [&] { return c.Execute("SELECT nothing FROM nowhere"); }, false, false},
        {"transaction", [&] { return c.BeginTrans(); }, false, true},
        {"commit without a transaction", [&] { return c.CommitTrans(); }, false, false},
        {"insert again", [&] { return c.Execute("INSERT INTO Devices (Bh) VALUES (1)"); }, false, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.run(), s.ok) << s.what;
        EXPECT_EQ(c.LastFailureBusy(), s.busy) << s.what << ": " << c.LastError();
    }
    // The last step failed as busy, so the error is the lock message.
    EXPECT_EQ(c.LastError(), "database is locked");
    ASSERT_TRUE(holder.Execute("COMMIT"));
    // Once the holder commits, the same insert succeeds.
    EXPECT_TRUE(c.Execute("INSERT INTO Devices (Bh) VALUES (1)")) << c.LastError();
    EXPECT_EQ(Count(c, "Devices"), 1);
}

// Two SQLite libraries in one process would share symbol names; only SQLCipher may be loaded.
TEST(DbProcess, PlainSqliteIsNotLoaded) {
    // Each line of the Linux process map names a mapped file, so every loaded shared library
    // appears there.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool cipher = false;
    while (std::getline(maps, line)) {
        EXPECT_EQ(line.find("libsqlite3"), std::string::npos) << line;
        EXPECT_EQ(line.find("qsqlite"), std::string::npos) << line;
        if (line.find("libsqlcipher") != std::string::npos) cipher = true;
    }
    // At least one mapping must be the SQLCipher library.
    EXPECT_TRUE(cipher);
}
