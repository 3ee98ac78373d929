/*
 * Tests ListUnTypesetPics, which lists a folder's pictures not yet placed on a layout as full
 * paths, each ending in a newline. The fixture builds one folder with pictures, non-picture files,
 * a hidden picture, a subfolder and an "@P$%#" folder holding a working copy and PicInfo.ini
 * records. Each test then reads the list at a chosen depth.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "workbench/PicInfoFile.h"
#include "workbench/UnTypesetPics.h"

namespace fs = std::filesystem;

namespace {

class UnTypesetList : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.str() + "/June/";
        fs::create_directories(root_ + "sub");
        fs::create_directories(root_ + "@P$%#");
        for (const char* name : {"a.jpg", "b.jpg", "c.txt", "d.jpg", "f.png", ".hidden.jpg", "notes.XML", "@P$%#/x.jpg.PC1",
                                 "sub/e.jpg"})
            ASSERT_TRUE(testsupport::WriteFile(root_ + name, "whatever"));
        // a.jpg's record has 2 where b.jpg's has 0 and f.png's has -1; only a.jpg is left out, and
        // c.txt stays out even though it has a record.
        ASSERT_TRUE(testsupport::WriteFile(root_ + "@P$%#/PicInfo.ini",
                                           picinfo::RecordText(1, "a.jpg", "10", "10", "2", "0", "v") +
                                               picinfo::RecordText(2, "b.jpg", "10", "10", "0", "0", "v") +
                                               picinfo::RecordText(3, "f.png", "10", "10", "-1", "0", "v") +
                                               picinfo::RecordText(4, "c.txt", "10", "10", "0", "0", "v")));
    }
    testsupport::TempDir dir_;
    std::string root_;
};

TEST_F(UnTypesetList, FilesWithoutACountAndNoPicturesLeftOut) {
    EXPECT_EQ(ListUnTypesetPics(root_, 1), root_ + "b.jpg\n" + root_ + "d.jpg\n" + root_ + "f.png\n");
}

// Depth 2 adds sub/e.jpg but nothing from the "@P$%#" folder.
TEST_F(UnTypesetList, SubfoldersDownToTheDepth) {
    EXPECT_EQ(ListUnTypesetPics(root_, 2),
              root_ + "b.jpg\n" + root_ + "d.jpg\n" + root_ + "f.png\n" + root_ + "sub/e.jpg\n");
}

// Without the information file no count is known, so a.jpg is listed again.
TEST_F(UnTypesetList, FolderWithoutInformationFileListsEveryFile) {
    fs::remove(root_ + "@P$%#/PicInfo.ini");
    EXPECT_EQ(ListUnTypesetPics(root_, 1),
              root_ + "a.jpg\n" + root_ + "b.jpg\n" + root_ + "d.jpg\n" + root_ + "f.png\n");
}

TEST_F(UnTypesetList, MissingFolderListsNothing) { EXPECT_EQ(ListUnTypesetPics(dir_.str() + "/gone/", 3), ""); }

}  // namespace
