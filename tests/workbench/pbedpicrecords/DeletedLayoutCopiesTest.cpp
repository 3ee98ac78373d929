#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "PicInfoFolders.h"
#include "model/clsLayout.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/DeletedLayoutCopies.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;

namespace {

// Picture folders with a cache and a picture information file each.
class DeletedCopies : public ::testing::Test, protected picinfotest::PicInfoFolders {
protected:
    clsPrivateCfg cfg_;
};

// Only a layout of which no sheet or page can exist gives its copies back: never sent, composed
// or stopped, or failed before its output, and no job of it ever ended other than by being taken
// back or before its output. Interrupted jobs, and jobs failed at or after their output step, may
// have printed a page or written the sheet before they ended.
TEST(DeletedLayoutCopiesState, OnlyALayoutNothingOfWhichCanExistGivesItsCopiesBack) {
    const struct {
        const char* state;
        bool outputMayExist;
        bool givesBack;
    } cases[] = {
        {"", false, true},   {"1", false, true},  {"5", false, true},  {"2", false, false},
        {"6", false, false}, {"3", false, false}, {"4", false, false}, {"", true, false},
        {"1", true, false},  {"5", true, false},  {"2", true, false},
        // A failed job output what its worker told of (the flag), whatever its text says.
        {"Output file '/out/a.Jpg' was not written by this layout err:-22", false, true},
        {"Device ICC profile '/icc/a.icc' is missing err:-20", false, true},
        {"Start Printer Err--17", false, true},
        {"Device ICC profile '/icc/a.icc' is missing err:-20", true, false},  // an earlier job's output
        {"An unexpected error occurred on Save:-2", false, true},             // nothing published
        {"An unexpected error occurred on Printing:-1", true, false},         // the page had begun
        {"Save Err! -5", false, true},
    };
    for (const auto& c : cases) {
        clsLayout l;
        l.State = c.state;
        l.OutputMayExist = c.outputMayExist;
        EXPECT_EQ(DeletedLayoutCopies::GivesBack(l), c.givesBack) << c.state << " " << c.outputMayExist;
    }
}

// The changes of the noted copies: one per picture, in the order first noted, its copies taken
// off; the counts they meet are not known before the folder's file is read.
TEST(DeletedLayoutCopiesChanges, OneChangePerPictureTakesItsCopiesOff) {
    DeletedLayoutCopies copies;
    EXPECT_TRUE(copies.Changes().empty());
    copies.Note({"/p/@P$%#/b.jpg.PC1", "/p/@P$%#/a.jpg.PC1", "", "/p/@P$%#/b.jpg.PC1"});
    copies.Note({"/q/@P$%#/b.jpg.PC1", "/p/@P$%#/b.jpg.PC1"});
    const std::vector<CopyCountChange> changes = copies.Changes();
    ASSERT_EQ(changes.size(), 3u);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"/p/@P$%#/b.jpg.PC1", -3}, {"/p/@P$%#/a.jpg.PC1", -1}, {"/q/@P$%#/b.jpg.PC1", -1}};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].PicKey, expected[i].first);
        EXPECT_EQ(changes[i].Delta, expected[i].second);
        EXPECT_FALSE(changes[i].Before);
        EXPECT_FALSE(changes[i].After);
        EXPECT_EQ(changes[i].ChangeId, 0);
    }
}

// Copies noted from deleted layouts, each copy of a picture once, are taken off the stored counts.
TEST_F(DeletedCopies, NotedCopiesComeOffTheStoredCountsNeverBelowZero) {
    const struct {
        const char* name;
        std::string stored;
        int copies;
        std::string left;
    } cases[] = {
        {"one of three", "3", 1, "2"},
        {"all of them", "2", 2, "0"},
        {"more than stored", "1", 3, "0"},
        {"none stored", "0", 1, "0"},
        {"a count that is no number", "x", 1, "x"},
    };
    for (const auto& c : cases) {
        const std::string folder = Folder(c.name, {{"a.jpg", c.stored}, {"b.jpg", "4"}});
        DeletedLayoutCopies copies;
        copies.Note(std::vector<std::string>(static_cast<std::size_t>(c.copies), Key(folder, "a.jpg")));
        EXPECT_TRUE(CopyCountApplying::Apply(cfg_, nullptr, copies.Changes()).Unchanged.empty()) << c.name;
        EXPECT_EQ(Stored(folder, "a.jpg"), c.left) << c.name;
        EXPECT_EQ(Stored(folder, "b.jpg"), "4") << c.name;
    }
}

// Pictures of several folders, noted from two layouts: every folder's file follows; a folder
// that is gone, a folder whose cache or picture information file is a link (also to nothing)
// keep theirs and are named, in the order noted; a picture without a record and a folder
// without a cache have nothing to give back and are not named.
TEST_F(DeletedCopies, EveryFolderFollowsAndThoseThatCannotAreNamed) {
    const std::string one = Folder("one", {{"a.jpg", "2"}, {"b.jpg", "1"}});
    const std::string two = Folder("two", {{"c.jpg", "5"}});
    const std::string gone = Folder("gone", {{"d.jpg", "1"}});
    const std::string elsewhere = Folder("elsewhere", {{"e.jpg", "3"}, {"f.jpg", "2"}});
    const std::string linked = dir_.file("linked") + "/";
    fs::create_directories(linked);
    fs::create_directory_symlink(elsewhere + "@P$%#", linked + "@P$%#");
    const std::string linkedInfo = dir_.file("linkedinfo") + "/", dangling = dir_.file("dangling") + "/";
    for (const std::string& f : {linkedInfo, dangling}) fs::create_directories(f + "@P$%#");
    fs::create_symlink(mdlMain::GetPicInfoIniOfFolder(elsewhere), mdlMain::GetPicInfoIniOfFolder(linkedInfo));
    fs::create_symlink(dir_.file("nothing.ini"), mdlMain::GetPicInfoIniOfFolder(dangling));
    const std::string uncached = dir_.file("uncached") + "/";
    fs::create_directories(uncached);
    fs::remove_all(gone);

    DeletedLayoutCopies copies;
    copies.Note({Key(one, "a.jpg"), Key(two, "c.jpg"), Key(gone, "d.jpg"), Key(linked, "e.jpg"), Key(one, "new.jpg"),
                 Key(linkedInfo, "f.jpg"), Key(uncached, "g.jpg")});
    copies.Note({Key(one, "a.jpg"), Key(one, "b.jpg"), Key(two, "c.jpg"), Key(dangling, "h.jpg")});
    const CopyCountApplying::Outcome outcome = CopyCountApplying::Apply(cfg_, nullptr, copies.Changes());
    EXPECT_EQ(outcome.Unchanged, (std::vector<std::string>{gone, linked, linkedInfo, dangling}));
    EXPECT_EQ(outcome.Pending, std::vector<std::string>{gone});
    EXPECT_EQ(Stored(one, "a.jpg"), "0");
    EXPECT_EQ(Stored(one, "b.jpg"), "0");
    EXPECT_EQ(Stored(one, "new.jpg"), "");
    EXPECT_EQ(Stored(two, "c.jpg"), "3");
    EXPECT_EQ(Stored(elsewhere, "e.jpg"), "3");
    EXPECT_EQ(Stored(elsewhere, "f.jpg"), "2");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(dir_.file("nothing.ini")));
    EXPECT_FALSE(fs::exists(uncached + "@P$%#"));
}

}  // namespace
