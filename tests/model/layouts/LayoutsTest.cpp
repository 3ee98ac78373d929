#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "core/mdlMainDb.h"
#include "model/SheetFile.h"
#include "model/clsLayouts.h"

namespace fs = std::filesystem;
using layouttest::Dump;
using layouttest::Err;
using layouttest::MakeDetail;
using layouttest::MakeLayout;

namespace {

class LayoutsTest : public layouttest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_TRUE(layouts.Config()) << layouts.ErrInfo();
    }
    // A new layout with two details, stored through the collection.
    clsLayout Add(int32_t deviceId, const std::string& name, const std::string& state = "1") {
        clsLayout l = MakeLayout(deviceId, name);
        l.State = state;
        EXPECT_TRUE(l.LayoutDetails());
        if (l.LayoutDetails()) {
            l.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 600, 900, "/pics/" + name + "-1.jpg"));
            l.LayoutDetails()->AddLayoutDetail(MakeDetail(600, 0, 300, 450, "/pics/" + name + "-2.jpg"));
        }
        EXPECT_TRUE(layouts.AddLayout(l)) << layouts.ErrInfo();
        return l;
    }
    std::vector<int32_t> Ids(const clsLayouts& c) {
        std::vector<int32_t> ids;
        for (std::size_t i = 0; i < c.AllLayouts().Count(); ++i) ids.push_back(c.AllLayouts().At(i)->LayoutId);
        return ids;
    }
    // The stored pictures of a layout, in LayoutDetailId order.
    std::vector<std::string> StoredPictures(int32_t layoutId) {
        std::vector<std::string> names;
        auto rs = db->Query("SELECT OPicPathFileName FROM LayoutDetails WHERE LayoutId=? ORDER BY LayoutDetailId",
                            {layoutId});
        for (; rs && !rs->Eof(); rs->MoveNext()) names.push_back(rs->Field("OPicPathFileName").Bytes());
        return names;
    }
    std::string Thumbnail(int32_t layoutId) { return data.DataPath() + "/Layout/" + std::to_string(layoutId); }

    clsLayouts layouts;
};

}  // namespace

TEST(LayoutRecord, AFreshRecordAndItsDetails) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    clsLayout l;
    EXPECT_EQ(Dump(l), "0|||0x0|0|0|0|0x0|00|0|0|0|0|||||0||");
    ASSERT_TRUE(l.LayoutDetails());
    EXPECT_EQ(l.LayoutDetails()->LayoutDetailNum(), 0);
    EXPECT_EQ(l.LayoutDetails()->LayoutId(), 0);
    EXPECT_EQ(l.LayoutDetails(), l.LayoutDetails());  // made once
}

TEST(LayoutRecord, WithoutAConnectionNoDetailsAndALaterReadTriesAgain) {
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    clsLayout l;
    l.LayoutId = 12;
    EXPECT_EQ(l.LayoutDetails(), nullptr);
    ASSERT_TRUE(data.MakeDatabase());
    ASSERT_TRUE(l.LayoutDetails());
    EXPECT_EQ(l.LayoutDetails()->LayoutId(), 12);
}

TEST(LayoutRecord, CopiesTakeTheFieldsNeverTheDetails) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    clsLayout l = MakeLayout(3, "copied");
    l.LayoutId = 9;
    l.OutputMayExist = true;
    l.JobNotice = "what the last job named";
    l.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 1, 1));
    clsLayout copy(l);
    EXPECT_EQ(Dump(copy), Dump(l));
    ASSERT_TRUE(copy.LayoutDetails());
    EXPECT_NE(copy.LayoutDetails(), l.LayoutDetails());
    EXPECT_EQ(copy.LayoutDetails()->LayoutDetailNum(), 0);
    EXPECT_EQ(copy.LayoutDetails()->LayoutId(), 9);

    clsLayout assigned = MakeLayout(4, "other");
    clsLayoutDetails* own = assigned.LayoutDetails();
    assigned = l;
    EXPECT_EQ(Dump(assigned), Dump(l));
    EXPECT_EQ(assigned.LayoutDetails(), own);
    EXPECT_EQ(own->LayoutDetailNum(), 0);
}

