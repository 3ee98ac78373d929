// Reading a job's layout and device from a real database file.
#include <gtest/gtest.h>

#include "JobFixture.h"
#include "model/StationMarks.h"
#include "model/clsLayout.h"
#include "model/mdlDevMode.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "support/TempDir.h"
#include "workers/WorkerData.h"

using namespace jobfixture;

namespace {

// Each test gets a fresh data folder in a temporary folder of its own, holding one image device
// that writes into the folder's output path and one layout on that device.
class WorkerDataTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so no test runs against a folder that did not
    // open or a layout that was not added.
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        device = ImageDevice(300, 4, 6, folder.OutPath());
        deviceId = folder.AddDevice(device);
        layoutId = folder.AddLayout(LayoutOf(deviceId, device, "(1)240305-1"));
        // The ids start at 0, so a failed insert leaves layoutId at 0 and this check catches it.
        ASSERT_GT(layoutId, 0);
    }
    // Each call gives a separate WorkerData pointed at the fixture's database file, password and
    // data folder, so a test can change one, as the wrong password below, without touching
    // another.
    WorkerData Data(WorkerData::Kind kind) {
        WorkerData data(kind);
        data.DbFile = folder.DbFile();
        data.DbPassword = mdlMain::DatabasePassword();
        data.MainAppDataPath = folder.DataPath();
        return data;
    }
    // Runs on the fixture's own connection. The assertion only returns from this helper: the test
    // goes on after a failed statement, with the failure recorded.
    void Sql(const std::string& statement) { ASSERT_TRUE(folder.Db().Execute(statement)) << folder.Db().LastError(); }

    // tmp is declared before folder, so the folder is built inside an existing temporary folder
    // and destroyed before that folder is removed.
    testsupport::TempDir tmp;
    DataFolder folder{tmp.str()};
    clsDevice device;
    int32_t deviceId = 0, layoutId = 0;
};

}  // namespace

// The image-file worker reads the marks the program's start recorded with the layout: the station's
// and its own earlier one (here the oldest version's, recorded at the upgrade). A database recorded
// for another station (the program has not started with it here), or marks that cannot be read, fail
// the read; the print worker reads none.
TEST_F(WorkerDataTest, TheImageFileWorkerReadsTheStationsMarksWithTheLayout) {
    std::string why;
    // With both tables gone, RecordStationMark has to create them again, as the program's start
    // does.
    Sql("DROP TABLE DatabaseIdentity");
    Sql("DROP TABLE StationMarks");
    ASSERT_TRUE(RecordStationMark(folder.Db(), why)) << why;
    StationMarks recorded;
    ASSERT_TRUE(LoadStationMarks(folder.Db(), recorded, why)) << why;
    ASSERT_EQ(recorded.Current.size(), 8u);
    // The earlier mark is the path mark of this machine and database file.
    ASSERT_EQ(recorded.Earlier, std::vector<std::string>{PathStationMark(Station::ThisMachine(), folder.DbFile())});
    std::unique_ptr<clsLayout> layout;
    WorkerData save = Data(WorkerData::Kind::Save);
    ASSERT_TRUE(save.LoadLayout(layoutId, layout, why)) << why;
    EXPECT_EQ(save.Marks.Current, recorded.Current);
    EXPECT_EQ(save.Marks.Earlier, recorded.Earlier);
    // Reading the same layout as a print worker leaves Current empty.
    WorkerData print = Data(WorkerData::Kind::Print);
    ASSERT_TRUE(print.LoadLayout(layoutId, layout, why)) << why;
    EXPECT_EQ(print.Marks.Current, "");

    const struct {
        const char* change;
        const char* told;
    } changes[] = {{"DROP TABLE StationMarks", "station marks: no such table: StationMarks"},
                   {"UPDATE DatabaseIdentity SET MachineId='another machine'", "is not this station's"}};
    // The changes stack. The second runs with StationMarks already dropped, yet its text must name
    // the wrong station, so the identity check has to report first.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        Sql(c.change);
        EXPECT_FALSE(save.LoadLayout(layoutId, layout, why));
        EXPECT_NE(why.find(c.told), std::string::npos) << why;
        // The print worker reads no marks, so neither change makes it fail.
        EXPECT_TRUE(print.LoadLayout(layoutId, layout, why)) << why;
    }
}

TEST_F(WorkerDataTest, TheLayoutRowIsReadWithTheWorkersConversions) {
    // WidthAutoCut=2 must come back false, since only 1 counts as set. ZoomRate 2.5 comes back as
    // 1.0 and PicInchAreaN 9.5 as 0, not as stored.
    Sql("UPDATE Layouts SET WidthAutoCut=2, HeightAutoCut=1, ZoomRate=2.5, PicInchAreaN=9.5, State='4' WHERE LayoutId=" +
        std::to_string(layoutId));
    WorkerData data = Data(WorkerData::Kind::Save);
    std::unique_ptr<clsLayout> layout;
    std::string why;
    ASSERT_TRUE(data.LoadLayout(layoutId, layout, why)) << why;
    EXPECT_EQ(layout->LayoutId, layoutId);
    EXPECT_EQ(layout->Name, "(1)240305-1");
    EXPECT_FALSE(layout->WidthAutoCut);  // only 1 counts as set
    EXPECT_TRUE(layout->HeightAutoCut);
    EXPECT_EQ(layout->ZoomRate, 1.0f);
    EXPECT_EQ(layout->PicInchAreaN, 0.0f);
    EXPECT_EQ(layout->DeviceDpi, 300);
    EXPECT_EQ(layout->OutPath, folder.OutPath());

    // A layout id with no row fails the read.
    EXPECT_FALSE(data.LoadLayout(layoutId + 100, layout, why));
    // A DpI that is not a number fails the read, and the reason names the column.
    Sql("UPDATE Layouts SET DeviceDpi='many' WHERE LayoutId=" + std::to_string(layoutId));
    EXPECT_FALSE(data.LoadLayout(layoutId, layout, why));
    EXPECT_NE(why.find("DeviceDpi"), std::string::npos) << why;
}

