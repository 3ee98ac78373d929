// Applying recorded copy-count changes to the folders' picture information files: the rule for
// one picture's changes, and folders of every kind with a real database holding the changes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PicInfoFolders.h"
#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "support/CountChange.h"
#include "support/PrivateMount.h"
#include "tools/TestDataFolder.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/clsPrivateCfg.h"

namespace fs = std::filesystem;

namespace {

using Count = std::optional<int32_t>;

using testsupport::CountChange;

std::string Text(const Count& v) { return v ? std::to_string(*v) : "-"; }

// One picture's changes, in the order recorded, over the count its record holds: the count to
// store, and what the changes of unknown Before took as theirs.
TEST(CopyCountFollow, EachChangeIsMadeOnceWhateverTheFileHolds) {
    const struct {
        const char* name;
        std::optional<int64_t> stored;  // none: a count that is no whole number
        std::vector<CopyCountChange> changes;
        std::optional<int64_t> result;
        std::vector<std::string> taken;  // Before/After of each change afterwards
    } cases[] = {
        {"the count it was made on: written", 2, {CountChange("k", 3, 2, 5)}, 5, {"2/5"}},
        {"its result: written already", 5, {CountChange("k", 3, 2, 5)}, 5, {"2/5"}},
        {"changed by another since: the change on top", 7, {CountChange("k", 3, 2, 5)}, 10, {"7/10"}},
        {"taken off below 0: held at 0", 1, {CountChange("k", -2, 4, 2)}, 0, {"1/0"}},
        {"above the range: held", 32766, {CountChange("k", 5, 3, 8)}, 32767, {"32766/32767"}},
        {"no whole number, for a save: counts as 0", std::nullopt, {CountChange("k", 1, 0, 1)}, 1, {"0/1"}},
        {"no whole number, for a change on 2: made on 0", std::nullopt, {CountChange("k", 1, 2, 3)}, 1, {"0/1"}},
        {"unknown Before: the count met", 4, {CountChange("k", -1)}, 3, {"4/3"}},
        {"unknown Before, below 0: held", 0, {CountChange("k", -2)}, 0, {"0/0"}},
        {"unknown Before, over a negative count", -3, {CountChange("k", -1)}, 0, {"-3/0"}},
        {"unknown Before, no whole number: left as it is", std::nullopt, {CountChange("k", -1)}, std::nullopt, {"-/-"}},
        {"two deletions, neither written", 5, {CountChange("k", -1, 5, 4), CountChange("k", -1, 4, 3)}, 3, {"5/4", "4/3"}},
        {"two deletions, both written", 3, {CountChange("k", -1, 5, 4), CountChange("k", -1, 4, 3)}, 3, {"5/4", "4/3"}},
        {"a save written, then a deletion", 1, {CountChange("k", 1, 0, 1), CountChange("k", -1)}, 0, {"0/1", "1/0"}},
        {"a deletion waiting, then a save written", 3, {CountChange("k", -1), CountChange("k", 1, 2, 3)}, 2, {"3/2", "2/3"}},
        {"a save waiting, then another", 0, {CountChange("k", 1, 0, 1), CountChange("k", 2, 0, 2)}, 3, {"0/1", "1/3"}},
        {"a save waiting, then another, both written", 3, {CountChange("k", 1, 0, 1), CountChange("k", 2, 1, 3)}, 3,
         {"0/1", "1/3"}},
        {"a save waiting, then a deletion", 0, {CountChange("k", 1, 0, 1), CountChange("k", -1)}, 0, {"0/1", "1/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CopyCountChange> changes = c.changes;
        std::vector<CopyCountChange*> rows;
        for (CopyCountChange& change : changes) rows.push_back(&change);
        EXPECT_EQ(CopyCountApplying::Follow(rows, c.stored), c.result);
        std::vector<std::string> taken;
        for (const CopyCountChange& change : changes) taken.push_back(Text(change.Before) + "/" + Text(change.After));
        EXPECT_EQ(taken, c.taken);
    }
}

// Picture folders with a cache and a picture information file each, a database made by the
// installation helper that holds the recorded changes, and the program's clsPrivateCfg.
class CopyCountApplyingTest : public ::testing::Test, protected picinfotest::PicInfoFolders {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Ok());
        db = data.Open();
        ASSERT_TRUE(db);
    }
    void TearDown() override { CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::None); }