TEST(LayoutRecord, TakeDetailsGivesTheStoredRecordTheCopysDetails) {
    testdb::TestDataFolder data;
    ASSERT_TRUE(data.Ok());
    struct Case {
        int copyDetails;
        int storedDetails;
    };
    for (const Case c : {Case{0, 2}, Case{2, 0}, Case{1, 3}, Case{3, 1}}) {
        clsLayout stored = MakeLayout(3, "stored");
        stored.LayoutId = 9;
        for (int i = 0; i < c.storedDetails; ++i)
            stored.LayoutDetails()->AddLayoutDetail(MakeDetail(i, 0, 1, 1, "/pics/old.jpg"));
        clsLayout copy(stored);
        std::vector<std::string> expected;
        for (int i = 0; i < c.copyDetails; ++i) {
            copy.LayoutDetails()->AddLayoutDetail(MakeDetail(i * 10, 5, 10, 20, "/pics/" + std::to_string(i) + ".jpg"));
            expected.push_back(Dump(*copy.LayoutDetails()->GetLayoutDetailByIdx(static_cast<int16_t>(i))));
        }
        TakeDetails(copy, stored);
        std::vector<std::string> taken;
        for (int16_t i = 0; i < stored.LayoutDetails()->LayoutDetailNum(); ++i)
            taken.push_back(Dump(*stored.LayoutDetails()->GetLayoutDetailByIdx(i)));
        EXPECT_EQ(taken, expected) << c.copyDetails << " over " << c.storedDetails;
        EXPECT_EQ(copy.LayoutDetails()->LayoutDetailNum(), c.copyDetails);  // the copy keeps its own
    }
    // A record given itself keeps what it has.
    clsLayout self = MakeLayout(3, "self");
    self.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 1, 1));
    TakeDetails(self, self);
    EXPECT_EQ(self.LayoutDetails()->LayoutDetailNum(), 1);
}

TEST(LayoutsConfig, WithoutADatabaseFailsWithTheLinkText) {
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    clsLayouts layouts;
    EXPECT_FALSE(layouts.Config());
    EXPECT_EQ(layouts.ErrInfo(),
              Err("clsLayouts", "Config", "{G_DBLinkErr}\n{G_DBLinkErr_Missing0}\n{G_DBLinkErr_MakeIt0}"));
    EXPECT_EQ(layouts.LayoutNum(), 0);
}

TEST_F(LayoutsTest, LoadsByKeyTrimsNamesAndHoldsAWaitingLayoutAsStopped) {
    ASSERT_TRUE(db->Execute(
        "INSERT INTO Layouts (LayoutId, Name, DeviceId, DeviceDpi, WidthAutoCut, HeightAutoCut, State) VALUES "
        "(3, '  three  ', 1, 300, -1, 0, '4'), (7, 'seven', 1, 300, 0, 2, '3'), (5, 'five', 2, 300, 1, 0, "
        "'Print Err: 12')"));
    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    EXPECT_EQ(loaded.ErrInfo(), "");
    EXPECT_EQ(Ids(loaded), (std::vector<int32_t>{3, 5, 7}));
    auto three = loaded.GetLayoutById(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->Name, "three");
    EXPECT_EQ(three->State, "5");
    EXPECT_TRUE(three->OutputMayExist);  // the program ended while its job waited or ran
    EXPECT_FALSE(loaded.GetLayoutById(7)->OutputMayExist);
    EXPECT_TRUE(three->WidthAutoCut);
    EXPECT_FALSE(three->HeightAutoCut);
    EXPECT_TRUE(loaded.GetLayoutById(7)->HeightAutoCut);
    EXPECT_EQ(loaded.GetLayoutById(7)->State, "3");
    EXPECT_EQ(loaded.GetLayoutById(5)->State, "Print Err: 12");
    EXPECT_EQ(Stored("Layouts", "State", "LayoutId=3"), "'4'");  // in memory only
    EXPECT_EQ(Stored("Layouts", "OutputMayExist", "LayoutId=3"), "0");
    EXPECT_FALSE(loaded.GetLayoutById(4));
    EXPECT_EQ(loaded.LayoutNum(), 3);
}

// A damaged row is left out (and stays in the table); the others are usable.
TEST_F(LayoutsTest, ADamagedRowIsLeftOutAndNamed) {
    ASSERT_TRUE(db->Execute("INSERT INTO Layouts (LayoutId, Name, State) VALUES (1, 'good', '1'), (2, 'no device', '1'), "
                            "(3, 'huge dpi', '1'), (4, 'good too', '2')"));
    ASSERT_TRUE(db->Execute("UPDATE Layouts SET DeviceId=NULL WHERE LayoutId=2"));
    ASSERT_TRUE(db->Execute("UPDATE Layouts SET DeviceDpi=40000 WHERE LayoutId=3"));
    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config());
    EXPECT_EQ(Ids(loaded), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(loaded.ErrInfo(),
              Err("clsLayouts", "LoadAllData",
                  "Layouts row LayoutId 2: column DeviceId holds no value; "
                  "Layouts row LayoutId 3: column DeviceDpi holds 40000, outside -32768 to 32767"));
    EXPECT_EQ(Count("Layouts"), 4);
}

