#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/clsLanguage.h"
#include "core/mdlMainDb.h"
#include "support/KeptLanguage.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

namespace {

// The keys that name why the database cannot be opened.
const std::set<std::string> kCauseKeys = {"G_DBLinkErr_NoDataFolder", "G_DBLinkErr_Missing0",
                                          "G_DBLinkErr_Folder0",      "G_DBLinkErr_NotADatabase0",
                                          "G_DBLinkErr_NoAccess0",    "G_DBLinkErr_DiskFull0",
                                          "G_DBLinkErr_MakeIt0"};

// A complete catalogue of "{Key}" texts; the cause keys hold "<Key> &n1", or are left out.
bool LoadLanguage(const std::string& folder, bool withCauses) {
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        if (!kCauseKeys.count(key)) text += key + "={" + key + "}\n";
        else if (withCauses) text += key + "=" + key + " &n1\n";
    }
    const std::string file = folder + "/Causes.ini";
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

}  // namespace

// A database that cannot be opened is told by the catalogue's text and, on a second line, why:
// in the language file's words when it has them, else in the program's English. A missing one is
// made by the installation helper, which a third line names with its command.
TEST(DbLinkErr, NamesTheCauseBelowTheLinkTextInTheCataloguesWords) {
    struct Case {
        const char* what;
        void (*make)(testdb::TestDataFolder& data);
        const char* key;
        const char* english;
        bool missing = false;
    };
    const Case cases[] = {
        {"missing file", [](testdb::TestDataFolder&) {}, "G_DBLinkErr_Missing0", "The database file does not exist: ", true},
        {"a folder in its place", [](testdb::TestDataFolder& d) { fs::create_directories(d.DbFile()); },
         "G_DBLinkErr_Folder0", "A folder stands where the database file should be: "},
        {"not a database",
         [](testdb::TestDataFolder& d) {
             fs::create_directories(d.DataPath() + "/data");
             testsupport::WriteFile(d.DbFile(), std::string(4096, '\x5a'));
         },
         "G_DBLinkErr_NotADatabase0", "The file is not a database, or it was made with another key: "},
        // A real database made by an installation whose key setting differs.
        {"another key",
         [](testdb::TestDataFolder& d) {
             testsupport::TempDir program;
             fs::copy_file(testdb::ProgramFolder() + "/quorvel-initdb", program.file("quorvel-initdb"));
             testsupport::WriteFile(program.file("Database.ini"), "[Database]\nPassword=other\n");
             testdb::RunInitDb(d.DataPath(), program.str());
         },
         "G_DBLinkErr_NotADatabase0", "The file is not a database, or it was made with another key: "},
    };
    const testsupport::KeptLanguage kept;
    for (const auto& c : cases) {
        for (const bool withCauses : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withCauses ? ", the file's words" : ", English"));
            testdb::TestDataFolder data(false);
            ASSERT_TRUE(data.Ok());
            testsupport::TempDir texts;
            ASSERT_TRUE(LoadLanguage(texts.str(), withCauses));
            c.make(data);
            EXPECT_FALSE(mdlMain::GetConnection());
            const std::string cause = withCauses ? std::string(c.key) + " " : c.english;
            const std::string helper =
                withCauses ? "G_DBLinkErr_MakeIt0 "
                           : "The installation helper quorvel-initdb makes the database and its data folder. The command: ";
            const std::string made = c.missing ? "\n" + helper + testdb::ProgramFolder() + "/quorvel-initdb" : "";
            EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}\n" + cause + data.DbFile() + made);
        }
    }
}

TEST(DbLinkErr, IsTheLinkTextAloneWhileTheDatabaseOpens) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}");
    ASSERT_TRUE(mdlMain::GetConnection());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}");
}

// Why the shared connection failed, for a message: a database another program holds is said in
// the catalogue's words, with the database's own in brackets; any other cause in the database's
// words alone.
TEST(DbFailureText, SaysInWordsThatAnotherProgramHoldsTheDatabase) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    const auto shared = mdlMain::GetConnection();
    ASSERT_TRUE(shared);
    auto other = data.Open();
    ASSERT_TRUE(other);

    ASSERT_TRUE(other->Execute("BEGIN EXCLUSIVE")) << other->LastError();
    EXPECT_FALSE(shared->Execute("INSERT INTO Devices (Bh) VALUES (1)"));
    EXPECT_EQ(mdlMain::DbFailureText(*shared), "{G_DbInUse} (database is locked)");
    ASSERT_TRUE(other->Execute("COMMIT")) << other->LastError();

    ASSERT_TRUE(other->Execute("CREATE TRIGGER Refuse BEFORE INSERT ON Devices BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(shared->Execute("INSERT INTO Devices (Bh) VALUES (1)"));
    EXPECT_EQ(mdlMain::DbFailureText(*shared), "refused");
}
