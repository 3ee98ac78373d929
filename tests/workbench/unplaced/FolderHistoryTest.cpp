/*
 * Checks that FolderHistory holds at most 51 distinct folder paths, compares them byte for byte,
 * answers each Add with Added, Present or Full, and shows an entry as its last folder name.
 */
#include <gtest/gtest.h>

#include <string>

#include "workbench/FolderHistory.h"

namespace {

using Result = FolderHistory::AddResult;

TEST(FolderHistory, HoldsFiftyOneFoldersEachOnce) {
    FolderHistory history;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(history.Add("/pics/" + std::to_string(i) + "/"), Result::Added);
    EXPECT_EQ(history.Add("/pics/50/"), Result::Added);  // the 51st
    // With 51 entries held, a new path is refused as Full; after the Remove below frees a slot,
    // the same path is Added.
    EXPECT_EQ(history.Add("/pics/51/"), Result::Full);
    EXPECT_EQ(history.Add("/pics/3/"), Result::Present);  // a present folder is no addition
    EXPECT_EQ(history.Count(), 51);
    // The last path added ends the list, although "/pics/9/" would sort after it.
    EXPECT_EQ(history.Paths().back(), "/pics/50/");
    EXPECT_TRUE(history.Remove("/pics/3/"));
    EXPECT_FALSE(history.Remove("/pics/3/"));
    EXPECT_EQ(history.Add("/pics/51/"), Result::Added);
}

TEST(FolderHistory, FoldersAreComparedExactly) {
    FolderHistory history;
    EXPECT_EQ(history.Add("/Pics/June/"), Result::Added);
    EXPECT_EQ(history.Add("/pics/june/"), Result::Added);
    // Only the missing trailing slash differs, and that alone makes a new entry.
    EXPECT_EQ(history.Add("/Pics/June"), Result::Added);
    EXPECT_EQ(history.Add("/Pics/June/"), Result::Present);
    EXPECT_EQ(history.Count(), 3);
}

TEST(FolderHistory, AnEntryReadsAsTheFolderName) {
    const struct {
        const char* path;
        const char* text;
    } cases[] = {{"/pics/June/", "June"}, {"/June/", "June"}, {"/pics/a b/", "a b"}, {"/", ""}};
    for (const auto& c : cases) EXPECT_EQ(FolderHistory::ItemText(c.path), c.text) << c.path;
}

}  // namespace