TEST_F(LayoutsTest, AddStoresTheLayoutAndItsDetailsAndKeepsACopy) {
    clsLayout l = MakeLayout(2, "  Ann's \"sheet\"; DROP TABLE Layouts  ");
    l.InPath = "/pics/O'Brien/in/";
    l.OutPath = "/pics/O'Brien/out/";
    l.FinallyPicPathFileName = "/pics/O'Brien/out/x.Jpg";
    l.OutputMayExist = true;
    l.JobNotice = "A file stands hidden beside the output file: '/pics/O'Brien/out/.qv1-x' (3 bytes)";
    l.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 600, 900, "/pics/O'Brien/in/a.jpg"));
    l.LayoutDetails()->AddLayoutDetail(MakeDetail(600, 0, 300, 450, "/pics/O'Brien/in/b.jpg"));
    ASSERT_TRUE(layouts.AddLayout(l)) << layouts.ErrInfo();

    ASSERT_GT(l.LayoutId, 0);
    auto stored = layouts.GetLayoutById(l.LayoutId);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored.get(), &l);
    EXPECT_EQ(Dump(*stored), Dump(l));
    // The caller's details were saved under the new key; the copy starts with a collection of its own.
    EXPECT_EQ(l.LayoutDetails()->LayoutId(), l.LayoutId);
    EXPECT_EQ(l.LayoutDetails()->GetLayoutDetailByIdx(1)->LayoutId, l.LayoutId);
    EXPECT_GT(l.LayoutDetails()->GetLayoutDetailByIdx(1)->LayoutDetailId, 0);
    ASSERT_TRUE(stored->LayoutDetails());
    EXPECT_EQ(stored->LayoutDetails()->LayoutDetailNum(), 0);
    EXPECT_EQ(stored->LayoutDetails()->LayoutId(), l.LayoutId);
    ASSERT_TRUE(stored->LayoutDetails()->LoadAllData());
    EXPECT_EQ(stored->LayoutDetails()->LayoutDetailNum(), 2);
    EXPECT_EQ(StoredPictures(l.LayoutId), (std::vector<std::string>{"/pics/O'Brien/in/a.jpg", "/pics/O'Brien/in/b.jpg"}));

    EXPECT_EQ(Stored("Layouts", "InPath", "LayoutId=" + std::to_string(l.LayoutId)), "'/pics/O'Brien/in/'");
    EXPECT_EQ(Stored("Layouts", "OutPath", "LayoutId=" + std::to_string(l.LayoutId)), "'/pics/O'Brien/out/'");
    EXPECT_EQ(Stored("Layouts", "ZoomRate", "LayoutId=" + std::to_string(l.LayoutId)), "1");
    EXPECT_EQ(Stored("Layouts", "WidthAutoCut", "LayoutId=" + std::to_string(l.LayoutId)), "1");
    EXPECT_EQ(Stored("Layouts", "HeightAutoCut", "LayoutId=" + std::to_string(l.LayoutId)), "0");
    EXPECT_EQ(Stored("Layouts", "OutputMayExist", "LayoutId=" + std::to_string(l.LayoutId)), "1");

    // Everything reads back as stored, the name without its blanks.
    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config());
    clsLayout expected = l;
    expected.Name = "Ann's \"sheet\"; DROP TABLE Layouts";
    EXPECT_EQ(Dump(*loaded.GetLayoutById(l.LayoutId)), Dump(expected));
    EXPECT_FLOAT_EQ(loaded.GetLayoutById(l.LayoutId)->PicInchArea, 5.6f);

    // Added layouts follow in the order added.
    clsLayout second = Add(2, "second");
    EXPECT_EQ(Ids(layouts), (std::vector<int32_t>{l.LayoutId, second.LayoutId}));
    EXPECT_GT(second.LayoutId, l.LayoutId);
}