    std::vector<CopyCountChange> Recorded(std::vector<CopyCountChange> changes) {
        std::string why;
        EXPECT_TRUE(CopyCountChanges::Record(*db, changes, why)) << why;
        return changes;
    }
    // The recorded changes, as "key delta before after".
    std::vector<std::string> Left() {
        std::string why;
        const auto pending = CopyCountChanges::Pending(*db, why);
        EXPECT_TRUE(pending) << why;
        std::vector<std::string> left;
        for (const CopyCountChange& c : pending ? pending->Changes : std::vector<CopyCountChange>())
            left.push_back(mdlMain::GetPicNameOfPc1(c.PicKey) + " " + std::to_string(c.Delta) + " " + Text(c.Before) +
                           " " + Text(c.After));
        return left;
    }

    testdb::TestDataFolder data;
    std::unique_ptr<db::Connection> db;
    clsPrivateCfg cfg;
};

// One recorded change on a folder of each kind: the count it leaves, whether it stays recorded
// and how the folder is named.
TEST_F(CopyCountApplyingTest, AFolderTakesItsChangeOnceOrKeepsItWhileItIsGone) {
    const struct {
        const char* name;
        const char* stored;  // a.jpg's count in the file
        CopyCountChange change;
        const char* result;  // a.jpg's count afterwards; "" without a record
        bool gone;           // the folder is not there
        bool pending;        // named as pending, the change stays recorded
    } cases[] = {
        {"c == Before", "2", CountChange("a.jpg", 1, 2, 3), "3", false, false},
        {"c == After", "3", CountChange("a.jpg", 1, 2, 3), "3", false, false},
        {"another count", "7", CountChange("a.jpg", 1, 2, 3), "8", false, false},
        {"unknown Before", "4", CountChange("a.jpg", -3), "1", false, false},
        {"unknown Before, more taken off than stored", "1", CountChange("a.jpg", -3), "0", false, false},
        {"no whole number, taken off", "x", CountChange("a.jpg", -1), "x", false, false},
        {"no record", "2", CountChange("new.jpg", 1, 0, 1), "2", false, false},
        {"gone folder", "2", CountChange("a.jpg", 1, 2, 3), "2", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->Execute("DELETE FROM CopyCountChanges"));
        const std::string folder = Folder("f" + std::to_string(n++), {{"a.jpg", c.stored}, {"b.jpg", "9"}});
        CopyCountChange change = c.change;
        change.PicKey = Key(folder, change.PicKey);
        const std::string moved = dir_.file("moved");
        if (c.gone) fs::rename(folder, moved);
        const CopyCountApplying::Outcome outcome = CopyCountApplying::Apply(cfg, db.get(), Recorded({change}));
        EXPECT_EQ(outcome.Pending, c.pending ? std::vector<std::string>{folder} : std::vector<std::string>{});
        EXPECT_TRUE(outcome.NotKept.empty());
        EXPECT_EQ(outcome.Unchanged, outcome.Pending);
        EXPECT_EQ(Left().size(), c.pending ? 1u : 0u);
        if (c.gone) {
            EXPECT_FALSE(fs::exists(folder));
            fs::rename(moved, folder);
        }
        EXPECT_EQ(Stored(folder, "a.jpg"), c.result);
        EXPECT_EQ(Stored(folder, "b.jpg"), "9");
        EXPECT_EQ(Stored(folder, "new.jpg"), "");
    }
}

