/*
 * Tests how clsDevices hands out and advances layout names such as (12)101018-7, a number in
 * parentheses, the date as yymmdd, a dash and a counter, with the date taken from a clock the test
 * replaces through setClock. GetNewLayoutNameByDeviceIdx returns the stored name when its date is
 * today and otherwise starts a new name at counter 1 and writes it; the Update methods raise the
 * counter by one, or keep it when asked, and write the name to the table. Stored reads the table
 * through a separate connection, so each test can tell the name in memory from the one written.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "model/clsDevices.h"
#include "tools/TestDataFolder.h"

using namespace std::chrono;

namespace {

class LayoutNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Ok());
        db = data.Open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(devices.Config());
        // Every test starts on 18 October 2010, so today's names carry 101018.
        SetDay(2010y / October / 18);
    }
    void SetDay(year_month_day day) {
        // The lambda holds the day by value, so each SetDay call replaces the clock with a new
        // one.
        devices.setClock([day] { return day; });
    }
    // Adds a device with the given number and layout name; its position in the collection.
    int16_t Add(int16_t bh, const std::string& name) {
        clsDevice d;
        d.Bh = bh;
        d.NewLayoutName = name;
        EXPECT_TRUE(devices.AddDevice(d));
        ids.push_back(d.DeviceId);
        // Devices are appended, so the new one sits at the last position.
        return static_cast<int16_t>(devices.DeviceNum() - 1);
    }
    std::string Stored(int16_t idx) {
        auto rs = db->Query("SELECT NewLayoutName FROM Devices WHERE DeviceId=?", {ids.at(idx)});
        // Bytes gives the raw text, without the quotes Describe adds.
        return rs && rs->RecordCount() == 1 ? rs->Field("NewLayoutName").Bytes() : "no row";
    }

    testdb::TestDataFolder data;
    std::unique_ptr<db::Connection> db;
    clsDevices devices;
    std::vector<int32_t> ids;
};

}  // namespace

TEST_F(LayoutNames, TheCounterRestartsWhenTheDayChanges) {
    const int16_t idx = Add(12, "(12)101018-7");
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)101018-7");
    // The table is changed behind the collection to show that a call on the same day only reads
    // memory.
    ASSERT_TRUE(db->Execute("UPDATE Devices SET NewLayoutName='untouched' WHERE DeviceId=?", {ids[0]}));
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)101018-7");
    EXPECT_EQ(Stored(idx), "untouched");  // same day: nothing written

    SetDay(2010y / October / 19);
    // A new day starts the counter at 1 and writes the name at once.
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)101019-1");
    EXPECT_EQ(Stored(idx), "(12)101019-1");
    // Advancing by id raises the counter from 1 to 2, in memory and in the table.
    devices.UpdateNewLayoutNameByDeviceID(ids[0], false);
    EXPECT_EQ(devices.AllDevices().At(0)->NewLayoutName, "(12)101019-2");
    EXPECT_EQ(Stored(idx), "(12)101019-2");
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)101019-2");

    // A date after today (the clock was set back) also starts again at 1.
    SetDay(2010y / October / 17);
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)101017-1");
    SetDay(2009y / January / 5);
    // The year 2009 gives 09, and the month and day are padded to two digits.
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(12)090105-1");
}

TEST_F(LayoutNames, UpdateWithKeepCounterStoresTheNameUnchanged) {
    const int16_t idx = Add(3, "(3)101018-4");
    // Sets a counter in memory only, to see which value each update writes.
    devices.AllDevices().At(idx)->NewLayoutName = "(3)101018-9";
    // Keeping the counter writes the name in memory unchanged; without keeping it, 9 first becomes
    // 10, and the call by id with keeping on writes that 10 again.
    devices.UpdateNewLayoutNameByDeviceIdx(idx, true);
    EXPECT_EQ(Stored(idx), "(3)101018-9");
    devices.UpdateNewLayoutNameByDeviceIdx(idx, false);
    EXPECT_EQ(Stored(idx), "(3)101018-10");
    devices.UpdateNewLayoutNameByDeviceID(ids[0], true);
    EXPECT_EQ(Stored(idx), "(3)101018-10");
}

// The prefix keeps the number the name was written with, also across a change of day.
TEST_F(LayoutNames, AChangedDeviceNumberKeepsTheOldPrefix) {
    const int16_t idx = Add(3, "(3)101018-4");
    clsDevice edit = *devices.AllDevices().At(idx);
    edit.Bh = 5;
    ASSERT_TRUE(devices.EditDevice(edit));
    SetDay(2010y / October / 19);
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(idx), "(3)101019-1");
}

TEST_F(LayoutNames, ANameOfAnotherFormStartsAgainAtToday) {
    struct Case {
        const char* stored;
        const char* next;     // GetNewLayoutNameByDeviceIdx
        const char* advanced; // then UpdateNewLayoutNameByDeviceID(keepCounter false)
    };
    // A name that does not parse as a parenthesised number, a six-digit date, a dash and a counter
    // that fits int16_t restarts at today with counter 1 under the device's number; 32767 is kept
    // but advances to 1; the padded 0032 is kept but advances as 32 to 33; and the earlier date
    // under (9) keeps its 9 although the device number is 7.
    const Case cases[] = {
        {"", "(7)101018-1", "(7)101018-2"},
        {"no dash", "(7)101018-1", "(7)101018-2"},
        {"(7)18-3", "(7)101018-1", "(7)101018-2"},
        {"10101-3", "(7)101018-1", "(7)101018-2"},
        {"(7)101018-", "(7)101018-1", "(7)101018-2"},
        {"(7)101018-x", "(7)101018-1", "(7)101018-2"},
        {"(7)101018--2", "(7)101018-1", "(7)101018-2"},
        {"(7)101018-40000", "(7)101018-1", "(7)101018-2"},
        {"(7)101018-32767", "(7)101018-32767", "(7)101018-1"},  // the counter cannot grow further
        {"(7)101018-0032", "(7)101018-0032", "(7)101018-33"},
        {"(9)101017-5", "(9)101018-1", "(9)101018-2"},
    };
    int16_t bh = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case has its own folder, so the single row read back belongs to this case.
        testdb::TestDataFolder own;
        ASSERT_TRUE(own.Ok());
        clsDevices fresh;
        ASSERT_TRUE(fresh.Config());
        fresh.setClock([] { return 2010y / October / 18; });
        clsDevice d;
        d.Bh = bh;
        d.NewLayoutName = c.stored;
        ASSERT_TRUE(fresh.AddDevice(d));
        EXPECT_EQ(fresh.GetNewLayoutNameByDeviceIdx(0), c.next);
        fresh.UpdateNewLayoutNameByDeviceID(d.DeviceId, false);
        EXPECT_EQ(fresh.AllDevices().At(0)->NewLayoutName, c.advanced);
        // A new connection checks that the advanced name reached the file.
        auto check = own.Open();
        auto rs = check->Query("SELECT NewLayoutName FROM Devices");
        EXPECT_EQ(rs->Field("NewLayoutName").Bytes(), c.advanced);
    }
}

TEST_F(LayoutNames, UnknownPositionsAndIdsDoNothing) {
    Add(1, "(1)101018-1");
    // With one device, the positions -1 and 1 are out of range and give an empty name, and updates
    // at an unknown position or id change no row.
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(-1), "");
    EXPECT_EQ(devices.GetNewLayoutNameByDeviceIdx(1), "");
    devices.UpdateNewLayoutNameByDeviceIdx(5, false);
    devices.UpdateNewLayoutNameByDeviceID(999, false);
    EXPECT_EQ(Stored(0), "(1)101018-1");
}

// A failed write is ignored: the record keeps the new name, the table the old one.
TEST_F(LayoutNames, AFailedWriteKeepsTheNewNameInMemory) {
    const int16_t idx = Add(1, "(1)101018-1");
    // Closing the shared connection makes the update's write fail.
    mdlMain::SharedConnection()->Close();
    devices.UpdateNewLayoutNameByDeviceIdx(idx, false);
    EXPECT_EQ(devices.AllDevices().At(idx)->NewLayoutName, "(1)101018-2");
    EXPECT_EQ(Stored(idx), "(1)101018-1");
}

TEST_F(LayoutNames, AFirstNameIsTheNumberTodayAndOne) {
    // FirstLayoutName needs no device: the number given, today's date and counter 1.
    EXPECT_EQ(devices.FirstLayoutName(12), "(12)101018-1");
    SetDay(2031y / February / 3);
    EXPECT_EQ(devices.FirstLayoutName(7), "(7)310203-1");
}