// A layout and its details are stored as one unit: whichever insert fails, nothing remains and
// the operator can save the same record again.
TEST_F(LayoutsTest, AFailedAddLeavesNothingAndCanBeRepeated) {
    for (const char* table : {"LayoutDetails", "Layouts"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(db->Execute("DELETE FROM Layouts"));
        ASSERT_TRUE(db->Execute("DELETE FROM LayoutDetails"));
        clsLayouts fresh;
        ASSERT_TRUE(fresh.Config());
        clsLayout l = MakeLayout(1, "refused");
        l.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 600, 900));
        l.LayoutDetails()->AddLayoutDetail(MakeDetail(600, 0, 600, 900));
        RefuseInserts(table);
        EXPECT_FALSE(fresh.AddLayout(l));
        EXPECT_EQ(fresh.ErrInfo(), Err("clsLayouts", "AddLayout", "insert refused"));
        EXPECT_EQ(l.LayoutId, 0);
        EXPECT_EQ(Count("Layouts"), 0);
        EXPECT_EQ(Count("LayoutDetails"), 0);
        EXPECT_EQ(fresh.LayoutNum(), 0);
        EXPECT_EQ(l.LayoutDetails()->LayoutId(), 0);
        EXPECT_EQ(l.LayoutDetails()->GetLayoutDetailByIdx(0)->LayoutDetailId, 0);
        EXPECT_EQ(l.LayoutDetails()->GetLayoutDetailByIdx(0)->LayoutId, 0);
        EXPECT_EQ(db->TransDepth(), 0);

        AllowInserts(table);
        ASSERT_TRUE(fresh.AddLayout(l)) << fresh.ErrInfo();
        EXPECT_GT(l.LayoutId, 0);
        EXPECT_EQ(Count("Layouts"), 1);
        EXPECT_EQ(Count("LayoutDetails", "LayoutId=" + std::to_string(l.LayoutId)), 2);
        EXPECT_EQ(fresh.LayoutNum(), 1);
    }
}

TEST_F(LayoutsTest, EditRewritesTheRowAndOptionallyTheDetails) {
    clsLayout added = Add(1, "first");
    const int32_t id = added.LayoutId;
    auto stored = layouts.GetLayoutById(id);

    // A job result: the row alone; the details in memory do not matter.
    stored->State = "2";
    stored->FinallyPicPathFileName = "/pics/out/first.Jpg";
    stored->OutputMayExist = true;
    ASSERT_TRUE(stored->LayoutDetails()->DelAllLayoutDetails());
    ASSERT_TRUE(layouts.EditLayout(*stored, true)) << layouts.ErrInfo();
    EXPECT_EQ(Stored("Layouts", "State", "LayoutId=" + std::to_string(id)), "'2'");
    EXPECT_EQ(StoredPictures(id), (std::vector<std::string>{"/pics/first-1.jpg", "/pics/first-2.jpg"}));

    // The workbench re-saves the stored layout with other pictures.
    ASSERT_TRUE(stored->LayoutDetails()->LoadAllData());
    ASSERT_TRUE(stored->LayoutDetails()->DelAllLayoutDetails());
    stored->LayoutDetails()->AddLayoutDetail(MakeDetail(0, 0, 10, 10, "/pics/new.jpg"));
    stored->Name = "renamed";
    stored->State = "1";
    ASSERT_TRUE(layouts.EditLayout(*stored, false)) << layouts.ErrInfo();
    EXPECT_EQ(StoredPictures(id), std::vector<std::string>{"/pics/new.jpg"});
    EXPECT_EQ(Stored("Layouts", "Name", "LayoutId=" + std::to_string(id)), "'renamed'");
    EXPECT_EQ(Stored("Layouts", "OutputMayExist", "LayoutId=" + std::to_string(id)), "1");

    // A separate record is copied into the stored instance; the key never changes.
    clsLayout edited = *stored;
    edited.State = "Save Err: -3";
    ASSERT_TRUE(layouts.EditLayout(edited, true));
    EXPECT_EQ(stored->State, "Save Err: -3");
    EXPECT_EQ(Count("Layouts"), 1);
    EXPECT_EQ(Stored("Layouts", "LayoutId", "Name='renamed'"), std::to_string(id));
}

TEST_F(LayoutsTest, EditOfALayoutNotInTheCollectionWritesNothing) {
    clsLayout added = Add(1, "first");
    for (int32_t id : {0, added.LayoutId + 1}) {
        clsLayout l = MakeLayout(1, "other");
        l.LayoutId = id;
        EXPECT_FALSE(layouts.EditLayout(l, false));
        EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "EditLayout", "{C_Layouts_unFindOldLayout}"));
    }
    EXPECT_EQ(Stored("Layouts", "Name", "1"), "'first'");
    EXPECT_EQ(Count("LayoutDetails"), 2);

    // A layout whose row has gone from the table is not written either.
    ASSERT_TRUE(db->Execute("DELETE FROM Layouts"));
    EXPECT_FALSE(layouts.EditLayout(*layouts.GetLayoutById(added.LayoutId), false));
    EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "EditLayout", "{C_Layouts_unFindOldLayout}"));
    EXPECT_EQ(Count("Layouts"), 0);
}