// A folder whose counts cannot be kept (read-only, a linked information file or cache folder)
// keeps its file as it is, is named, and its changes are dropped: it is not named again at every
// start.
TEST_F(CopyCountApplyingTest, AFolderThatCannotKeepCountsIsNamedOnceAndItsChangesDropped) {
    const std::string elsewhere = Folder("elsewhere", {{"a.jpg", "5"}});
    const std::string linked = dir_.file("linked") + "/";
    fs::create_directories(linked);
    fs::create_directory_symlink(elsewhere + "@P$%#", linked + "@P$%#");
    const std::string here = Folder("here", {{"a.jpg", "2"}});
    const CopyCountApplying::Outcome outcome =
        CopyCountApplying::Apply(cfg, db.get(), Recorded({CountChange(Key(linked, "a.jpg"), -1), CountChange(Key(here, "a.jpg"), -1)}));
    EXPECT_EQ(outcome.NotKept, std::vector<std::string>{linked});
    EXPECT_EQ(outcome.Unchanged, std::vector<std::string>{linked});
    EXPECT_TRUE(outcome.Pending.empty());
    EXPECT_EQ(Stored(elsewhere, "a.jpg"), "5");
    EXPECT_EQ(Stored(here, "a.jpg"), "1");
    EXPECT_TRUE(Left().empty());

    // A read-only card (the one case that needs a mount, last).
    const std::string card = Folder("card", {{"a.jpg", "2"}});
    const std::vector<CopyCountChange> onCard = Recorded({CountChange(Key(card, "a.jpg"), 1, 2, 3)});
    testsupport::ReadOnlyFolder readOnly(card);
    REQUIRE_MOUNT(readOnly);
    const CopyCountApplying::Outcome read = CopyCountApplying::Apply(cfg, db.get(), onCard);
    EXPECT_EQ(read.NotKept, std::vector<std::string>{card});
    EXPECT_EQ(read.Unchanged, std::vector<std::string>{card});
    EXPECT_EQ(Stored(card, "a.jpg"), "2");
    EXPECT_TRUE(Left().empty());
    const CopyCountApplying::Outcome again = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_TRUE(again.Unchanged.empty());
    EXPECT_EQ(again.DbError, "");
}

// Ended after the files were written and before the changes were cleared, as a kill there ends
// it: the changes stay recorded with the counts they took, and applying them again changes
// nothing. A change of unknown Before is recorded with its counts before its file is written.
TEST_F(CopyCountApplyingTest, ChangesLeftAfterTheirFilesWereWrittenAreNotMadeTwice) {
    const std::string one = Folder("one", {{"a.jpg", "2"}, {"b.jpg", "4"}});
    const std::string two = Folder("two", {{"c.jpg", "1"}});
    const std::vector<CopyCountChange> saved =
        Recorded({CountChange(Key(one, "a.jpg"), 2, 2, 4), CountChange(Key(two, "c.jpg"), 1, 1, 2)});
    const std::vector<CopyCountChange> deleted = Recorded({CountChange(Key(one, "b.jpg"), -1), CountChange(Key(one, "a.jpg"), -1)});
    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::BeforeClearing);
    std::vector<CopyCountChange> all = saved;
    all.insert(all.end(), deleted.begin(), deleted.end());
    EXPECT_TRUE(CopyCountApplying::Apply(cfg, db.get(), all).Unchanged.empty());
    EXPECT_EQ(Stored(one, "a.jpg"), "3");
    EXPECT_EQ(Stored(one, "b.jpg"), "3");
    EXPECT_EQ(Stored(two, "c.jpg"), "2");
    EXPECT_EQ(Left(), (std::vector<std::string>{"a.jpg 2 2 4", "c.jpg 1 1 2", "b.jpg -1 4 3", "a.jpg -1 4 3"}));

    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::None);
    const CopyCountApplying::Outcome again = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_TRUE(again.Unchanged.empty());
    EXPECT_EQ(again.DbError, "");
    EXPECT_EQ(Stored(one, "a.jpg"), "3");
    EXPECT_EQ(Stored(one, "b.jpg"), "3");
    EXPECT_EQ(Stored(two, "c.jpg"), "2");
    EXPECT_TRUE(Left().empty());
}