TEST_F(WorkerDataTest, DeviceSettingsAreReadAllOrNothing) {
    // Center=2 reads as true here, unlike WidthAutoCut above, where 2 reads as false.
    Sql("UPDATE Devices SET Center=2, Rotate180=0, r=5, sG=-7, hB=9, Brightness=11, Printer='P1', PrinteMargin=2.5 "
        "WHERE DeviceId=" + std::to_string(deviceId));
    WorkerData save = Data(WorkerData::Kind::Save);
    std::string why;
    ASSERT_TRUE(save.LoadDeviceSettings(deviceId, why)) << why;
    EXPECT_TRUE(save.Device.Center);
    EXPECT_FALSE(save.Device.Rotate180);
    EXPECT_EQ(save.Device.R, 5);
    EXPECT_EQ(save.Device.sG, -7);
    EXPECT_EQ(save.Device.hB, 9);
    EXPECT_EQ(save.Device.Brightness, 11);
    EXPECT_EQ(save.Device.Icc, kSrgb);
    // The image-saving worker reads neither the printer columns nor a settings file.
    EXPECT_EQ(save.Device.Printer, "");
    EXPECT_EQ(save.Device.PrinteMargin, 0.0f);
    EXPECT_TRUE(save.TdcFile.empty());

    // No row: the values stay.
    ASSERT_TRUE(save.LoadDeviceSettings(deviceId + 100, why));
    // A device id with no row still succeeds and keeps R at 5 from the earlier read.
    EXPECT_EQ(save.Device.R, 5);
    // A row that cannot be read: reported, nothing taken over.
    Sql("UPDATE Devices SET r=70000, G=3 WHERE DeviceId=" + std::to_string(deviceId));
    // r=70000 cannot be read, so the whole row is refused: G stays 0 although the row now holds 3.
    EXPECT_FALSE(save.LoadDeviceSettings(deviceId, why));
    EXPECT_EQ(save.Device.R, 5);
    EXPECT_EQ(save.Device.G, 0);
}

TEST_F(WorkerDataTest, ThePrintWorkerReadsTheSettingsFile) {
    // The print worker also takes the printer columns and reads the settings file at
    // DeviceP/<deviceId>.Tdc under the data folder.
    Sql("UPDATE Devices SET Printer='QuorvelPDF', PrinteMargin=2, PrinteWidthRevise=1, PrinteHeightRevise=-2 "
        "WHERE DeviceId=" + std::to_string(deviceId));
    printing::PrinterSettings settings;
    settings.printerName = "QuorvelPDF";
    settings.paperWidth = 1016;
    settings.paperLength = 1524;
    const std::string tdc = folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc";
    ASSERT_TRUE(mdlDevMode::WriteBytesToFile(tdc, printing::EncodeSettings(settings)));

    WorkerData print = Data(WorkerData::Kind::Print);
    std::string why;
    ASSERT_TRUE(print.LoadDeviceSettings(deviceId, why)) << why;
    EXPECT_EQ(print.Device.Printer, "QuorvelPDF");
    EXPECT_EQ(print.Device.PrinteMargin, 2.0f);
    EXPECT_EQ(print.Device.PrinteWidthRevise, 1);
    EXPECT_EQ(print.Device.PrinteHeightRevise, -2);
    EXPECT_EQ(print.TdcFile, tdc);
    EXPECT_FALSE(print.DevModeBytes.empty());
    EXPECT_EQ(print.DevPaperWidth, 1016.0f);
    // CloseConnection also empties DevModeBytes.
    print.CloseConnection();  // drops the block with the connection
    EXPECT_TRUE(print.DevModeBytes.empty());

    // A file whose count is 0 holds no block.
    ASSERT_TRUE(testsupport::WriteFile(tdc, std::string(4, '\0')));
    // Four zero bytes give a count of 0. The load still succeeds and leaves no block.
    ASSERT_TRUE(print.LoadDeviceSettings(deviceId, why));
    EXPECT_TRUE(print.DevModeBytes.empty());
    // A missing file makes ReadBinaryFile return false.
    EXPECT_FALSE(WorkerData::ReadBinaryFile(tdc + ".missing", print.DevModeBytes));
}

TEST_F(WorkerDataTest, TheConnectionIsKeptUntilClosed) {
    WorkerData data = Data(WorkerData::Kind::Save);
    auto first = data.GetConnection();
    ASSERT_TRUE(first);
    // The same handle comes back until CloseConnection; after it, a new one is opened.
    EXPECT_EQ(data.GetConnection(), first);
    data.CloseConnection();
    auto second = data.GetConnection();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    WorkerData wrong = Data(WorkerData::Kind::Save);
    wrong.DbPassword = "not the password";
    // A wrong password yields an empty handle rather than a connection.
    EXPECT_FALSE(wrong.GetConnection());
}
