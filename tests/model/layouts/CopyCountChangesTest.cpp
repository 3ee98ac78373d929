// The copy-count changes a layout's folders owe, recorded in table CopyCountChanges in the
// transaction that stores, edits or deletes the layout.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "model/CopyCountChanges.h"
#include "support/CountChange.h"
#include "model/clsLayouts.h"

using layouttest::MakeDetail;
using layouttest::MakeLayout;

namespace {

using testsupport::CountChange;

std::string Text(const std::optional<int32_t>& v) { return v ? std::to_string(*v) : "-"; }

// A change as "key delta before after".
std::string Dump(const CopyCountChange& c) {
    return c.PicKey + " " + std::to_string(c.Delta) + " " + Text(c.Before) + " " + Text(c.After);
}

class CopyCountChangesTest : public layouttest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
    }
    clsLayout NewLayout(const std::string& name) {
        clsLayout l = MakeLayout(1, name);
        EXPECT_TRUE(l.LayoutDetails());
        if (l.LayoutDetails()) l.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 600, 900));
        return l;
    }
    // The recorded changes as the program reads them, dumped.
    std::vector<std::string> Recorded() {
        std::string why;
        const auto pending = CopyCountChanges::Pending(*db, why);
        EXPECT_TRUE(pending) << why;
        EXPECT_EQ(pending ? pending->Damaged : "", "");
        std::vector<std::string> dumps;
        if (pending)
            for (const CopyCountChange& c : pending->Changes) dumps.push_back(Dump(c));
        return dumps;
    }
    std::vector<int64_t> Ids(const std::vector<CopyCountChange>& changes) {
        std::vector<int64_t> ids;
        for (const CopyCountChange& c : changes) ids.push_back(c.ChangeId);
        return ids;
    }

    clsLayouts layouts;
};

}  // namespace

// Storing, editing and deleting record their changes with the layout, in the order given, each
// change given its key: one row for a store's changes of one folder; a store without changes
// records none.
TEST_F(CopyCountChangesTest, EveryStoreRecordsItsChangesWithTheLayout) {
    clsLayout l = NewLayout("stored");
    std::vector<CopyCountChange> saved = {CountChange("/p/@P$%#/a.jpg.PC1", 2, 0, 2), CountChange("/p/@P$%#/b.jpg.PC1", -1, 3, 2)};
    ASSERT_TRUE(layouts.AddLayout(l, &saved)) << layouts.ErrInfo();
    EXPECT_GT(saved[0].ChangeId, 0);
    EXPECT_EQ(saved[1].ChangeId, saved[0].ChangeId);  // one folder, one row
    EXPECT_EQ(Count("CopyCountChanges"), 1);

    std::vector<CopyCountChange> edited = {CountChange("/q/@P$%#/c.jpg.PC1", 1, 32767, 32767)};
    ASSERT_TRUE(layouts.EditLayout(l, false, &edited)) << layouts.ErrInfo();
    EXPECT_GT(edited[0].ChangeId, saved[1].ChangeId);
    EXPECT_EQ(Count("CopyCountChanges"), 2);
    std::vector<CopyCountChange> none;
    ASSERT_TRUE(layouts.EditLayout(l, true, &none)) << layouts.ErrInfo();
    ASSERT_TRUE(layouts.EditLayout(l, true)) << layouts.ErrInfo();

    std::vector<CopyCountChange> deleted = {CountChange("/p/@P$%#/a.jpg.PC1", -2)};
    ASSERT_TRUE(layouts.DelLayout(l.LayoutId, &deleted)) << layouts.ErrInfo();
    EXPECT_GT(deleted[0].ChangeId, edited[0].ChangeId);

    EXPECT_EQ(Recorded(), (std::vector<std::string>{"/p/@P$%#/a.jpg.PC1 2 0 2", "/p/@P$%#/b.jpg.PC1 -1 3 2",
                                                    "/q/@P$%#/c.jpg.PC1 1 32767 32767", "/p/@P$%#/a.jpg.PC1 -2 - -"}));
}