// A failed re-save keeps the stored row, the stored pictures and the stored instance.
TEST_F(LayoutsTest, AFailedEditLeavesTheStoredLayoutAsItWas) {
    clsLayout added = Add(1, "first");
    const int32_t id = added.LayoutId;
    const std::string storedBefore = Dump(*layouts.GetLayoutById(id));

    clsLayout edited = *layouts.GetLayoutById(id);
    ASSERT_TRUE(edited.LayoutDetails()->LoadAllData());
    const int32_t firstKey = edited.LayoutDetails()->GetLayoutDetailByIdx(0)->LayoutDetailId;
    edited.LayoutDetails()->AddLayoutDetail(MakeDetail(0, 900, 10, 10, "/pics/third.jpg"));
    edited.Name = "renamed";
    RefuseInserts("LayoutDetails");
    EXPECT_FALSE(layouts.EditLayout(edited, false));
    EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "EditLayout", "insert refused"));
    EXPECT_EQ(Stored("Layouts", "Name", "LayoutId=" + std::to_string(id)), "'first'");
    EXPECT_EQ(StoredPictures(id), (std::vector<std::string>{"/pics/first-1.jpg", "/pics/first-2.jpg"}));
    EXPECT_EQ(Dump(*layouts.GetLayoutById(id)), storedBefore);
    EXPECT_EQ(edited.LayoutDetails()->GetLayoutDetailByIdx(0)->LayoutDetailId, firstKey);
    EXPECT_EQ(edited.LayoutDetails()->GetLayoutDetailByIdx(2)->LayoutDetailId, 0);

    AllowInserts("LayoutDetails");
    ASSERT_TRUE(layouts.EditLayout(edited, false)) << layouts.ErrInfo();
    EXPECT_EQ(StoredPictures(id),
              (std::vector<std::string>{"/pics/first-1.jpg", "/pics/first-2.jpg", "/pics/third.jpg"}));
    EXPECT_EQ(layouts.GetLayoutById(id)->Name, "renamed");
}

TEST_F(LayoutsTest, DelRemovesTheLayoutItsDetailsAndItsThumbnail) {
    clsLayout keep = Add(1, "keep");
    clsLayout gone = Add(1, "gone");
    clsLayout bare = Add(1, "bare");
    fs::create_directories(data.DataPath() + "/Layout");
    ASSERT_TRUE(testsupport::WriteFile(Thumbnail(keep.LayoutId), "jpeg"));
    ASSERT_TRUE(testsupport::WriteFile(Thumbnail(gone.LayoutId), "jpeg"));

    ASSERT_TRUE(layouts.DelLayout(gone.LayoutId)) << layouts.ErrInfo();
    EXPECT_FALSE(layouts.GetLayoutById(gone.LayoutId));
    EXPECT_EQ(Ids(layouts), (std::vector<int32_t>{keep.LayoutId, bare.LayoutId}));
    EXPECT_EQ(Count("Layouts", "LayoutId=" + std::to_string(gone.LayoutId)), 0);
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=" + std::to_string(gone.LayoutId)), 0);
    EXPECT_FALSE(fs::exists(Thumbnail(gone.LayoutId)));
    EXPECT_TRUE(fs::exists(Thumbnail(keep.LayoutId)));
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=" + std::to_string(keep.LayoutId)), 2);

    ASSERT_TRUE(layouts.DelLayout(bare.LayoutId)) << layouts.ErrInfo();  // no thumbnail: no error
    EXPECT_FALSE(layouts.DelLayout(bare.LayoutId));
    EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "DelLayout", "{C_Layouts_unFindOldLayout}"));
    EXPECT_EQ(Ids(layouts), std::vector<int32_t>{keep.LayoutId});
}

TEST_F(LayoutsTest, AFailedDelKeepsTheRowTheDetailsTheEntryAndTheThumbnail) {
    clsLayout l = Add(1, "kept");
    fs::create_directories(data.DataPath() + "/Layout");
    ASSERT_TRUE(testsupport::WriteFile(Thumbnail(l.LayoutId), "jpeg"));
    ASSERT_TRUE(db->Execute("CREATE TRIGGER KeepLayouts BEFORE DELETE ON Layouts BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    EXPECT_FALSE(layouts.DelLayout(l.LayoutId));
    EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "DelLayout", "delete refused"));
    EXPECT_EQ(Count("Layouts"), 1);
    EXPECT_EQ(StoredPictures(l.LayoutId), (std::vector<std::string>{"/pics/kept-1.jpg", "/pics/kept-2.jpg"}));
    EXPECT_TRUE(layouts.GetLayoutById(l.LayoutId));
    EXPECT_TRUE(fs::exists(Thumbnail(l.LayoutId)));
}

