/*
 * Tests clsLayoutDetails against a real database through the layouttest fixture. SaveThree stores
 * three details for one layout, and Pictures reads the picture paths back in collection order.
 * Each test first binds a collection with Config, then drives Save, LoadAllData or
 * DelAllLayoutDetails, and checks both the in-memory entries and the rows through the fixture's
 * own connection. The cases cover row numbering, replacing only one layout's rows, rollback on a
 * refused insert, damaged columns, and a worker's own connection with fixed English texts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "core/mdlMainDb.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetails.h"

using layouttest::Dump;
using layouttest::Err;
using layouttest::MakeDetail;

namespace {

class LayoutDetailsTest : public layouttest::DataTest {
protected:
    // Three details of layout LayoutId saved through a collection of their own.
    void SaveThree(int32_t layoutId) {
        clsLayoutDetails d;
        ASSERT_TRUE(d.Config(layoutId));
        for (int i = 0; i < 3; ++i)
            d.AddLayoutDetail(MakeDetail(i * 100, 0, 100, 150, "/pics/" + std::to_string(layoutId) + "-" + std::to_string(i) + ".jpg"));
        ASSERT_TRUE(d.Save()) << d.ErrInfo();
    }
    // Walks the collection by index up to LayoutDetailNum, so the names come out in collection
    // order.
    std::vector<std::string> Pictures(clsLayoutDetails& d) {
        std::vector<std::string> names;
        for (int16_t i = 0; i < d.LayoutDetailNum(); ++i) names.push_back(d.GetLayoutDetailByIdx(i)->OPicPathFileName);
        return names;
    }
};

}  // namespace

TEST(LayoutDetailRecord, ANewDetailHoldsZeroEmptyAndFalse) {
    // The fields appear in Dump's order, with false printed as 0.
    EXPECT_EQ(Dump(clsLayoutDetail{}), "0|0||0x0||0,0,0,0|0|0|0|0");
}

TEST_F(LayoutDetailsTest, SaveNumbersTheRowsInOrderAndLoadGivesThemBack) {
    // Layout 8's rows are stored first, so layout 7's keys are only compared with each other, not
    // with fixed numbers.
    SaveThree(8);  // another layout's rows, never read below
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(7));
    d.AddLayoutDetail(MakeDetail(0, 0, 600, 900, "/pics/Ann's \"first\".jpg"));
    clsLayoutDetail turned = MakeDetail(600, 0, 900, 600, "/pics/b.jpg");
    turned.Rotation = true;
    turned.NotesLocation = 2;
    d.AddLayoutDetail(turned);
    // The check on the second detail's picture below still expects "/pics/b.jpg", so this change
    // must not reach the collection.
    turned.OPicPathFileName = "changed after adding";  // the collection holds its own copy
    ASSERT_TRUE(d.Save()) << d.ErrInfo();

    // After a successful Save, the in-memory entries carry the new keys and the bound LayoutId.
    const clsLayoutDetail* first = d.GetLayoutDetailByIdx(0);
    const clsLayoutDetail* second = d.GetLayoutDetailByIdx(1);
    EXPECT_GT(first->LayoutDetailId, 0);
    EXPECT_GT(second->LayoutDetailId, first->LayoutDetailId);
    EXPECT_EQ(first->LayoutId, 7);
    EXPECT_EQ(second->LayoutId, 7);
    EXPECT_EQ(second->OPicPathFileName, "/pics/b.jpg");
    // Stored gives the database's own form of the column, so true is stored as 1.
    EXPECT_EQ(Stored("LayoutDetails", "Rotation", "LayoutDetailId=" + std::to_string(second->LayoutDetailId)), "1");
    EXPECT_EQ(Stored("LayoutDetails", "Rotation", "LayoutDetailId=" + std::to_string(first->LayoutDetailId)), "0");

    clsLayoutDetails loaded;
    ASSERT_TRUE(loaded.Config(7));
    ASSERT_TRUE(loaded.LoadAllData()) << loaded.ErrInfo();
    ASSERT_EQ(loaded.LayoutDetailNum(), 2);
    EXPECT_EQ(Dump(*loaded.GetLayoutDetailByIdx(0)), Dump(*first));
    EXPECT_EQ(Dump(*loaded.GetLayoutDetailByIdx(1)), Dump(*second));

    // Appended entries follow the loaded ones; entries are the collection's own objects.
    loaded.AddLayoutDetail(MakeDetail(0, 900, 10, 10, "/pics/c.jpg"));
    // The index returns a pointer into the collection, so this write is still there when read back
    // two lines later.
    loaded.GetLayoutDetailByIdx(0)->PicPixelTop = 33;
    EXPECT_EQ(Pictures(loaded), (std::vector<std::string>{"/pics/Ann's \"first\".jpg", "/pics/b.jpg", "/pics/c.jpg"}));
    EXPECT_EQ(loaded.GetLayoutDetailByIdx(0)->PicPixelTop, 33);
    // After the append there are 3 entries, so -1 and 3 are both out of range and give nullptr.
    EXPECT_EQ(loaded.GetLayoutDetailByIdx(-1), nullptr);
    EXPECT_EQ(loaded.GetLayoutDetailByIdx(3), nullptr);
}

TEST_F(LayoutDetailsTest, SaveReplacesOnlyTheBoundLayoutsRows) {
    SaveThree(7);
    SaveThree(8);
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(7));
    d.AddLayoutDetail(MakeDetail(0, 0, 5, 5, "/pics/new.jpg"));
    ASSERT_TRUE(d.Save());
    // Save drops only layout 7's three rows before inserting the one new row.
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=7"), 1);
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=8"), 3);

    clsLayoutDetails empty;
    ASSERT_TRUE(empty.Config(7));
    // Saving an empty collection removes every row of the bound layout.
    ASSERT_TRUE(empty.Save());
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=7"), 0);
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=8"), 3);

    clsLayoutDetails none;
    ASSERT_TRUE(none.Config(7));
    ASSERT_TRUE(none.LoadAllData());
    EXPECT_EQ(none.LayoutDetailNum(), 0);
}

// Emptying the collection touches no row: the stored pictures stay until the next Save.
TEST_F(LayoutDetailsTest, DelAllEmptiesTheCollectionAndKeepsTheRowsUntilTheNextSave) {
    SaveThree(7);
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(7));
    ASSERT_TRUE(d.LoadAllData());
    ASSERT_TRUE(d.DelAllLayoutDetails());
    EXPECT_EQ(d.LayoutDetailNum(), 0);
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=7"), 3);
    d.AddLayoutDetail(MakeDetail(1, 2, 3, 4, "/pics/only.jpg"));
    EXPECT_EQ(Pictures(d), std::vector<std::string>{"/pics/only.jpg"});
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=7"), 1);
}

// A refused insert undoes the whole save: the old rows stay and the details keep their keys.
TEST_F(LayoutDetailsTest, AFailedSaveChangesNothing) {
    SaveThree(7);
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(7));
    ASSERT_TRUE(d.LoadAllData());
    const std::string before = Dump(*d.GetLayoutDetailByIdx(2));
    d.AddLayoutDetail(MakeDetail(0, 0, 1, 1, "/pics/new.jpg"));
    // The trigger aborts every insert with "insert refused", and that text must appear in ErrInfo.
    RefuseInserts("LayoutDetails");
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(d.ErrInfo(), Err("clsLayoutDetails", "Save", "insert refused"));
    EXPECT_EQ(Count("LayoutDetails", "LayoutId=7"), 3);
    EXPECT_EQ(Dump(*d.GetLayoutDetailByIdx(2)), before);
    // The rolled-back insert gives the new entry no key and no LayoutId, so both stay 0.
    EXPECT_EQ(d.GetLayoutDetailByIdx(3)->LayoutDetailId, 0);
    EXPECT_EQ(d.GetLayoutDetailByIdx(3)->LayoutId, 0);
}

TEST_F(LayoutDetailsTest, AFailedConfigKeepsTheBindingAndTheContent) {
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(5));
    d.AddLayoutDetail(MakeDetail(0, 0, 1, 1));
    mdlMain::CloseConnection();
    ASSERT_TRUE(std::filesystem::remove(data.DbFile()));
    // With the database file gone, binding to 9 fails and the collection keeps layout 5 and its
    // one entry.
    EXPECT_FALSE(d.Config(9));
    EXPECT_EQ(d.ErrInfo(), Err("clsLayoutDetails", "Config", "{G_DBLinkErr}"));
    EXPECT_EQ(d.LayoutId(), 5);
    EXPECT_EQ(d.LayoutDetailNum(), 1);
}

TEST_F(LayoutDetailsTest, ADamagedRowFailsTheLoadAndLeavesTheContent) {
    struct Case {
        const char* column;
        const char* value;
        const char* says;
    };
    // Each case breaks one column of the middle row. 70000 does not fit a 16-bit column, and
    // 3000000000 does not fit a 32-bit one.
    const Case cases[] = {
        {"PicPixelLeft", "NULL", "column PicPixelLeft holds no value"},
        {"OPicPathFileName", "NULL", "column OPicPathFileName holds no value"},
        {"NotesLocation", "'below'", "column NotesLocation holds 'below', not a whole number"},
        {"NotesLocation", "70000", "column NotesLocation holds 70000, outside -32768 to 32767"},
        {"PicPixelWidth", "3000000000", "column PicPixelWidth holds 3000000000, outside"},
        {"Rotation", "NULL", "column Rotation holds no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.value);
        // The table is emptied each round so SaveThree leaves exactly three rows to damage.
        ASSERT_TRUE(db->Execute("DELETE FROM LayoutDetails"));
        SaveThree(7);
        clsLayoutDetails d;
        ASSERT_TRUE(d.Config(7));
        // This entry was added before the failed load, so the collection must still hold only it
        // afterwards.
        d.AddLayoutDetail(MakeDetail(0, 0, 1, 1, "/pics/kept.jpg"));
        ASSERT_TRUE(db->Execute(std::string("UPDATE LayoutDetails SET ") + c.column + "=" + c.value +
                                " WHERE OPicPathFileName='/pics/7-1.jpg'"));
        EXPECT_FALSE(d.LoadAllData());
        EXPECT_NE(d.ErrInfo().find(c.says), std::string::npos) << d.ErrInfo();
        // rfind at position 0 checks only that ErrInfo starts with this prefix.
        EXPECT_EQ(d.ErrInfo().rfind(Err("clsLayoutDetails", "LoadAllData", "LayoutDetails row LayoutDetailId "), 0), 0u)
            << d.ErrInfo();
        EXPECT_EQ(Pictures(d), std::vector<std::string>{"/pics/kept.jpg"});
    }
}

// Any number other than 0 reads as true.
TEST_F(LayoutDetailsTest, RotationReadsEveryNumberButZeroAsTrue) {
    SaveThree(7);
    // Rows 0 and 1 get -1 and 2, while row 2 keeps 0 and must read as false.
    ASSERT_TRUE(db->Execute("UPDATE LayoutDetails SET Rotation=-1 WHERE OPicPathFileName='/pics/7-0.jpg'"));
    ASSERT_TRUE(db->Execute("UPDATE LayoutDetails SET Rotation=2 WHERE OPicPathFileName='/pics/7-1.jpg'"));
    clsLayoutDetails d;
    ASSERT_TRUE(d.Config(7));
    ASSERT_TRUE(d.LoadAllData());
    EXPECT_TRUE(d.GetLayoutDetailByIdx(0)->Rotation);
    EXPECT_TRUE(d.GetLayoutDetailByIdx(1)->Rotation);
    EXPECT_FALSE(d.GetLayoutDetailByIdx(2)->Rotation);
}

// A worker binds its collection to a connection of its own and reports in fixed English.
TEST_F(LayoutDetailsTest, AWorkersCollectionUsesItsOwnConnectionAndEnglishTexts) {
    SaveThree(7);
    mdlMain::CloseConnection();
    auto own = mdlMain::NewConnection(data.DbFile());
    ASSERT_TRUE(own->Open());

    clsLayoutDetails d;
    // Without a connection, Config fails with a plain English text instead of "{G_...}" keys.
    EXPECT_FALSE(d.Config(7, nullptr, clsLayoutDetails::Texts::FixedEnglish));
    EXPECT_EQ(d.ErrInfo(), "Mdl:clsLayoutDetails Fun:Config Err:DBLink err!");
    ASSERT_TRUE(d.Config(7, own, clsLayoutDetails::Texts::FixedEnglish));
    ASSERT_TRUE(d.LoadAllData()) << d.ErrInfo();
    EXPECT_EQ(d.LayoutDetailNum(), 3);
    // The expected 300 equals the last detail's right edge, 200 + 100.
    EXPECT_EQ(d.GetAutoCutPixelLayoutWidth(), 300);
    // The shared connection was closed above and stays closed, so the collection used only its own
    // connection.
    EXPECT_EQ(mdlMain::SharedConnection(), nullptr);  // the shared connection was never asked for

    // db is the test's separate connection, yet the bound connection sees this change on the next
    // load.
    ASSERT_TRUE(db->Execute("UPDATE LayoutDetails SET PicPixelTop=NULL"));
    EXPECT_FALSE(d.LoadAllData());
    EXPECT_EQ(d.ErrInfo().rfind("Mdl:clsLayoutDetails Fun:LoadAllData Err:LayoutDetails row", 0), 0u) << d.ErrInfo();
    own->Close();
    // After Close, the load fails with a closed-connection text instead of a row error.
    EXPECT_FALSE(d.LoadAllData());
    EXPECT_EQ(d.ErrInfo(), "Mdl:clsLayoutDetails Fun:LoadAllData Err:the database connection is closed");
}