// A store the database refuses, for the layout or for its changes, leaves neither: the layout and
// the changes its folders owe commit together or not at all.
TEST_F(CopyCountChangesTest, ARefusedStoreRecordsNoChangeAndARefusedChangeStoresNoLayout) {
    const struct {
        const char* what;
        const char* refused;  // the table whose inserts, updates or deletions fail
        const char* action;   // "add", "edit" or "del"
    } cases[] = {
        {"add refused", "Layouts", "add"},       {"add of the changes refused", "CopyCountChanges", "add"},
        {"edit refused", "LayoutDetails", "edit"}, {"edit of the changes refused", "CopyCountChanges", "edit"},
        {"deletion refused", "Layouts", "del"},  {"deletion of the changes refused", "CopyCountChanges", "del"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->Execute("DELETE FROM CopyCountChanges"));
        clsLayout l = NewLayout(c.what);
        const std::string action = c.action;
        if (action != "add") {
            ASSERT_TRUE(layouts.AddLayout(l)) << layouts.ErrInfo();
        }
        const int64_t layoutsBefore = Count("Layouts"), detailsBefore = Count("LayoutDetails");
        const std::string event = action == "del" && std::string(c.refused) == "Layouts" ? "DELETE" : "INSERT";
        ASSERT_TRUE(db->Execute(std::string("CREATE TRIGGER Refuse BEFORE ") + event + " ON " + c.refused +
                                " BEGIN SELECT RAISE(ABORT, 'refused'); END"))
            << db->LastError();
        std::vector<CopyCountChange> counts = {CountChange("/p/@P$%#/a.jpg.PC1", 1, 0, 1), CountChange("/p/@P$%#/b.jpg.PC1", 1, 4, 5)};
        const bool ok = action == "add"    ? layouts.AddLayout(l, &counts)
                        : action == "edit" ? layouts.EditLayout(l, false, &counts)
                                           : layouts.DelLayout(l.LayoutId, &counts);
        EXPECT_FALSE(ok);
        EXPECT_NE(layouts.ErrInfo().find("refused"), std::string::npos) << layouts.ErrInfo();
        EXPECT_EQ(Ids(counts), (std::vector<int64_t>{0, 0}));
        EXPECT_EQ(Count("CopyCountChanges"), 0);
        EXPECT_EQ(Count("Layouts"), layoutsBefore);
        EXPECT_EQ(Count("LayoutDetails"), detailsBefore);
        EXPECT_EQ(db->TransDepth(), 0);
        ASSERT_TRUE(db->Execute("DROP TRIGGER Refuse"));
        if (action == "del") {
            ASSERT_TRUE(layouts.DelLayout(l.LayoutId)) << layouts.ErrInfo();
        }
    }
}

// A deletion's changes take their Before and After once the folder was read; the changes a
// folder took are deleted, others stay.
TEST_F(CopyCountChangesTest, ResolvedChangesKeepTheirCountsAndClearedOnesGo) {
    std::vector<CopyCountChange> counts;
    for (const char* key : {"/p/@P$%#/a.jpg.PC1", "/p/@P$%#/b.jpg.PC1", "/q/@P$%#/c.jpg.PC1", "/p/@P$%#/d.jpg.PC1"})
        counts.push_back(CountChange(key, -1));
    std::string why;
    ASSERT_TRUE(CopyCountChanges::Record(*db, counts, why)) << why;
    counts[1].Before = 4;
    counts[1].After = 3;
    counts[3].Before = 0;
    counts[3].After = 0;
    // The row of folder /p, written again from all its changes.
    ASSERT_TRUE(CopyCountChanges::Resolve(*db, {counts[0], counts[1], counts[3]}, why)) << why;
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"/p/@P$%#/a.jpg.PC1 -1 - -", "/p/@P$%#/b.jpg.PC1 -1 4 3",
                                                    "/p/@P$%#/d.jpg.PC1 -1 0 0", "/q/@P$%#/c.jpg.PC1 -1 - -"}));
    ASSERT_TRUE(CopyCountChanges::Clear(*db, {counts[3].ChangeId, counts[0].ChangeId, counts[1].ChangeId}, why)) << why;
    EXPECT_EQ(Recorded(), std::vector<std::string>{"/q/@P$%#/c.jpg.PC1 -1 - -"});
    ASSERT_TRUE(CopyCountChanges::Clear(*db, {}, why)) << why;
    EXPECT_EQ(Count("CopyCountChanges"), 1);
}

