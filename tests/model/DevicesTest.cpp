/*
 * Tests clsDevices against a real database in a temporary data folder: loading with Config,
 * adding, editing and deleting device rows, the texts left in ErrInfo, and how stored values map
 * back to clsDevice fields. Dump flattens a record so one comparison covers every field,
 * MakeDevice fills the fields with values other than their defaults, and the fixture's Rows and
 * Stored read the Devices table through a second connection to check what was written. The tests
 * show that a refused add or edit stores nothing, that the collection keeps its own records, and
 * that a failed load leaves the collection as it was.
 */
#include <clocale>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/clsPath.h"
#include "model/clsDevices.h"
#include "tools/TestDataFolder.h"

namespace fs = std::filesystem;

namespace {

// Every field of a record, for comparing two records at once.
std::string Dump(const clsDevice& d) {
    std::ostringstream s;
    // The flag pairs are printed with no separator between them, so 00 in a dump is two false
    // flags; State comes last.
    s << d.DeviceId << '|' << d.Bh << '|' << d.Name << '|' << d.Dpi << '|' << d.InchWidth << '|' << d.InchHeight
      << '|' << d.WidthAutoCut << d.HeightAutoCut << '|' << d.r << ',' << d.G << ',' << d.B << '|' << d.sR << ','
      << d.sG << ',' << d.sB << '|' << d.hR << ',' << d.hG << ',' << d.hB << '|' << d.Brightness << ','
      << d.Contrast << ',' << d.Saturation << '|' << d.InPath << '|' << d.OutPath << '|' << d.NewLayoutName << '|'
      << d.Icc << '|' << d.PicDefaultIcc << '|' << d.Center << d.Rotate180 << '|' << d.Printer << '|'
      << d.PrinteMargin << '|' << d.PrinteWidthRevise << ',' << d.PrinteHeightRevise << '|' << d.State;
    return s.str();
}

// Fills nearly every field with a value other than its default, so a dropped or swapped column
// shows in Dump; OutPath is set only for a device without a printer, and NewLayoutName carries bh
// in parentheses like the names in the layout-name tests.
clsDevice MakeDevice(int16_t bh, const std::string& printer = "") {
    clsDevice d;
    d.Bh = bh;
    d.Name = "Device " + std::to_string(bh);
    d.Dpi = 300;
    d.InchWidth = 8.5f;
    d.InchHeight = 11.75f;
    d.WidthAutoCut = true;
    d.r = -100;
    d.G = 5;
    d.B = 100;
    d.sR = 1;
    d.sG = 2;
    d.sB = 3;
    d.hR = -1;
    d.hG = -2;
    d.hB = -3;
    d.Brightness = 10;
    d.Contrast = -10;
    d.Saturation = 7;
    d.InPath = "/pics/in " + std::to_string(bh) + "/";
    d.OutPath = printer.empty() ? "/pics/out/" : "";
    d.NewLayoutName = "(" + std::to_string(bh) + ")101018-1";
    d.Icc = "/icc/device.icc";
    d.PicDefaultIcc = "/icc/sRGB.icc";
    d.Center = true;
    d.Printer = printer;
    d.PrinteMargin = 2.25f;
    d.PrinteWidthRevise = -4;
    d.PrinteHeightRevise = 6;
    return d;
}

// Builds the expected ErrInfo text from the module, method and reason tags in the order clsDevices
// joins them, for example Err("AddDevice", "{C_Devices_BHRepeat}").
std::string Err(const char* method, const std::string& reason) {
    return "{G_Mdl}clsDevices {G_Fun}" + std::string(method) + " {G_Err}" + reason;
}

class DevicesTest : public ::testing::Test {
protected:
    // db is a second connection to the same file, used to inspect and change rows behind the
    // collection; Config runs once the folder is ready and loads the empty table.
    void SetUp() override {
        ASSERT_TRUE(data.Ok());
        db = data.Open();
        ASSERT_TRUE(db);
        ASSERT_TRUE(devices.Config()) << devices.ErrInfo();
    }
    // A failed query gives -1, so it never equals a real count; the default condition 1 counts
    // every row.
    int64_t Rows(const std::string& where = "1") {
        auto rs = db->Query("SELECT count(*) AS n FROM Devices WHERE " + where);
        return rs ? rs->Field("n").Int() : -1;
    }
    // Describe shows the value as SQL would, text quoted like 'Device 2' and numbers bare like
    // 600; anything but exactly one row reads as no row.
    std::string Stored(int32_t id, const char* column) {
        auto rs = db->Query(std::string("SELECT ") + column + " AS v FROM Devices WHERE DeviceId=?", {id});
        return rs && rs->RecordCount() == 1 ? rs->Field("v").Describe() : "no row";
    }
    // A failed add is reported without stopping the test, and the returned record carries the
    // DeviceId and State that AddDevice filled in.
    clsDevice Add(int16_t bh, const std::string& printer = "") {
        clsDevice d = MakeDevice(bh, printer);
        EXPECT_TRUE(devices.AddDevice(d)) << devices.ErrInfo();
        return d;
    }