// Ended before any folder was read: everything stays recorded and is applied by the next pass;
// a folder gone then keeps its changes and is named, and takes them at a later pass.
TEST_F(CopyCountApplyingTest, ChangesLeftBeforeTheirFoldersWaitForTheFolders) {
    const std::string one = Folder("one", {{"a.jpg", "2"}});
    const std::string card = Folder("card", {{"p.jpg", "3"}, {"q.jpg", "1"}});
    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::BeforeFolders);
    const CopyCountApplying::Outcome none = CopyCountApplying::Apply(
        cfg, db.get(),
        Recorded({CountChange(Key(card, "p.jpg"), -1), CountChange(Key(one, "a.jpg"), 1, 2, 3), CountChange(Key(card, "q.jpg"), 1, 1, 2)}));
    EXPECT_TRUE(none.Unchanged.empty());
    EXPECT_EQ(Stored(one, "a.jpg"), "2");
    EXPECT_EQ(Left().size(), 3u);

    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::None);
    const std::string away = dir_.file("away");
    fs::rename(card, away);
    const CopyCountApplying::Outcome first = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_EQ(first.DbError, "");
    EXPECT_EQ(first.Pending, std::vector<std::string>{card});
    EXPECT_EQ(Stored(one, "a.jpg"), "3");
    EXPECT_EQ(Left(), (std::vector<std::string>{"p.jpg -1 - -", "q.jpg 1 1 2"}));
    const std::string text = CopyCountApplying::StartText(first);
    EXPECT_EQ(text, gLanguage().F_Main_CopiesPending() + "\n" + card + "\n\n" + gLanguage().F_Main_CopiesForget());

    fs::rename(away, card);
    const CopyCountApplying::Outcome second = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_TRUE(second.Unchanged.empty());
    EXPECT_EQ(CopyCountApplying::StartText(second), "");
    EXPECT_EQ(Stored(card, "p.jpg"), "2");
    EXPECT_EQ(Stored(card, "q.jpg"), "2");
    EXPECT_EQ(Stored(one, "a.jpg"), "3");
    EXPECT_TRUE(Left().empty());
}

// A change left waiting for a folder that was not there, the folder back, and a later change of
// the same picture: the waiting one is made first, in the order recorded, and each records the
// counts it took, so that a pass ended after the file was written (and the start after it) finds
// every change made once.
TEST_F(CopyCountApplyingTest, AChangeWaitingForItsFolderIsMadeBeforeALaterOne) {
    const struct {
        const char* name;
        const char* stored;  // a.jpg's count before either change
        CopyCountChange waiting, later;
        const char* result;
    } cases[] = {
        {"a save waiting, then a save read on the old count", "0", CountChange("a.jpg", 1, 0, 1),
         CountChange("a.jpg", 1, 0, 1), "2"},
        {"a save waiting, then a deletion", "0", CountChange("a.jpg", 1, 0, 1), CountChange("a.jpg", -1), "0"},
        {"a deletion waiting, then a save", "1", CountChange("a.jpg", -1), CountChange("a.jpg", 1, 1, 2), "1"},
        {"two pictures, one waiting", "3", CountChange("a.jpg", 2, 3, 5), CountChange("b.jpg", 1, 3, 4), "5"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->Execute("DELETE FROM CopyCountChanges"));
        const std::string folder = Folder("w" + std::to_string(n++), {{"a.jpg", c.stored}, {"b.jpg", c.stored}});
        CopyCountChange waiting = c.waiting, later = c.later;
        waiting.PicKey = Key(folder, waiting.PicKey);
        later.PicKey = Key(folder, later.PicKey);
        const std::string away = dir_.file("away");
        fs::rename(folder, away);
        EXPECT_EQ(CopyCountApplying::Apply(cfg, db.get(), Recorded({waiting})).Pending, std::vector<std::string>{folder});
        fs::rename(away, folder);
        EXPECT_EQ(Stored(folder, "a.jpg"), c.stored);

        CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::BeforeClearing);
        EXPECT_TRUE(CopyCountApplying::Apply(cfg, db.get(), Recorded({later}), CopyCountApplying::Clearing::Later)
                        .Unchanged.empty());
        CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::None);
        EXPECT_EQ(Stored(folder, "a.jpg"), c.result);
        const CopyCountApplying::Outcome start = CopyCountApplying::ApplyRecorded(cfg, *db);
        EXPECT_TRUE(start.Unchanged.empty());
        EXPECT_EQ(start.DbError, "");
        EXPECT_EQ(Stored(folder, "a.jpg"), c.result);
        EXPECT_TRUE(Left().empty());
    }
}