// Another program holding the database (a write transaction kept open) refuses every change at
// once, in words that say so, and the collection tells that cause apart from a refusal of the
// database itself; the records stay as they were, and once the hold ends the same calls succeed.
TEST_F(LayoutsTest, ChangesRefusedByAHeldDatabaseSaySoInWords) {
    clsLayout l = Add(1, "held");
    const int32_t id = l.LayoutId;
    const std::string inUse = "{G_DbInUse} (database is locked)";
    clsLayout added = MakeLayout(1, "new");
    clsLayout edited = *layouts.GetLayoutById(id);
    edited.State = "2";
    struct Call {
        const char* method;
        std::function<bool()> run;
    };
    const Call calls[] = {
        {"AddLayout", [&] { return layouts.AddLayout(added); }},
        {"EditLayout", [&] { return layouts.EditLayout(edited, true); }},
        {"StoreOutput", [&] { return layouts.StoreOutput(id); }},
        {"DelLayout", [&] { return layouts.DelLayout(id); }},
    };
    {
        auto other = data.Open();
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->Execute("BEGIN EXCLUSIVE")) << other->LastError();
        for (const Call& c : calls) {
            EXPECT_FALSE(c.run()) << c.method;
            EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", c.method, inUse)) << c.method;
            EXPECT_TRUE(layouts.DbInUse()) << c.method;
        }
        // Another cause of the same call is no hold.
        EXPECT_FALSE(layouts.DelLayout(id + 100));
        EXPECT_FALSE(layouts.DbInUse());
        ASSERT_TRUE(other->Execute("COMMIT")) << other->LastError();
    }
    EXPECT_EQ(layouts.LayoutNum(), 1);
    EXPECT_EQ(added.LayoutId, 0);
    EXPECT_EQ(Stored("Layouts", "State", "LayoutId=" + std::to_string(id)), "'1'");
    ASSERT_TRUE(db->Execute("CREATE TRIGGER KeepLayouts BEFORE DELETE ON Layouts BEGIN SELECT RAISE(ABORT, 'delete refused'); END"));
    EXPECT_FALSE(layouts.DelLayout(id));
    EXPECT_EQ(layouts.ErrInfo(), Err("clsLayouts", "DelLayout", "delete refused"));
    EXPECT_FALSE(layouts.DbInUse());
    ASSERT_TRUE(db->Execute("DROP TRIGGER KeepLayouts"));
    for (const Call& c : calls) {
        EXPECT_TRUE(c.run()) << c.method << ": " << layouts.ErrInfo();
        EXPECT_FALSE(layouts.DbInUse()) << c.method;
    }
}

TEST_F(LayoutsTest, WorkingOrWaitingLayoutsOfADevice) {
    struct Case {
        int32_t device;
        std::vector<std::string> states;
        bool busy;
    };
    const Case cases[] = {
        {1, {"1", "2", "5", "6", "Print Err: 3", ""}, false},
        {2, {"1", "3"}, true},
        {3, {"4", "2"}, true},
        {4, {" 3", "4 ", "33"}, false},  // exact comparison
        {5, {}, false},
    };
    for (const auto& c : cases)
        for (const auto& state : c.states) Add(c.device, "d" + std::to_string(c.device), state);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(layouts.HaveWorkOrWaitLayoutInDevice(c.device), c.busy);
    }
    // A waiting layout loads as stopped, so after a restart no device is busy because of it.
    clsLayouts reloaded;
    ASSERT_TRUE(reloaded.Config());
    EXPECT_FALSE(reloaded.HaveWorkOrWaitLayoutInDevice(3));
    EXPECT_TRUE(reloaded.HaveWorkOrWaitLayoutInDevice(2));
}

// A database of the first version: its table Layouts lacks OutputMayExist. The load adds it,
// set for the rows whose output may exist (finished, interrupted, failed, and waiting: the
// program ended while the job waited or ran), keeping every other value; a later load finds
// the column and changes nothing. Layouts stored afterwards keep the column's value.
TEST_F(LayoutsTest, AFirstVersionTableIsGivenTheOutputColumnOnLoad) {
    ASSERT_TRUE(testdb::UseFirstVersionLayouts(*db));
    ASSERT_TRUE(db->Execute("INSERT INTO Layouts (LayoutId, Name, State, FinallyPicPathFileName) VALUES (1, 'new', '', ''), "
                            "(2, 'composed', '1', ''), (3, 'finished', '2', '/out/finished.Jpg'), (4, 'waiting', '4', ''), "
                            "(5, 'stopped', '5', ''), (6, 'interrupted', '6', ''), (7, 'failed', 'Print Err: 12', '')"));
    const struct {
        int32_t id;
        const char* stored;
        bool mayExist;
    } cases[] = {{1, "0", false}, {2, "0", false}, {3, "1", true}, {4, "1", true},
                 {5, "0", false}, {6, "1", true},  {7, "1", true}};
    for (const char* load : {"first load", "second load"}) {
        SCOPED_TRACE(load);
        clsLayouts loaded;
        ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
        EXPECT_EQ(loaded.ErrInfo(), "");
        ASSERT_EQ(loaded.LayoutNum(), 7);
        for (const auto& c : cases) {
            const std::string where = "LayoutId=" + std::to_string(c.id);
            EXPECT_EQ(Stored("Layouts", "OutputMayExist", where), c.stored) << c.id;
            EXPECT_EQ(loaded.GetLayoutById(c.id)->OutputMayExist, c.mayExist) << c.id;
        }
        EXPECT_EQ(loaded.GetLayoutById(3)->FinallyPicPathFileName, "/out/finished.Jpg");
        EXPECT_EQ(loaded.GetLayoutById(7)->State, "Print Err: 12");
        EXPECT_EQ(Stored("Layouts", "State", "LayoutId=4"), "'4'");
    }
    clsLayouts again;
    ASSERT_TRUE(again.Config());
    clsLayout l = MakeLayout(1, "after");
    l.OutputMayExist = true;
    ASSERT_TRUE(again.AddLayout(l)) << again.ErrInfo();
    EXPECT_EQ(Stored("Layouts", "OutputMayExist", "LayoutId=" + std::to_string(l.LayoutId)), "1");
}