    testdb::TestDataFolder data;
    std::unique_ptr<db::Connection> db;
    clsDevices devices;
};

}  // namespace

TEST(DeviceRecord, ANewRecordHoldsZeroEmptyAndFalse) {
    const clsDevice d;
    // Every number is 0, every text empty and every flag false, DeviceId and State included.
    EXPECT_EQ(Dump(d), "0|0||0|0|0|00|0,0,0|0,0,0|0,0,0|0,0,0||||||00||0|0,0|0");
}

TEST(DevicesConfig, WithoutADatabaseFailsWithTheLinkText) {
    // false makes a folder without a database file, so Config has nothing to connect to.
    testdb::TestDataFolder data(false);
    ASSERT_TRUE(data.Ok());
    clsDevices devices;
    EXPECT_FALSE(devices.Config());
    // The reason is three tags on separate lines, and the collection stays empty.
    EXPECT_EQ(devices.ErrInfo(), Err("Config", "{G_DBLinkErr}\n{G_DBLinkErr_Missing0}\n{G_DBLinkErr_MakeIt0}"));
    EXPECT_EQ(devices.DeviceNum(), 0);
}

TEST_F(DevicesTest, AnEmptyTable) {
    EXPECT_EQ(devices.DeviceNum(), 0);
    // With no devices the next number is 1; an unknown id gives index 0 and no record.
    EXPECT_EQ(devices.GetNextBh(), 1);
    EXPECT_EQ(devices.GetDeviceIdxById(5), 0);
    EXPECT_FALSE(devices.GetDeviceById(5));
    EXPECT_EQ(devices.ErrInfo(), "");
}

TEST_F(DevicesTest, NextDeviceNumber) {
    struct Case {
        std::vector<int16_t> numbers;
        int16_t next;
    };
    // The next number is one more than the highest stored, whatever the order of adding; at 32767,
    // the largest int16_t, the same value is returned.
    const Case cases[] = {{{3, 7}, 8}, {{7, 3}, 8}, {{0}, 1}, {{32767}, 32767}};
    for (const auto& c : cases) {
        clsDevices fresh;
        // The table is emptied before each case, so only that case's numbers count.
        ASSERT_TRUE(db->Execute("DELETE FROM Devices"));
        ASSERT_TRUE(fresh.Config());
        for (int16_t bh : c.numbers) {
            clsDevice d = MakeDevice(bh);
            ASSERT_TRUE(fresh.AddDevice(d));
        }
        EXPECT_EQ(fresh.GetNextBh(), c.next);
    }
}