// A row that cannot be read is left as it is and named; the others are listed. Names may hold
// blanks and are read by their length.
TEST_F(CopyCountChangesTest, ADamagedRowIsLeftAndNamed) {
    ASSERT_TRUE(db->Execute(
        "INSERT INTO CopyCountChanges (ChangeId, Folder, Changes) VALUES "
        "(1, '/p/@P$%#/', '1 0 1 9 a.jpg.PC1' || char(10) || '2 - - 12 b c .jpg.PC1' || char(10)), "
        "(2, '/p/@P$%#/', 'many - - 9 b.jpg.PC1' || char(10)), (3, '/p/@P$%#/', '1 0 - 9 c.jpg.PC1' || char(10)), "
        "(4, '', '1 - - 9 d.jpg.PC1' || char(10)), (5, '/p/@P$%#/', '9999999999 - - 9 e.jpg.PC1' || char(10)), "
        "(6, '/p/@P$%#/', '1 - - 99 f.jpg.PC1' || char(10)), (7, '/p/@P$%#/', ''), (8, '/p/@P$%#/', 17), "
        "(9, '/p/@P$%#/', '-1 - - 9 g.jpg.PC1' || char(10))"));
    std::string why;
    const auto pending = CopyCountChanges::Pending(*db, why);
    ASSERT_TRUE(pending) << why;
    const std::vector<CopyCountChange>& changes = pending->Changes;
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(Dump(changes[0]), "/p/@P$%#/a.jpg.PC1 1 0 1");
    EXPECT_EQ(Dump(changes[1]), "/p/@P$%#/b c .jpg.PC1 2 - -");
    EXPECT_EQ(changes[1].ChangeId, 1);
    EXPECT_EQ(Dump(changes[2]), "/p/@P$%#/g.jpg.PC1 -1 - -");
    const std::string& damaged = pending->Damaged;
    for (const char* row : {"row 2:", "row 3:", "row 4:", "row 5:", "row 6:", "row 7:", "row 8:"})
        EXPECT_NE(damaged.find(row), std::string::npos) << damaged;
    EXPECT_EQ(damaged.find("row 1:"), std::string::npos) << damaged;
    EXPECT_EQ(pending->DamagedIds, (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Count("CopyCountChanges"), 9);
}

// A database made before the table existed gets it when the layouts are loaded; one that has it
// keeps its rows.
TEST_F(CopyCountChangesTest, AnEarlierDatabaseGetsTheTableOnLoad) {
    ASSERT_TRUE(db->Execute("INSERT INTO CopyCountChanges (Folder, Changes) VALUES ('/p/@P$%#/', '-1 - - 9 a.jpg.PC1')"));
    clsLayouts again;
    ASSERT_TRUE(again.Config()) << again.ErrInfo();
    EXPECT_EQ(Count("CopyCountChanges"), 1);

    ASSERT_TRUE(db->Execute("DROP TABLE CopyCountChanges"));
    clsLayouts upgraded;
    ASSERT_TRUE(upgraded.Config()) << upgraded.ErrInfo();
    EXPECT_EQ(Count("CopyCountChanges"), 0);
    clsLayout l = NewLayout("after the upgrade");
    std::vector<CopyCountChange> counts = {CountChange("/p/@P$%#/a.jpg.PC1", 1, 0, 1)};
    ASSERT_TRUE(upgraded.AddLayout(l, &counts)) << upgraded.ErrInfo();
    EXPECT_EQ(Recorded(), std::vector<std::string>{"/p/@P$%#/a.jpg.PC1 1 0 1"});
}

// While another writer holds the database the table cannot be made: the load fails with the
// cause, and the next load makes it.
TEST_F(CopyCountChangesTest, ATableThatCannotBeMadeFailsTheLoad) {
    ASSERT_TRUE(db->Execute("DROP TABLE CopyCountChanges"));
    auto other = data.Open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Execute("BEGIN EXCLUSIVE")) << other->LastError();
    clsLayouts locked;
    EXPECT_FALSE(locked.Config());
    EXPECT_NE(locked.ErrInfo().find("database is locked"), std::string::npos) << locked.ErrInfo();
    ASSERT_TRUE(other->Execute("COMMIT")) << other->LastError();
    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    EXPECT_EQ(Count("CopyCountChanges"), 0);
}
