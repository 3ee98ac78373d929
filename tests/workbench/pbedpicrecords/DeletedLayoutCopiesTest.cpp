#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "PicInfoFolders.h"
#include "workbench/DeletedLayoutCopies.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;

namespace {

// Picture folders with a cache and a picture information file each.
class DeletedCopies : public ::testing::Test, protected picinfotest::PicInfoFolders {
protected:
    clsPrivateCfg cfg_;
};

TEST(DeletedLayoutCopiesState, EveryLayoutButAFinishedOneGivesItsCopiesBack) {
    const struct {
        const char* state;
        bool givesBack;
    } cases[] = {{"1", true}, {"2", false}, {"5", true}, {"6", true}, {"", true}, {"Save Err! -5", true}};
    for (const auto& c : cases) EXPECT_EQ(DeletedLayoutCopies::GivesBack(c.state), c.givesBack) << c.state;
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
        copies.Subtract(cfg_);
        EXPECT_EQ(Stored(folder, "a.jpg"), c.left) << c.name;
        EXPECT_EQ(Stored(folder, "b.jpg"), "4") << c.name;
        EXPECT_TRUE(copies.Empty()) << c.name;
    }
}

// Pictures of several folders, noted from two layouts: every folder's file follows; a folder
// that is gone, a picture without a record and a folder whose cache is a link keep theirs.
TEST_F(DeletedCopies, EveryFolderFollowsAndOneThatCannotBeWrittenKeepsItsCounts) {
    const std::string one = Folder("one", {{"a.jpg", "2"}, {"b.jpg", "1"}});
    const std::string two = Folder("two", {{"c.jpg", "5"}});
    const std::string gone = Folder("gone", {{"d.jpg", "1"}});
    const std::string elsewhere = Folder("elsewhere", {{"e.jpg", "3"}});
    const std::string linked = dir_.file("linked") + "/";
    fs::create_directories(linked);
    fs::create_directory_symlink(elsewhere + "@P$%#", linked + "@P$%#");
    fs::remove_all(gone);

    DeletedLayoutCopies copies;
    copies.Note({Key(one, "a.jpg"), Key(two, "c.jpg"), Key(gone, "d.jpg"), Key(linked, "e.jpg"), Key(one, "new.jpg")});
    copies.Note({Key(one, "a.jpg"), Key(one, "b.jpg"), Key(two, "c.jpg")});
    copies.Subtract(cfg_);
    EXPECT_EQ(Stored(one, "a.jpg"), "0");
    EXPECT_EQ(Stored(one, "b.jpg"), "0");
    EXPECT_EQ(Stored(one, "new.jpg"), "");
    EXPECT_EQ(Stored(two, "c.jpg"), "3");
    EXPECT_EQ(Stored(elsewhere, "e.jpg"), "3");
    EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
