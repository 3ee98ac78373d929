#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/clsLanguage.h"
#include "core/mdlMainDb.h"
#include "support/KeptLanguage.h"
#include "support/NoReadOverride.h"
#include "support/TempDir.h"
#include "tools/DatabasePlaces.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

namespace {

// A complete catalogue of "{Key}" texts without the program's own keys, which then speak the
// program's English.
bool LoadListedKeysOnly(const std::string& folder) {
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        if (key.rfind("G_DBLinkErr_", 0) != 0) text += key + "={" + key + "}\n";
    }
    const std::string file = folder + "/Listed.ini";
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

}  // namespace

// What stands at the database's path is told below the catalogue's G_DBLinkErr: what it is, with
// the path (and where a link there points), then what to do, in the language file's words or the
// program's English where the file lacks them. Only a database opens; nothing at the path is
// opened, written or made: an empty file stays empty, a link's target stays missing.
TEST(DbLinkErr, SaysWhatStandsAtTheDatabasePathAndWhatToDo) {
    const testsupport::KeptLanguage kept;
    for (const auto& c : testdb::DatabasePlaceCases()) {
        for (const bool delivered : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (delivered ? ", the delivered language file" : ", English"));
            testdb::TestDataFolder data(false);
            ASSERT_TRUE(data.Ok());
            const std::string file = data.DbFile();
            fs::create_directories(fs::path(file).parent_path());
            const std::string target = c.make(file);
            ASSERT_NE(target, "?");
            testsupport::TempDir texts;
            ASSERT_TRUE(delivered ? gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini")
                                  : LoadListedKeysOnly(texts.str()));
            const std::string before = testdb::PlacePicture(file);
            std::shared_ptr<db::Connection> connection;
            std::string text;
            {
                std::optional<testsupport::NoReadOverride> barred;
                if (c.barred) barred.emplace(fs::path(data.DataPath()).parent_path().string());
                connection = mdlMain::GetConnection();
                text = mdlMain::DbLinkErr();
            }
            const std::string cannot = delivered ? "Cannot connect to the database." : "{G_DBLinkErr}";
            if (!*c.says) {
                EXPECT_TRUE(connection);
                EXPECT_EQ(text, cannot);
                continue;
            }
            EXPECT_FALSE(connection);
            EXPECT_EQ(text, cannot + "\n" + testdb::Says(c, file, target, testdb::ProgramFolder() + "/quorvel-initdb"));
            EXPECT_EQ(testdb::PlacePicture(file), before);
        }
    }
}

// The program's start does not stop at a file it cannot use: once the operator has moved it
// away and the helper has made the database, the same connection opens.
TEST(DbLinkErr, AnEmptyFileMovedAwayMakesRoomForTheDatabase) {
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    fs::create_directories(fs::path(data.DbFile()).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(data.DbFile(), ""));
    EXPECT_FALSE(mdlMain::GetConnection());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}\n{G_DBLinkErr_Empty0}\n{G_DBLinkErr_MoveAway}");
    fs::rename(data.DbFile(), data.DbFile() + ".moved");
    ASSERT_TRUE(data.MakeDatabase());
    EXPECT_TRUE(mdlMain::GetConnection());
    EXPECT_EQ(mdlMain::DbLinkErr(), "{G_DBLinkErr}");
    EXPECT_EQ(testsupport::ReadFile(data.DbFile() + ".moved"), "");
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
