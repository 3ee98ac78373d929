#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "PicInfoFolders.h"
#include "workbench/clsPbedPicRecords.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;

namespace {

// Picture folders with a cache and a picture information file each; a private clsPrivateCfg
// serves as the program's one instance while the test runs.
class PbedPicRecords : public ::testing::Test, protected picinfotest::PicInfoFolders {
protected:
    void SetUp() override { gPrivateCfg = &cfg_; }
    void TearDown() override { gPrivateCfg = nullptr; }

    // The save as the workbench makes it, without a database: the changes applied as they are.
    static void Save(clsPbedPicRecords& records) { records.Save(records.Changes()); }

    static void SetStored(const std::string& folder, const std::string& pic, const std::string& count) {
        clsPrivateCfg writer;
        writer.Config(mdlMain::GetPicInfoIniOfFolder(folder));
        writer.WritePicsInfo(pic, "CopyNum", count);
    }

    clsPrivateCfg cfg_;
};

}  // namespace

// The sequences of a work on one sheet, each followed by a save; the counts are read straight
// from disk after the save, so each folder's file was written by then.
TEST_F(PbedPicRecords, SavedCountsAreStoredPlusNetCopiesAndNeverNegative) {
    struct Case {
        const char* name;
        std::string stored;                                     // CopyNum before the work
        std::function<void(clsPbedPicRecords&, const std::string& key, int16_t stored)> work;
        std::string expected;                                   // CopyNum after the save
    };
    const std::vector<Case> cases = {
        {"placed three times", "2", [](auto& r, auto& k, int16_t c) { for (int i = 0; i < 3; ++i) r.AddPdedPic(k, 1, c); }, "5"},
        {"restored, then deleted", "4", [](auto& r, auto& k, int16_t c) { r.AddPdedPic(k, 0, c); r.DelPdedPic(k, 1); }, "3"},
        {"restored and deleted with no count stored", "0",
         [](auto& r, auto& k, int16_t c) { r.AddPdedPic(k, 0, c); r.DelPdedPic(k, 1); }, "0"},
        {"two restored copies deleted with one stored", "1",
         [](auto& r, auto& k, int16_t c) { r.AddPdedPic(k, 0, c); r.AddPdedPic(k, 0, c); r.DelPdedPic(k, 1); r.DelPdedPic(k, 1); }, "0"},
        {"placed at the top of the range", "32767", [](auto& r, auto& k, int16_t c) { r.AddPdedPic(k, 1, c); }, "32767"},
        {"placed and deleted again: nothing written", "7",
         [](auto& r, auto& k, int16_t) { r.AddPdedPic(k, 1, 3); r.DelPdedPic(k, 1); }, "7"},
        {"deleted without a record: nothing written", "6", [](auto& r, auto& k, int16_t) { r.DelPdedPic(k, 1); }, "6"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("f" + std::to_string(n++), {{"a.jpg", c.stored}, {"b.jpg", "9"}});
        clsPbedPicRecords records;
        c.work(records, Key(folder, "a.jpg"), static_cast<int16_t>(std::stoi(c.stored)));
        Save(records);
        EXPECT_EQ(Stored(folder, "a.jpg"), c.expected);
        EXPECT_EQ(Stored(folder, "b.jpg"), "9");
        for (int i = 0; i < records.RecordNum(); ++i) {
            EXPECT_EQ(records.GetPbedPicRecordByIdx(i)->NewNum(), 0);
            EXPECT_GE(records.GetPbedPicRecordByIdx(i)->OldNum(), 0);
        }
    }
}

TEST_F(PbedPicRecords, ASecondSaveCountsFromTheStoredValues) {
    const std::string folder = Folder("pics", {{"a.jpg", "2"}});
    const std::string key = Key(folder, "a.jpg");
    clsPbedPicRecords records;
    for (int i = 0; i < 3; ++i) records.AddPdedPic(key, 1, 2);
    Save(records);
    ASSERT_EQ(Stored(folder, "a.jpg"), "5");
    EXPECT_EQ(records.GetPbedPicOldCopyNum(key), 5);
    EXPECT_EQ(records.GetPbedPicNewCopyNum(key), 0);

    // Nothing changed since: the second save writes nothing, even over a value changed meanwhile.
    SetStored(folder, "a.jpg", "11");
    Save(records);
    EXPECT_EQ(Stored(folder, "a.jpg"), "11");

    // A count changed since it was read takes the change on top: what changed it is kept.
    records.DelPdedPic(key, 1);
    Save(records);
    EXPECT_EQ(Stored(folder, "a.jpg"), "10");
}

TEST_F(PbedPicRecords, PicturesOfSeveralFoldersAreWrittenEachToItsOwnFile) {
    const std::string one = Folder("one", {{"same.jpg", "1"}, {"x.jpg", "0"}});
    const std::string two = Folder("two", {{"same.jpg", "5"}});
    clsPbedPicRecords records;
    // Interleaved folders: one, two, one.
    records.AddPdedPic(Key(one, "same.jpg"), 1, 1);
    records.AddPdedPic(Key(two, "same.jpg"), 1, 5);
    records.AddPdedPic(Key(one, "x.jpg"), 1, 0);
    records.AddPdedPic(Key(two, "same.jpg"), 1, 5);
    EXPECT_EQ(records.RecordNum(), 3) << "the same file name in two folders has two records";
    Save(records);
    EXPECT_EQ(Stored(one, "same.jpg"), "2");
    EXPECT_EQ(Stored(one, "x.jpg"), "1");
    EXPECT_EQ(Stored(two, "same.jpg"), "7");
}

TEST_F(PbedPicRecords, RecordsKeepTheirOrderAndFirstStoredCount) {
    clsPbedPicRecords records;
    records.AddPdedPic("/p/@P$%#/b.jpg.PC1", 1, 4);
    records.AddPdedPic("/p/@P$%#/a.jpg.PC1", 0, 2);
    records.AddPdedPic("/p/@P$%#/b.jpg.PC1", 1, 9);  // the OldNum of a later add is not used
    records.AddPdedPic("/p/@P$%#/B.jpg.PC1", 1, 1);  // keys are case-sensitive
    ASSERT_EQ(records.RecordNum(), 3);
    EXPECT_EQ(records.GetPbedPicRecordByIdx(0)->PathFileName(), "/p/@P$%#/b.jpg.PC1");
    EXPECT_EQ(records.GetPbedPicRecordByIdx(0)->OldNum(), 4);
    EXPECT_EQ(records.GetPbedPicRecordByIdx(0)->NewNum(), 2);
    EXPECT_EQ(records.GetPbedPicRecordByIdx(1)->PathFileName(), "/p/@P$%#/a.jpg.PC1");
    EXPECT_EQ(records.GetPbedPicRecordByIdx(2)->PathFileName(), "/p/@P$%#/B.jpg.PC1");
    EXPECT_EQ(records.GetPbedPicRecordByIdx(-1), nullptr);
    EXPECT_EQ(records.GetPbedPicRecordByIdx(3), nullptr);
    EXPECT_EQ(records.GetPbedPicOldCopyNum("/p/@P$%#/none.jpg.PC1"), 0);
    EXPECT_EQ(records.GetPbedPicNewCopyNum("/p/@P$%#/none.jpg.PC1"), 0);
}

TEST_F(PbedPicRecords, AMissingFileOrPictureRecordLosesNothingElse) {
    const std::string folder = Folder("pics", {{"a.jpg", "1"}});
    const std::string gone = dir_.file("gone") + "/";  // no folder at all
    clsPbedPicRecords records;
    records.AddPdedPic(Key(gone, "g.jpg"), 1, 0);
    records.AddPdedPic(Key(folder, "unknown.jpg"), 1, 0);  // not in the file
    records.AddPdedPic(Key(folder, "a.jpg"), 1, 1);
    Save(records);
    EXPECT_EQ(Stored(folder, "a.jpg"), "2");
    EXPECT_EQ(Stored(folder, "unknown.jpg"), "");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(records.GetPbedPicNewCopyNum(Key(gone, "g.jpg")), 0);
}

// A stored layout edited: copies restored from it (Num 0), copies placed (Num 1) and copies
// removed. While its restored copies are kept (its output may exist), the picture's count never
// goes below what it was; copies placed beyond those it held count. Otherwise removing counts.
TEST_F(PbedPicRecords, KeptRestoredCopiesStayCountedAndNewOnesCount) {
    const struct {
        const char* name;
        int restored, placed, removed;
        bool keep;
        const char* expected;  // CopyNum after the save, 5 before
        bool kept;             // the count Save keeps is above stored + NewNum
    } cases[] = {
        {"both restored removed", 2, 0, 2, true, "5", true},
        {"both restored removed, given back", 2, 0, 2, false, "3", false},
        {"one removed, one placed", 2, 1, 1, true, "5", false},
        {"both removed, one placed", 2, 1, 2, true, "5", true},
        {"both removed, three placed", 2, 3, 2, true, "6", false},
        {"one more placed", 2, 1, 0, true, "6", false},
        {"not restored, placed twice, removed once", 0, 2, 1, true, "6", false},
        {"not restored, placed and removed", 0, 1, 1, true, "5", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = Folder("k" + std::to_string(n++), {{"a.jpg", "5"}});
        const std::string key = Key(folder, "a.jpg");
        clsPbedPicRecords records;
        for (int i = 0; i < c.restored; ++i) records.AddPdedPic(key, 0, 5);
        for (int i = 0; i < c.placed; ++i) records.AddPdedPic(key, 1, 5);
        for (int i = 0; i < c.removed; ++i) records.DelPdedPic(key, 1);
        records.KeepRestoredCopies(c.keep);
        EXPECT_EQ(records.KeptKeys(), c.kept ? std::vector<std::string>{key} : std::vector<std::string>{});
        Save(records);
        EXPECT_EQ(Stored(folder, "a.jpg"), c.expected);
        EXPECT_EQ(std::to_string(records.GetPbedPicOldCopyNum(key)), c.expected);
        EXPECT_EQ(records.GetPbedPicNewCopyNum(key), 0);
    }
}
