/*
 * Tests the process-wide database connection in mdlMain. GetConnection makes one shared object on
 * its first call, returns that same object on later calls and reopens it when a caller has closed
 * it, while CloseConnection drops the object so the next call builds a new one. SharedConnection
 * shows the object held without opening it. When the database file is missing or cannot be read,
 * GetConnection returns nothing but keeps one closed object, and it leaves the file system as it
 * was.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/mdlMainDb.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

TEST(SharedConnection, TwoCallsGiveTheSameOpenObject) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    // The file mdlMain looks for is the one in the folder TestDataFolder set up.
    EXPECT_EQ(mdlMain::DatabaseFile(), data.DbFile());
    auto first = mdlMain::GetConnection();
    ASSERT_TRUE(first);
    auto second = mdlMain::GetConnection();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->State(), db::kStateOpen);
}

TEST(SharedConnection, ACallerClosedConnectionIsReopenedAsTheSameObject) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    auto first = mdlMain::GetConnection();
    ASSERT_TRUE(first);
    first->Close();
    auto again = mdlMain::GetConnection();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->State(), db::kStateOpen);
}

TEST(SharedConnection, CloseDropsTheObjectAndTheNextCallMakesANewOne) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    mdlMain::CloseConnection();  // none yet: nothing happens
    EXPECT_FALSE(mdlMain::SharedConnection());
    auto first = mdlMain::GetConnection();
    ASSERT_TRUE(first);
    mdlMain::CloseConnection();
    EXPECT_FALSE(mdlMain::SharedConnection());
    EXPECT_EQ(first->State(), db::kStateClosed);  // a holder keeps a closed object
    auto fresh = mdlMain::GetConnection();
    ASSERT_TRUE(fresh);
    // After CloseConnection, the next call makes a different object, and it is open.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->State(), db::kStateOpen);
}

TEST(SharedConnection, AMissingFileGivesNothingAndLeavesOneClosedObject) {
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    // The open fails, yet the object made for it is kept, and SharedConnection hands back that
    // same one after a second failed call.
    EXPECT_FALSE(mdlMain::GetConnection());
    auto kept = mdlMain::SharedConnection();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->State(), db::kStateClosed);
    EXPECT_FALSE(mdlMain::GetConnection());
    EXPECT_EQ(mdlMain::SharedConnection(), kept);
    EXPECT_FALSE(fs::exists(data.DataPath()));  // neither the file nor its folder is made

    // Once the file exists, the next call opens the object it kept.
    ASSERT_TRUE(data.MakeDatabase());
    EXPECT_EQ(mdlMain::GetConnection(), kept);
    EXPECT_EQ(kept->State(), db::kStateOpen);
}

TEST(SharedConnection, AFileItCannotReadGivesNothingAndStaysAsItWas) {
    struct Case {
        const char* what;
        void (*make)(testdb::TestDataFolder& data);
    };
    const Case cases[] = {
        {"not a database", [](testdb::TestDataFolder& d) {
             fs::create_directories(d.DataPath() + "/data");
             // A file that exists but is not a database, so opening it fails.
             testsupport::WriteFile(d.DbFile(), std::string(2048, '\x5a'));
         }},
        // A database made by an installation whose password setting differs.
        {"another password", [](testdb::TestDataFolder& d) {
             testsupport::TempDir program;
             // The installation helper runs from a program folder of its own whose Database.ini
             // sets another password, so the tests' password cannot open what it makes.
             fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
             testsupport::WriteFile(program.file("Database.ini"), "[Database]\nPassword=other\n");
             testdb::RunInitDb(d.DataPath(), program.str());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testdb::TestDataFolder data(false);
        ASSERT_TRUE(data.Ok());
        c.make(data);
        ASSERT_TRUE(fs::exists(data.DbFile()));
        const std::string before = testsupport::ReadFile(data.DbFile());
        EXPECT_FALSE(mdlMain::GetConnection());
        ASSERT_TRUE(mdlMain::SharedConnection());
        EXPECT_EQ(mdlMain::SharedConnection()->State(), db::kStateClosed);
        // The failed open leaves the file byte for byte as it was.
        EXPECT_EQ(testsupport::ReadFile(data.DbFile()), before);
    }
}

TEST(SharedConnection, ThePasswordDefaultsToTheOneExistingDatabasesUse) {
    // The program folder of the tests holds no Database.ini.
    ASSERT_FALSE(fs::exists(testdb::ProgramFolder() + "/Database.ini"));
    // With no Database.ini, DatabasePassword gives its built-in default.
    EXPECT_EQ(mdlMain::DatabasePassword(), "mqzr7#blavonk");
}