// A change that met another count than the one it was recorded on is recorded again with the
// count it met before the file changes: a pass ended after the file was written does not make it
// a second time.
TEST_F(CopyCountApplyingTest, AChangeMadeOnAnotherCountIsNotMadeTwice) {
    const std::string one = Folder("one", {{"a.jpg", "7"}});
    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::BeforeClearing);
    EXPECT_TRUE(CopyCountApplying::Apply(cfg, db.get(), Recorded({CountChange(Key(one, "a.jpg"), 3, 2, 5)})).Unchanged.empty());
    EXPECT_EQ(Stored(one, "a.jpg"), "10");
    EXPECT_EQ(Left(), std::vector<std::string>{"a.jpg 3 7 10"});
    CopyCountApplying::InterruptForTest(CopyCountApplying::Interrupt::None);
    EXPECT_TRUE(CopyCountApplying::ApplyRecorded(cfg, *db).Unchanged.empty());
    EXPECT_EQ(Stored(one, "a.jpg"), "10");
    EXPECT_TRUE(Left().empty());
}

// Without the database a recorded change of unknown Before is not made: its counts could not be
// kept first, and the next start would make it again. It waits for the next pass; a change whose
// counts are known is made.
TEST_F(CopyCountApplyingTest, WithoutTheDatabaseAChangeOfUnknownBeforeWaits) {
    const std::string one = Folder("one", {{"a.jpg", "2"}});
    const std::string two = Folder("two", {{"b.jpg", "2"}});
    const CopyCountApplying::Outcome outcome = CopyCountApplying::Apply(
        cfg, nullptr, Recorded({CountChange(Key(one, "a.jpg"), -1), CountChange(Key(two, "b.jpg"), 1, 2, 3)}));
    EXPECT_EQ(outcome.Pending, std::vector<std::string>{one});
    EXPECT_EQ(Stored(one, "a.jpg"), "2");
    EXPECT_EQ(Stored(two, "b.jpg"), "3");
    EXPECT_TRUE(CopyCountApplying::ApplyRecorded(cfg, *db).Unchanged.empty());
    EXPECT_EQ(Stored(one, "a.jpg"), "1");
    EXPECT_EQ(Stored(two, "b.jpg"), "3");
    EXPECT_TRUE(Left().empty());
}

// A table that cannot be read is told as a database failure; rows that cannot be read are
// named once and removed (they can never be made), the others applied.
TEST_F(CopyCountApplyingTest, ARecordThatCannotBeReadIsNamedOnceAndRemoved) {
    const std::string one = Folder("one", {{"a.jpg", "2"}});
    const std::string cache = one + "@P$%#/";
    ASSERT_TRUE(db->Execute("INSERT INTO CopyCountChanges (Folder, Changes) VALUES (?, ?), (?, ?)",
                            {cache, "many - - 9 a.jpg.PC1\n", cache, "1 - - 9 a.jpg.PC1\n"}));
    ASSERT_EQ(Key(one, "a.jpg"), cache + "a.jpg.PC1");
    const CopyCountApplying::Outcome first = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_TRUE(first.Unchanged.empty());
    EXPECT_EQ(first.DbError, "");
    EXPECT_NE(first.Damaged.find("'many - - 9"), std::string::npos) << first.Damaged;
    EXPECT_EQ(CopyCountApplying::DamagedText(first), gLanguage().F_Main_CopiesDamaged() + "\n" + first.Damaged + "\n");
    EXPECT_EQ(Stored(one, "a.jpg"), "3");
    auto rs = db->Query("SELECT count(*) AS n FROM CopyCountChanges");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("n").Int(), 0);
    const CopyCountApplying::Outcome second = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_EQ(second.Damaged, "");
    EXPECT_EQ(CopyCountApplying::DamagedText(second), "");

    ASSERT_TRUE(db->Execute("DROP TABLE CopyCountChanges"));
    const CopyCountApplying::Outcome none = CopyCountApplying::ApplyRecorded(cfg, *db);
    EXPECT_TRUE(none.Unchanged.empty());
    EXPECT_NE(none.DbError.find("no such table"), std::string::npos) << none.DbError;
}

}  // namespace