// An earlier table gets SheetFileId. A file standing at an image-file layout's sheet path (by the
// workers' name rule) is taken as its sheet, as the earlier versions took it: its copies stay
// counted and the layout may replace it. Printer layouts, free paths and folders are left as
// they were.
TEST_F(LayoutsTest, AnEarlierTableTakesTheSheetsInTheOutputFolderAsItsLayouts) {
    const std::string out = data.DataPath() + "/out/";
    ASSERT_TRUE(fs::create_directories(out + "folder.Jpg"));
    for (const char* sheet : {"finished.Jpg", "saved again.Jpg", "blanks.Jpg", "printed.Jpg", "never output.Jpg",
                              "Lab File.Jpg", "  Lab File  .Jpg", "spaced .Jpg"})
        ASSERT_TRUE(testsupport::WriteFile(out + sheet, "a sheet"));
    struct Case {
        int32_t id;
        const char* sheet;  // whose identity is kept; "" none
        bool mayExist;
    };
    // The first version kept no output flag: a file at the sheet's path is taken, as that version
    // took it, only where that version wrote it: the name as stored, with any blanks around it.
    const std::vector<Case> first = {
        {1, "finished.Jpg", true}, {2, "saved again.Jpg", true},
        {3, "", false},   // "blanks " wrote "blanks .Jpg": "blanks.Jpg" is the lab's
        {4, "never output.Jpg", true}, {5, "", false}, {6, "", false}, {7, "", false},
        {10, "", false},  // "spaced " wrote "spaced .Jpg", a path no job of today writes
    };
    // The second version kept the flag: only a layout flagged as output may have written its sheet,
    // and only at the path it wrote, the name as stored with its blanks; the flag stays as stored.
    const std::vector<Case> second = {
        {1, "finished.Jpg", true},  // flagged, its sheet there
        {2, "", false},             // "Save only" since, not flagged: the file is the lab's
        {3, "", true},              // flagged, but it wrote "blanks .Jpg", not "blanks.Jpg"
        {4, "", false},             // never output, a file of its name
        {5, "", false},             // a printer
        {6, "", true},              // a folder at the name
        {7, "", false},             // stopped
        {8, "", false},             // "  Lab File  " never output, the lab's "Lab File.Jpg" there
        {9, "", true},              // "  Lab File  " flagged: its sheet had the blanks in its name
        {10, "", false},            // "spaced " never output, a file at the name it would write
    };
    for (const bool isFirst : {true, false}) {
        SCOPED_TRACE(isFirst ? "first version" : "second version");
        ASSERT_TRUE(db->Execute("DELETE FROM Layouts"));
        ASSERT_TRUE(db->Execute("DELETE FROM Devices"));
        ASSERT_TRUE(isFirst ? testdb::UseFirstVersionLayouts(*db) : testdb::UseSecondVersionLayouts(*db));
        ASSERT_TRUE(db->Execute("INSERT INTO Devices (DeviceId, Name, Printer) VALUES (1, 'image', ''), (2, 'printer', 'Q')"));
        ASSERT_TRUE(db->Execute(
            "INSERT INTO Layouts (LayoutId, DeviceId, Name, OutPath, State, FinallyPicPathFileName) VALUES "
            "(1, 1, 'finished', ?1, '2', ?1 || 'finished.Jpg'), (2, 1, 'saved again', ?1, '1', ''), "
            "(3, 1, 'blanks ', ?1, '1', ''), (4, 1, 'never output', ?1, '1', ''), (5, 2, 'printed', ?1, '1', ''), "
            "(6, 1, 'folder', ?1, '1', ''), (7, 1, 'stopped', ?1, '5', ''), (10, 1, 'spaced ', ?1, '1', '')",
            {out}));
        if (!isFirst) {
            ASSERT_TRUE(db->Execute("UPDATE Layouts SET OutputMayExist=1 WHERE LayoutId IN (1, 3, 6)"));
            ASSERT_TRUE(db->Execute("INSERT INTO Layouts (LayoutId, DeviceId, Name, OutPath, State, OutputMayExist) "
                                    "VALUES (8, 1, '  Lab File  ', ?1, '1', 0), (9, 1, '  Lab File  ', ?1, '2', 1)",
                                    {out}));
        }
        clsLayouts loaded;
        ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
        for (const Case& c : isFirst ? first : second) {
            const auto l = loaded.GetLayoutById(c.id);
            ASSERT_NE(l, nullptr) << c.id;
            EXPECT_EQ(l->OutputMayExist, c.mayExist) << c.id;
            const std::string kept = *c.sheet ? SheetFile::IdentityOf(out + c.sheet) : std::string();
            EXPECT_EQ(l->SheetFileId, kept) << c.id;
            EXPECT_EQ(Stored("Layouts", "SheetFileId", "LayoutId=" + std::to_string(c.id)), "'" + kept + "'") << c.id;
        }
    }
}

