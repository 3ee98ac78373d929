// The device commands of the main window: storing devices for the device editor, putting
// devices to work and stopping them under the shared-printer rule against the CUPS PDF queue,
// deleting, and the refusals while jobs are queued.
#include <QDate>
#include <QLineEdit>
#include <QMenu>

#include "MainWindowFixture.h"
#include "core/clsLanguage.h"
#include "model/clsPrinter.h"
#include "platform/printing/CupsTestSupport.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "support/ModalDriver.h"
#include "workbench/clsDeviceMainInPaths.h"

namespace mainwindowtest {
namespace {

const std::string kA4 = "iso_a4_210x297mm";
const std::string kA3 = "iso_a3_297x420mm";
const std::string kNoSuchPrinter = "QuorvelNoSuchPrinter";

class DeviceCommands : public MainWindowTest {
protected:
    // A device of the given kind, stored directly; a printer device may get a settings file
    // for that paper.
    int32_t AddDevice(int16_t bh, const std::string& printer = "", const std::string& media = "") {
        clsDevice d = jobfixture::ImageDevice(300, 8, 10, printer.empty() ? folder.OutPath() : "");
        d.Bh = bh;
        d.Name = "Device" + std::to_string(bh);
        d.Printer = printer;
        d.InPath = folder.PicPath();
        const int32_t id = folder.AddDevice(d);
        if (!media.empty()) WriteSettings(id, media);
        return id;
    }
    void WriteSettings(int32_t deviceId, const std::string& media) {
        printing::PrinterSettings settings;
        settings.printerName = cupstest::kPdfQueue;
        settings.options.push_back({printing::kOptMedia, media});
        printing::UpdateHeaderFromOptions(settings);
        clsPrinter printer;
        printer.setName(cupstest::kPdfQueue);
        ASSERT_TRUE(printer.WriteDmToFile(deviceId, printing::EncodeSettings(settings)));
    }
    std::string Tdc(int32_t deviceId) const { return folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc"; }
    // The printer's default paper as the user's settings now make it.
    static std::string DefaultMedia() {
        printing::CupsOptions options;
        std::string error;
        if (!printing::CupsPrinterService().GetDefaultOptions(cupstest::kPdfQueue, options, error)) return error;
        const std::string* media = printing::FindOption(options, printing::kOptMedia);
        return media ? *media : "<unset>";
    }
    int32_t DeviceRowId(int index) const { return Devices()->topLevelItem(index)->data(0, Qt::UserRole).toInt(); }
    int16_t State(int32_t id) const { return window->Devices()->GetDeviceStateById(id); }
    std::string StateText(int index) const { return Devices()->topLevelItem(index)->text(2).toStdString(); }
    std::vector<int16_t> States(std::initializer_list<int32_t> ids) const {
        std::vector<int16_t> s;
        for (int32_t id : ids) s.push_back(State(id));
        return s;
    }
    std::pair<bool, bool> WorkStop() const {
        return {Action("MenumDevices_Work")->isEnabled(), Action("MenumDevices_Stop")->isEnabled()};
    }
};

TEST_F(DeviceCommands, SetDeviceStateChangesOnlyWhatCanBeChanged) {
    REQUIRE_CUPS();
    const int32_t image = AddDevice(1);
    const int32_t printer = AddDevice(2, cupstest::kPdfQueue, kA3);
    const int32_t unset = AddDevice(3, cupstest::kPdfQueue);
    const int32_t missing = AddDevice(4, kNoSuchPrinter);
    WriteSettings(missing, kA4);
    const int32_t unknown = missing + 1000;
    Load();
    const struct {
        int32_t id;
        int16_t state;
        bool result;
        int16_t after;
    } cases[] = {
        {image, 2, false, 0},      {image, -1, false, 0},   {unknown, 1, false, 0},      {image, 1, true, 1},
        {printer, 1, true, 1},     {unset, 1, false, 0},    {missing, 1, false, 0},      {unset, 0, true, 0},
        {printer, 0, true, 0},     {image, 0, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window->SetDeviceState(c.id, c.state), c.result) << c.id << " " << c.state;
        if (c.id != unknown) {
            EXPECT_EQ(State(c.id), c.after) << c.id;
            const int row = window->Devices()->GetDeviceIdxById(c.id);
            EXPECT_EQ(StateText(row), c.after ? "{F_Main_DeviceWorkState}" : "{F_Main_DeviceStopState}") << c.id;
        }
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(DeviceCommands, WorkAndStopKeepOneWorkingDevicePerPrinter) {
    REQUIRE_CUPS();
    const int32_t a = AddDevice(1, cupstest::kPdfQueue, kA4);
    const int32_t b = AddDevice(2, cupstest::kPdfQueue, kA3);
    const int32_t c = AddDevice(3, kNoSuchPrinter);
    WriteSettings(c, kA4);
    const int32_t bLayout = AddLayout(b, "(2)240305-1", "5");
    Load();

    SelectDeviceRow(0);
    EXPECT_EQ(WorkStop(), std::pair(true, false));
    Action("MenumDevices_Work")->trigger();
    EXPECT_EQ(States({a, b, c}), (std::vector<int16_t>{1, 0, 0}));
    EXPECT_EQ(DefaultMedia(), kA4);
    EXPECT_EQ(WorkStop(), std::pair(false, true));

    // B takes the printer over: its settings become the printer's, A stops.
    SelectDeviceRow(1);
    EXPECT_EQ(WorkStop(), std::pair(true, false));
    Action("MenumDevices_Work")->trigger();
    EXPECT_EQ(States({a, b, c}), (std::vector<int16_t>{0, 1, 0}));
    EXPECT_EQ(StateText(0), "{F_Main_DeviceStopState}");
    EXPECT_EQ(StateText(1), "{F_Main_DeviceWorkState}");
    EXPECT_EQ(DefaultMedia(), kA3);
    EXPECT_EQ(WorkStop(), std::pair(false, true));

    // A job of B waits: B can be neither pushed aside nor stopped.
    window->Layouts()->GetLayoutById(bLayout)->State = "4";
    SelectDeviceRow(0);
    Action("MenumDevices_Work")->trigger();
    SelectDeviceRow(1);
    Action("MenumDevices_Stop")->trigger();
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedWork}", "info:{F_Main_AllowedStop}"}));
    EXPECT_EQ(States({a, b}), (std::vector<int16_t>{0, 1}));
    window->Layouts()->GetLayoutById(bLayout)->State = "5";

    // A's settings are gone: A cannot start, and B keeps the printer working.
    messages.clear();
    std::filesystem::remove(Tdc(a));
    SelectDeviceRow(0);
    Action("MenumDevices_Work")->trigger();
    EXPECT_EQ(messages, (Strings{"err:{F_Main_ActivationDeviceErr}"}));
    EXPECT_EQ(States({a, b}), (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(StateText(1), "{F_Main_DeviceWorkState}");
    EXPECT_EQ(WorkStop(), std::pair(true, false));
    EXPECT_EQ(DefaultMedia(), kA3);

    // A printer that is not installed refuses to start.
    messages.clear();
    SelectDeviceRow(2);
    Action("MenumDevices_Work")->trigger();
    EXPECT_EQ(messages, (Strings{"err:{F_Main_ActivationDeviceErr}"}));
    EXPECT_EQ(State(c), 0);
    EXPECT_EQ(StateText(2), "{F_Main_DeviceStopState}");
    EXPECT_EQ(WorkStop(), std::pair(true, false));

    // Stopping a stopped device changes nothing and says nothing; stopping B stops it.
    messages.clear();
    Action("MenumDevices_Stop")->trigger();
    SelectDeviceRow(1);
    Action("MenumDevices_Stop")->trigger();
    EXPECT_EQ(States({a, b, c}), (std::vector<int16_t>{0, 0, 0}));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(DeviceCommands, DevicesCannotChangeWhileJobsAreQueued) {
    const int32_t device = AddDevice(1);
    const int32_t layout = AddLayout(device, "(1)240305-1", "5");
    Load();
    ASSERT_TRUE(window->SetDeviceState(device, 1));
    SelectLayoutRow(layout);
    Action("MenuLayouts_Work")->trigger();
    ASSERT_FALSE(window->ObjSave()->IsEmpty());

    answer = 1;
    for (const char* item : {"MenumDevices_Add", "MenumDevices_Edit", "MenumDevices_Del"}) Action(item)->trigger();
    emit Devices()->itemDoubleClicked(Devices()->topLevelItem(0), 0);
    EXPECT_EQ(messages, Strings(4, "info:{F_Main_AllowedEditDevice}"));
    EXPECT_NE(window->Devices()->GetDeviceById(device), nullptr);
    EXPECT_FALSE(window->ObjSave()->IsEmpty());  // the waiting job is still there

    // Once the queue is empty the question comes; the device still has its layout.
    Action("MenuLayouts_StopAll")->trigger();
    ASSERT_TRUE(window->ObjSave()->IsEmpty());
    messages.clear();
    Action("MenumDevices_Del")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelDevice}", "err:{F_Main_DelDeviceErr}\n{C_Devices_IsUsed}"}));
    EXPECT_EQ(Devices()->topLevelItemCount(), 1);
}

TEST_F(DeviceCommands, DeleteAsksThenRemovesTheRowAndItsTraces) {
    AddDevice(1);
    clsDevice second = jobfixture::ImageDevice(300, 8, 10, folder.OutPath());
    second.Bh = 2;
    second.Name = "Second";
    second.InPath = folder.PicPath() + "second/";
    const int32_t last = folder.AddDevice(second);
    Load();
    ASSERT_EQ(window->MainInPaths()->PathNum(), 2);
    SelectDeviceRow(1);

    answer = 0;
    Action("MenumDevices_Del")->trigger();
    EXPECT_EQ(messages, (Strings{"ask:{F_Main_ToDelDevice}"}));
    EXPECT_EQ(Devices()->topLevelItemCount(), 2);

    answer = 1;
    Action("MenumDevices_Del")->trigger();
    EXPECT_EQ(Devices()->topLevelItemCount(), 1);
    EXPECT_EQ(window->Devices()->GetDeviceById(last), nullptr);
    EXPECT_EQ(window->MainInPaths()->PathNum(), 1);
    EXPECT_EQ(Action("MenuLayouts_New_L_Seed_2"), nullptr);
    EXPECT_TRUE(Action("MenuLayouts_New_L_Seed_1")->text().startsWith("Device1"));

    // The last device: an empty list, Edit and Delete off, only the placeholder in the submenu.
    SelectDeviceRow(0);
    Action("MenumDevices_Del")->trigger();
    EXPECT_EQ(Devices()->topLevelItemCount(), 0);
    for (const char* name : {"MenumDevices_Edit", "MenumDevices_Del", "MenumDevices_Work", "MenumDevices_Stop"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("MenuLayouts_New_L_Seed_0")->isVisible());
    EXPECT_EQ(Action("MenuLayouts_New_L_Seed_1"), nullptr);
    EXPECT_EQ(window->MainInPaths()->PathNum(), 0);
}

TEST_F(DeviceCommands, ANewDevicesFirstLayoutNameTakesTheDevicesDay) {
    Load();
    using namespace std::chrono;
    window->Devices()->setClock([] { return 2031y / February / 3; });
    clsDevice dev = jobfixture::ImageDevice(300, 8, 10, folder.OutPath());
    dev.Bh = 12;
    ASSERT_TRUE(window->AddDevice(dev));
    EXPECT_EQ(dev.NewLayoutName, "(12)310203-1");
    EXPECT_EQ(window->Devices()->GetDeviceById(dev.DeviceId)->NewLayoutName, "(12)310203-1");
}

TEST_F(DeviceCommands, StoringForTheEditorAddsAndRewritesRows) {
    const int32_t first = AddDevice(1);
    Load();
    clsDevice dev = jobfixture::ImageDevice(300, 8, 10, folder.OutPath());
    dev.Bh = 12;
    dev.Name = "Twelve";
    ASSERT_TRUE(window->AddDevice(dev));
    const QString today = QDate::currentDate().toString("yyMMdd");
    EXPECT_EQ(dev.NewLayoutName, "(12)" + today.toStdString() + "-1");
    ASSERT_EQ(Devices()->topLevelItemCount(), 2);
    EXPECT_EQ(Devices()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), dev.DeviceId);
    EXPECT_EQ(Devices()->topLevelItem(1)->text(1), "Twelve");
    EXPECT_EQ(StateText(1), "{F_Main_DeviceWorkState}");  // no other device on its printer

    clsDevice seven = dev;
    seven.Bh = 7;
    seven.Name = "Seven";
    ASSERT_TRUE(window->AddDevice(seven));
    EXPECT_EQ(seven.NewLayoutName, "(7)" + today.toStdString() + "-1");

    clsDevice twin = dev;
    twin.Name = "Twin";  // number 12 again
    EXPECT_FALSE(window->AddDevice(twin));
    EXPECT_EQ(messages, (Strings{"err:{F_Main_AddDeviceErr}\n{G_Mdl}clsDevices {G_Fun}AddDevice {G_Err}{C_Devices_BHRepeat}"}));
    EXPECT_EQ(Devices()->topLevelItemCount(), 3);

    // The editor changes the collection's own record, then has it stored.
    const auto stored = window->Devices()->GetDeviceById(first);
    stored->Name = "Renamed";
    stored->InchWidth = 8.5f;
    ASSERT_TRUE(window->EditDevice(*stored));
    EXPECT_EQ(Devices()->topLevelItem(0)->text(1), "Renamed");
    EXPECT_EQ(Devices()->topLevelItem(0)->text(4), "8.5");
    messages.clear();
    stored->Bh = 7;
    EXPECT_FALSE(window->EditDevice(*stored));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("err:{F_Main_EditDeviceErr}\n{G_Mdl}", 0), 0u) << messages[0];
    EXPECT_EQ(window->Devices()->GetDeviceById(first)->Bh, 1);  // the stored values are back
}

TEST_F(DeviceCommands, RowsWrittenAfterLoadingAreShownUncut) {
    // A first start with the delivered texts, whose stopped state is the wider one.
    ASSERT_TRUE(gLanguage().LoadLanguage(QCoreApplication::applicationDirPath().toStdString() + "/Language.ini"));
    Load();
    const auto fits = [this](int column) {
        const QAbstractItemView* view = Devices();
        return Devices()->columnWidth(column) >= view->sizeHintForColumn(column);
    };
    clsDevice dev = jobfixture::ImageDevice(300, 8, 10, folder.OutPath());
    dev.Bh = 2;
    dev.Name = "Lab printer on the second floor";
    ASSERT_TRUE(window->AddDevice(dev));
    EXPECT_TRUE(fits(1));
    EXPECT_TRUE(fits(2));  // the state text of a device put to work
    dev.Name += ", left of the door";  // wider still, within the fitted limit
    ASSERT_TRUE(window->EditDevice(dev));
    EXPECT_TRUE(fits(1));
    // The added device works; stopped from the Device menu.
    SelectDeviceRow(0);
    ASSERT_EQ(StateText(0), gLanguage().F_Main_DeviceWorkState());
    Action("MenumDevices_Stop")->trigger();
    EXPECT_EQ(StateText(0), gLanguage().F_Main_DeviceStopState());
    EXPECT_TRUE(fits(2));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(DeviceCommands, EditorRoadsRebuildAfterOkAndCancel) {
    AddDevice(1);
    Load();
    ShowWindow();
    SelectDeviceRow(0);

    // Cancel: nothing stored, yet the input folders are read again from the devices.
    window->Devices()->GetDeviceById(DeviceRowId(0))->InPath = folder.PicPath() + "elsewhere/";
    bool opened = false;
    dialogtest::OnModal([&](QDialog* editor) {
        opened = editor->objectName() == "frmDevice" || editor->findChild<QLineEdit*>("txtName");
        editor->reject();
    });
    Action("MenumDevices_Edit")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(window->MainInPaths()->PathNum(), 1);
    EXPECT_TRUE(window->MainInPaths()->ThePathIsMainInPath(folder.PicPath() + "elsewhere/"));

    // A double-click on the row opens it too; OK stores the new name and the row shows it.
    window->Devices()->GetDeviceById(DeviceRowId(0))->InPath = folder.PicPath();
    bool edited = false;
    dialogtest::OnModal([&edited](QDialog* editor) {
        edited = true;
        auto* name = editor->findChild<QLineEdit*>("txtName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Renamed");
        QTest::mouseClick(dialogtest::Button(editor, "cmdArray0"), Qt::LeftButton);
    });
    QTreeWidgetItem* row = Devices()->topLevelItem(0);
    DoubleClick(Devices(), RowPoint(Devices(), row));
    ASSERT_TRUE(edited);
    EXPECT_EQ(Devices()->topLevelItem(0)->text(1).toStdString(), "Renamed") << ::testing::PrintToString(messages);
    EXPECT_EQ(window->Devices()->GetDeviceById(DeviceRowId(0))->Name, "Renamed") << ::testing::PrintToString(messages);

    // A double-click on the empty part of the list opens nothing (an editor would have come and
    // gone inside the click, closed by this watch).
    bool any = false;
    auto* watch = new QTimer(window.get());
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [&any] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            any = true;
            d->reject();
        }
    });
    watch->start();
    DoubleClick(Devices(), QPoint(20, Devices()->viewport()->height() - 5));
    watch->stop();
    EXPECT_FALSE(any);
}

}  // namespace
}  // namespace mainwindowtest