// Values survive the table exactly, whatever characters the texts hold and whatever the
// locale's decimal separator; Name is read without surrounding blanks, other texts as stored.
TEST_F(DevicesTest, AddedDevicesReadBackUnchanged) {
    // The current locale name is saved so the end of the test can restore it; only number
    // formatting is switched to a decimal-comma locale, and where that locale is missing setlocale
    // fails and the test runs in the current one.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where available

    clsDevice d = MakeDevice(4, "Office 'A'");
    // Quotes, a semicolon and SQL text in the name must be stored as data, and the surrounding
    // blanks show the trimming done on load.
    d.Name = "  Ann's \"Lab\"; DROP TABLE Devices  ";
    d.InPath = "/pics/trailing blank /";
    ASSERT_TRUE(devices.AddDevice(d)) << devices.ErrInfo();
    EXPECT_GT(d.DeviceId, 0);
    const int32_t id = d.DeviceId;

    clsDevices loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    ASSERT_EQ(loaded.DeviceNum(), 1);
    clsDevice expected = d;
    expected.Name = "Ann's \"Lab\"; DROP TABLE Devices";
    expected.State = 0;  // never stored
    EXPECT_EQ(Dump(*loaded.GetDeviceById(id)), Dump(expected));
    // The width is stored as 8.5 with a dot, even while the decimal-comma locale is set.
    EXPECT_EQ(Stored(id, "InchWidth"), "8.5");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(DevicesTest, TheMapHoldsItsOwnCopyOfAnAddedDevice) {
    clsDevice d = Add(1);
    auto stored = devices.GetDeviceById(d.DeviceId);
    ASSERT_TRUE(stored);
    // A different address shows that AddDevice kept a copy rather than the caller's object.
    EXPECT_NE(stored.get(), &d);
    EXPECT_EQ(Dump(*stored), Dump(d));
    d.Name = "changed";
    EXPECT_EQ(stored->Name, "Device 1");
    // Added devices go to the end, and the records stay the same objects.
    clsDevice second = Add(2);
    // The second device is appended at index 1.
    EXPECT_EQ(devices.GetDeviceIdxById(second.DeviceId), 1);
    EXPECT_EQ(devices.AllDevices().At(0), stored);
}

TEST_F(DevicesTest, ARepeatedDeviceNumberIsRefusedAndNothingStored) {
    clsDevice first = Add(3);
    clsDevice again = MakeDevice(3);
    // A repeated Bh is refused before anything is written: one row and one record remain, and the
    // refused record gets no DeviceId.
    EXPECT_FALSE(devices.AddDevice(again));
    EXPECT_EQ(devices.ErrInfo(), Err("AddDevice", "{C_Devices_BHRepeat}"));
    EXPECT_EQ(again.DeviceId, 0);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(devices.DeviceNum(), 1);
    // A later success does not clear the text.
    Add(4);
    EXPECT_EQ(devices.ErrInfo(), Err("AddDevice", "{C_Devices_BHRepeat}"));
}

TEST_F(DevicesTest, ANewDeviceWorksUnlessItSharesItsPrinter) {
    struct Case {
        int16_t bh;
        const char* printer;
        int16_t state;
    };
    // State 1 is working and 0 stopped: the second PDF device starts stopped because device 1
    // already works on that printer, while empty printers never share and pdf and "PDF " count as
    // printers of their own.
    const Case cases[] = {{1, "PDF", 1}, {2, "PDF", 0}, {3, "", 1}, {4, "pdf", 1}, {5, "", 1}, {6, "PDF ", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bh);
        clsDevice d = Add(c.bh, c.printer);
        EXPECT_EQ(d.State, c.state);
        EXPECT_EQ(devices.GetDeviceStateById(d.DeviceId), c.state);
    }
}

TEST_F(DevicesTest, EditStoresEverythingButTheLayoutName) {
    clsDevice d = Add(1);
    clsDevice other = Add(2);
    clsDevice edit = *devices.GetDeviceById(d.DeviceId);  // a separate record
    edit.Name = "Renamed's";
    edit.InchWidth = 12.5f;
    edit.Rotate180 = true;
    edit.NewLayoutName = "(9)991231-99";
    ASSERT_TRUE(devices.EditDevice(edit)) << devices.ErrInfo();  // keeps its own number

    auto stored = devices.GetDeviceById(d.DeviceId);
    EXPECT_EQ(stored->Name, "Renamed's");
    EXPECT_EQ(stored->InchWidth, 12.5f);
    EXPECT_TRUE(stored->Rotate180);
    // The layout name keeps the value from the add, in memory and in the table, so EditDevice does
    // not write it.
    EXPECT_EQ(stored->NewLayoutName, "(1)101018-1");
    EXPECT_EQ(Stored(d.DeviceId, "NewLayoutName"), "'(1)101018-1'");
    EXPECT_EQ(Stored(d.DeviceId, "Name"), "'Renamed's'");
    EXPECT_EQ(Stored(d.DeviceId, "Rotate180"), "1");
    EXPECT_EQ(Stored(other.DeviceId, "Name"), "'Device 2'");

    // The main window passes the stored record itself.
    stored->Dpi = 600;
    // An edit made through the stored record itself, with no separate copy, is still written.
    ASSERT_TRUE(devices.EditDevice(*stored));
    EXPECT_EQ(Stored(d.DeviceId, "Dpi"), "600");
}

TEST_F(DevicesTest, EditToAnotherDevicesNumberIsRefusedAndTheRecordReloaded) {
    clsDevice d = Add(1);
    Add(2);
    // The refusal must restore both a separate copy and the stored record itself.
    for (bool storedItself : {false, true}) {
        SCOPED_TRACE(storedItself);
        clsDevice separate = *devices.GetDeviceById(d.DeviceId);
        clsDevice& edit = storedItself ? *devices.GetDeviceById(d.DeviceId) : separate;
        edit.Bh = 2;
        edit.Name = "never stored";
        EXPECT_FALSE(devices.EditDevice(edit));
        EXPECT_EQ(devices.ErrInfo(), Err("EditDevice", "{C_Devices_BHRepeat}"));
        // The record is reloaded from the table after the refusal, undoing both the Bh and the
        // Name change.
        EXPECT_EQ(edit.Bh, 1);
        EXPECT_EQ(edit.Name, "Device 1");
        EXPECT_EQ(Stored(d.DeviceId, "Bh"), "1");
        EXPECT_EQ(devices.GetDeviceById(d.DeviceId)->Name, "Device 1");
    }
}

TEST_F(DevicesTest, EditOfAnUnknownDeviceIsRefused) {
    clsDevice ghost = MakeDevice(1);
    // No row holds this id, and the refused edit must not insert one.
    ghost.DeviceId = 77;
    EXPECT_FALSE(devices.EditDevice(ghost));
    EXPECT_EQ(devices.ErrInfo(), Err("EditDevice", "{C_Devices_NoDevice}"));
    EXPECT_EQ(Rows(), 0);
}

TEST_F(DevicesTest, AWorkingDeviceMovedOntoABusyPrinterStops) {
    clsDevice a = Add(1, "PDF");
    clsDevice b = Add(2, "Other");
    ASSERT_EQ(devices.GetDeviceStateById(b.DeviceId), 1);
    clsDevice edit = *devices.GetDeviceById(b.DeviceId);
    edit.Printer = "PDF";
    // b moves onto the printer a works on, so b stops while a keeps working.
    ASSERT_TRUE(devices.EditDevice(edit));
    EXPECT_EQ(devices.GetDeviceStateById(b.DeviceId), 0);
    EXPECT_EQ(devices.GetDeviceStateById(a.DeviceId), 1);

    // With the partner stopped, a move keeps the device working.
    clsDevice c = Add(3, "Third");
    // Stops a first, so c finds no working partner when it moves.
    ASSERT_TRUE(devices.SetDeviceStateById(a.DeviceId, 0));
    edit = *devices.GetDeviceById(c.DeviceId);
    edit.Printer = "PDF";
    ASSERT_TRUE(devices.EditDevice(edit));
    EXPECT_EQ(devices.GetDeviceStateById(c.DeviceId), 1);
}

TEST_F(DevicesTest, ADeviceWithLayoutsIsNotDeleted) {
    clsDevice d = Add(1);
    // A settings file named after the DeviceId under DeviceP, which a successful deletion removes
    // together with the row.
    const std::string tdc = gPath().MyDataPath() + "/DeviceP/" + std::to_string(d.DeviceId) + ".Tdc";
    fs::create_directories(gPath().MyDataPath() + "/DeviceP");
    ASSERT_TRUE(testsupport::WriteFile(tdc, "settings"));
    // One layout row naming the device is enough to refuse the deletion.
    ASSERT_TRUE(db->Execute("INSERT INTO Layouts (DeviceId, Name) VALUES (?, 'L')", {d.DeviceId}));

    EXPECT_FALSE(devices.DelDevice(d.DeviceId));
    // This reason is stored bare, without the module and method tags the other texts carry.
    EXPECT_EQ(devices.ErrInfo(), "{C_Devices_IsUsed}");
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(devices.GetDeviceById(d.DeviceId));
    // The refused deletion also leaves the settings file in place.
    EXPECT_TRUE(fs::exists(tdc));

    ASSERT_TRUE(db->Execute("DELETE FROM Layouts"));
    EXPECT_TRUE(devices.DelDevice(d.DeviceId)) << devices.ErrInfo();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(devices.GetDeviceById(d.DeviceId));
    EXPECT_FALSE(fs::exists(tdc));

    clsDevice e = Add(2);  // without a settings file
    EXPECT_TRUE(devices.DelDevice(e.DeviceId));
    EXPECT_TRUE(devices.DelDevice(12345));  // no such row: nothing to delete
}

TEST_F(DevicesTest, ADeletionThatCannotCheckForLayoutsDeletesNothing) {
    clsDevice d = Add(1);
    // Without the Layouts table the check for layouts fails, so the deletion is refused with a
    // DelDevice text naming that table, and the row and record stay.
    ASSERT_TRUE(db->Execute("DROP TABLE Layouts"));
    EXPECT_FALSE(devices.DelDevice(d.DeviceId));
    EXPECT_EQ(devices.ErrInfo().rfind(Err("DelDevice", ""), 0), 0u) << devices.ErrInfo();
    EXPECT_NE(devices.ErrInfo().find("Layouts"), std::string::npos);
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(devices.DeviceNum(), 1);
}

TEST_F(DevicesTest, LoadingReadsFlagsAsNotZeroAndStartsEveryDeviceStopped) {
    Add(1);
    Add(2);
    // Flags stored as -1, 2 and 0.5 all load as true, and only 0 loads as false.
    ASSERT_TRUE(db->Execute("UPDATE Devices SET WidthAutoCut=-1, HeightAutoCut=2, Center=0, Rotate180=0.5 "
                            "WHERE Bh=1"));
    // Name loses its leading tab and blanks and its trailing blanks, while InPath keeps its
    // blanks.
    ASSERT_TRUE(db->Execute("UPDATE Devices SET Name=?, InPath=? WHERE Bh=2", {"\t Two  ", " /in/ "}));
    clsDevices loaded;
    ASSERT_TRUE(loaded.Config()) << loaded.ErrInfo();
    ASSERT_EQ(loaded.DeviceNum(), 2);
    const clsDevice& one = *loaded.AllDevices().At(0);
    EXPECT_TRUE(one.WidthAutoCut);
    EXPECT_TRUE(one.HeightAutoCut);
    EXPECT_FALSE(one.Center);
    EXPECT_TRUE(one.Rotate180);
    EXPECT_EQ(loaded.AllDevices().At(1)->Name, "Two");
    EXPECT_EQ(loaded.AllDevices().At(1)->InPath, " /in/ ");
    // State has no column, so every loaded device starts at 0 whatever its printer.
    for (const auto& entry : loaded.AllDevices()) EXPECT_EQ(entry.second->State, 0);

    // Saving the loaded record writes each true flag back as 1.
    ASSERT_TRUE(loaded.EditDevice(*loaded.AllDevices().At(0)));
    EXPECT_EQ(Stored(one.DeviceId, "WidthAutoCut"), "1");
    EXPECT_EQ(Stored(one.DeviceId, "HeightAutoCut"), "1");
    EXPECT_EQ(Stored(one.DeviceId, "Rotate180"), "1");
}

// A row with no value or a value that does not fit fails the whole load with a clear text;
// the collection keeps what it held and the row stays as it is.
TEST_F(DevicesTest, ABadRowFailsTheLoadAndChangesNothing) {
    clsDevice d = Add(1);
    Add(2);
    struct Case {
        const char* set;
        const char* column;
    };
    // Each case breaks one column of device 1: NULL where a value is needed, integers outside
    // int16_t such as 40000 and -32769, a fraction for Bh, text for numbers, a double too large
    // for a float, and a blob for a text.
    const Case cases[] = {
        {"Dpi=NULL", "Dpi"},
        {"Name=NULL", "Name"},
        {"Center=NULL", "Center"},
        {"Bh=40000", "Bh"},
        {"Contrast=-32769", "Contrast"},
        {"Bh=2.5", "Bh"},
        {"Dpi='three hundred'", "Dpi"},
        {"InchWidth=1e300", "InchWidth"},
        {"InchHeight='wide'", "InchHeight"},
        {"NewLayoutName=x'00ff'", "NewLayoutName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string before = Dump(*devices.GetDeviceById(d.DeviceId));
        ASSERT_TRUE(db->Execute(std::string("UPDATE Devices SET ") + c.set + " WHERE DeviceId=?", {d.DeviceId}));
        auto rs = db->Query("SELECT * FROM Devices WHERE DeviceId=?", {d.DeviceId});
        // The stored value is kept to show at the end that neither the load nor the edit rewrote
        // the row.
        const std::string stored = rs->Field(c.column).Describe();

        EXPECT_FALSE(devices.Config());
        // The text starts with the LoadAllData tags and names the bad column.
        EXPECT_EQ(devices.ErrInfo().rfind(Err("LoadAllData", ""), 0), 0u) << devices.ErrInfo();
        EXPECT_NE(devices.ErrInfo().find(std::string("column ") + c.column), std::string::npos) << devices.ErrInfo();
        // The two records loaded before stay, unchanged.
        EXPECT_EQ(devices.DeviceNum(), 2);
        EXPECT_EQ(Dump(*devices.GetDeviceById(d.DeviceId)), before);

        // A refused edit reloads the record, but never from a bad row.
        clsDevice edit = *devices.GetDeviceById(d.DeviceId);
        edit.Bh = 2;
        EXPECT_FALSE(devices.EditDevice(edit));
        // The edit keeps its Bh of 2 and otherwise matches the record in memory, because the
        // reload from the bad row is not applied.
        EXPECT_EQ(Dump(edit), Dump([&] { clsDevice e = *devices.GetDeviceById(d.DeviceId); e.Bh = 2; return e; }()));

        rs = db->Query("SELECT * FROM Devices WHERE DeviceId=?", {d.DeviceId});
        EXPECT_EQ(rs->Field(c.column).Describe(), stored);
        // Mend the row for the next case.
        ASSERT_TRUE(db->Execute("UPDATE Devices SET Bh=1, Name='Device 1', Dpi=300, InchWidth=8.5, InchHeight=11.75, "
                                "Center=1, Contrast=-10, NewLayoutName='(1)101018-1' WHERE DeviceId=?",
                                {d.DeviceId}));
        // After mending, the load must succeed, so each case starts from a good collection.
        ASSERT_TRUE(devices.Config()) << devices.ErrInfo();
    }
}