// A table of the version before this one has every column but JobNotice: the load adds it, empty
// in every row, and changes nothing else; what a finished job named is then kept across loads.
TEST_F(LayoutsTest, ATableWithoutTheNoticeColumnIsGivenItOnLoad) {
    ASSERT_TRUE(testdb::UseSecondVersionLayouts(*db));
    ASSERT_TRUE(db->Execute("ALTER TABLE Layouts ADD COLUMN SheetFileId TEXT DEFAULT ''"));
    ASSERT_TRUE(db->Execute("INSERT INTO Layouts (LayoutId, Name, State, OutputMayExist, SheetFileId) VALUES "
                            "(1, 'finished', '2', 1, 'i1:2:3.4:5.6'), (2, 'composed', '1', 0, '')"));
    const auto before = [this] { return Stored("Layouts", "State || OutputMayExist || SheetFileId", "LayoutId=1"); };
    const std::string row = before();
    {
        clsLayouts loaded;
        ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
        EXPECT_EQ(loaded.ErrInfo(), "");
        ASSERT_EQ(loaded.LayoutNum(), 2);
        for (int32_t id : {1, 2}) {
            EXPECT_EQ(Stored("Layouts", "JobNotice", "LayoutId=" + std::to_string(id)), "''") << id;
            EXPECT_EQ(loaded.GetLayoutById(id)->JobNotice, "") << id;
        }
        EXPECT_EQ(before(), row);
        EXPECT_EQ(loaded.GetLayoutById(1)->SheetFileId, "i1:2:3.4:5.6");
        EXPECT_TRUE(loaded.GetLayoutById(1)->OutputMayExist);
        loaded.GetLayoutById(1)->JobNotice = "what stays hidden";
        ASSERT_TRUE(loaded.EditLayout(*loaded.GetLayoutById(1), true)) << loaded.ErrInfo();
    }
    clsLayouts again;
    ASSERT_TRUE(again.Config()) << again.ErrInfo();
    EXPECT_EQ(again.GetLayoutById(1)->JobNotice, "what stays hidden");
    EXPECT_EQ(again.GetLayoutById(2)->JobNotice, "");
}

// While another writer holds the database the column cannot be added: the load fails with the
// cause and the table stays as it was; once the writer has ended, the next load adds it.
TEST_F(LayoutsTest, AFirstVersionTableLockedByAnotherWriterIsNotLoaded) {
    ASSERT_TRUE(testdb::UseFirstVersionLayouts(*db));
    ASSERT_TRUE(db->Execute("INSERT INTO Layouts (LayoutId, Name, State) VALUES (1, 'finished', '2')"));
    auto other = data.Open();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->Execute("BEGIN EXCLUSIVE")) << other->LastError();
    clsLayouts locked;
    EXPECT_FALSE(locked.Config());
    EXPECT_NE(locked.ErrInfo().find("database is locked"), std::string::npos) << locked.ErrInfo();
    EXPECT_EQ(locked.LayoutNum(), 0);
    ASSERT_TRUE(other->Execute("COMMIT")) << other->LastError();
    auto rs = db->Query("SELECT * FROM Layouts");
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->HasField("OutputMayExist"));
    clsLayouts loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    EXPECT_TRUE(loaded.GetLayoutById(1)->OutputMayExist);
}
