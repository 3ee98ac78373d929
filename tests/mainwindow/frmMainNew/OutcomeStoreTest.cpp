// Job reports stored while another program holds the database (a second connection with a write
// transaction open) or while the database refuses them: they wait, are stored once the database
// takes them, each layout's record as it is then and only once, and a hold is told once.
#include "MainWindowFixture.h"
#include "mainwindow/OutcomeStore.h"

namespace mainwindowtest {
namespace {

using Part = OutcomeStore::Part;

class OutcomeStoring : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        device = AddImageDevice(1);
        first = AddLayout(device, "first", "4");
        second = AddLayout(device, "second", "4");
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
        // Every write of a layout's row, counted.
        ASSERT_TRUE(folder.Db().Execute("CREATE TABLE Writes (LayoutId INTEGER)"));
        ASSERT_TRUE(folder.Db().Execute("CREATE TRIGGER CountWrites AFTER UPDATE ON Layouts BEGIN "
                                        "INSERT INTO Writes VALUES (NEW.LayoutId); END"));
    }
    clsLayout& Record(int32_t id) { return *layouts.GetLayoutById(id); }
    int Writes(int32_t id) {
        auto rs = folder.Db().Query("SELECT count(*) AS n FROM Writes WHERE LayoutId=?", {id});
        return rs ? static_cast<int>(rs->Field("n").Int()) : -1;
    }
    // Another program begins a write transaction and keeps it open.
    void Hold() {
        other = std::make_unique<db::Connection>(db::ConnectionSettings{folder.DbFile(), mdlMain::DatabasePassword()});
        ASSERT_TRUE(other->Open()) << other->LastError();
        ASSERT_TRUE(other->Execute("BEGIN EXCLUSIVE")) << other->LastError();
    }
    void Release() {
        ASSERT_TRUE(other->Execute("COMMIT")) << other->LastError();
        other.reset();
    }

    clsLayouts layouts;
    OutcomeStore store{layouts};
    std::unique_ptr<db::Connection> other;
    int32_t device = 0, first = 0, second = 0;
};

TEST_F(OutcomeStoring, AReportThatMeetsAHeldDatabaseWaitsIsToldOnceAndIsStoredOnceAfterTheHold) {
    Hold();
    Record(first).State = "2";
    store.Store(first, Part::State);
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_TRUE(store.Held());
    EXPECT_TRUE(store.TakeNews());
    // Later reports of the same hold wait too, and are not told again.
    Record(first).SheetFileId = "sheet of first";
    store.Store(first, Part::Output);
    Record(second).State = "5";
    store.Store(second, Part::State);
    store.Retry();
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_FALSE(store.TakeNews());
    EXPECT_EQ(Stored(first, "State"), "4");
    EXPECT_EQ(Writes(first), 0);

    Release();
    store.Retry();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_FALSE(store.Held());
    EXPECT_EQ(Stored(first, "State"), "2");
    EXPECT_EQ(Stored(first, "SheetFileId"), "sheet of first");
    EXPECT_EQ(Stored(second, "State"), "5");
    store.Retry();
    EXPECT_EQ(Writes(first), 1);
    EXPECT_EQ(Writes(second), 1);

    // A later hold is told again.
    Hold();
    Record(second).State = "4";
    store.Store(second, Part::State);
    EXPECT_TRUE(store.TakeNews());
    Release();
}

// A report that waited on a hold for a layout whose job has started since (its state Working, which
// is never stored) waits for the job's end, not for the database: once the hold has ended nothing
// waits on it, and the job's end is stored at once.
TEST_F(OutcomeStoring, AReportThatWaitsForTheJobsEndNoLongerWaitsOnTheHold) {
    Hold();
    Record(first).State = "4";
    store.Store(first, Part::State);
    ASSERT_TRUE(store.Held());
    Record(first).State = "3";
    Release();
    store.Retry();
    EXPECT_FALSE(store.Held());
    EXPECT_EQ(store.Count(), 1u);
    Record(first).State = "2";
    store.Store(first, Part::State);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(Stored(first, "State"), "2");
    EXPECT_EQ(Writes(first), 1);
}

// Working lives in memory only; a worker's output is stored while the job runs; a layout deleted
// meanwhile is forgotten; a refusal of the database waits, but is no hold to tell.
TEST_F(OutcomeStoring, WhatIsStoredAndWhatWaits) {
    Record(first).State = "3";
    store.Store(first, Part::State);
    EXPECT_EQ(store.Count(), 0u);
    Record(first).SheetFileId = "published";
    store.Store(first, Part::Output);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(Stored(first, "SheetFileId"), "published");
    EXPECT_EQ(Stored(first, "State"), "4");

    RefuseUpdates("Layouts");
    Record(second).State = "2";
    store.Store(second, Part::State);
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_FALSE(store.Held());
    EXPECT_FALSE(store.TakeNews());
    ASSERT_TRUE(layouts.DelLayout(second)) << layouts.ErrInfo();
    store.Retry();
    EXPECT_EQ(store.Count(), 0u);
    AllowUpdates("Layouts");
}

}  // namespace
}  // namespace mainwindowtest
