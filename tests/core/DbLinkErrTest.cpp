#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/mdlMainDb.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

// A database that cannot be opened is told by the catalogue's text and, on a second line, why.
TEST(DbLinkErr, NamesTheCauseBelowTheLinkText) {
    struct Case {
        const char* what;
        void (*make)(testdb::TestDataFolder& data);
        const char* cause;
    };
    const Case cases[] = {
        {"missing file", [](testdb::TestDataFolder&) {}, "The database file does not exist: "},
        {"not a database", [](testdb::TestDataFolder& d) {
             fs::create_directories(d.DataPath() + "/data");
             testsupport::WriteFile(d.DbFile(), std::string(4096, '\x5a'));
         },
         "The file is not a database, or it was made with another key: "},
        // A real database made by an installation whose key setting differs.
        {"another key", [](testdb::TestDataFolder& d) {
             testsupport::TempDir program;
             fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
             testsupport::WriteFile(program.file("Database.ini"), "[Database]\nPassword=other\n");
             testdb::RunInitDb(d.DataPath(), program.str());
         },
         "The file is not a database, or it was made with another key: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testdb::TestDataFolder data(false);
        ASSERT_TRUE(data.Ok());
        c.make(data);
        EXPECT_FALSE(mdlMain::GetConnection());
        EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}\n" + std::string(c.cause) + data.DbFile());
    }
}

TEST(DbLinkErr, IsTheLinkTextAloneWhileTheDatabaseOpens) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}");
    ASSERT_TRUE(mdlMain::GetConnection());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}");
}
