// The printer settings of the device editor against the CUPS PDF queue: paper and resolution
// taken from the printer's settings dialog, and the device's settings file written, re-read,
// left alone and deleted as the device changes.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>

#include <functional>

#include "EditorFixture.h"
#include "platform/printing/CupsTestSupport.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "support/ModalDriver.h"
#include "support/ProfileFiles.h"
#include "support/Screens.h"

using namespace editortest;

namespace {

// Media values as CUPS names them; the settings dialog's combo items carry them as data.
const std::string kA4 = "iso_a4_210x297mm";
const std::string kA3 = "iso_a3_297x420mm";

// The two marker strings tell apart a block that does not decode and an option it lacks, so a
// failing comparison shows which case occurred.
std::string Option(const std::vector<std::uint8_t>& block, const char* name) {
    printing::PrinterSettings settings;
    if (!printing::DecodeSettings(block, settings)) return "<not a settings block>";
    const std::string* value = printing::FindOption(settings.options, name);
    return value ? *value : "<unset>";
}

std::string StoredOption(const std::string& tdc, const char* name) {
    std::vector<std::uint8_t> block;
    // "<no file>" covers a settings file that was deleted or never written.
    if (!mdlDevMode::ReadBytesFromFile(tdc, block)) return "<no file>";
    return Option(block, name);
}

std::string DefaultMedia() {
    printing::CupsOptions options;
    std::string error;
    // On failure the CUPS error text is returned, so the comparison fails and shows it.
    if (!printing::CupsPrinterService().GetDefaultOptions(cupstest::kPdfQueue, options, error)) return error;
    const std::string* media = printing::FindOption(options, printing::kOptMedia);
    return media ? *media : "<unset>";
}

QComboBox* Choice(QDialog* settings, const char* name) { return settings->findChild<QComboBox*>(name); }

class PrinterEditor : public EditorFixture {
protected:
    // REQUIRE_CUPS comes first, so a machine without CUPS stops before any database setup. DeviceP
    // is where the settings files are written; one test replaces it with a plain file so that
    // writing fails.
    void SetUp() override {
        REQUIRE_CUPS();
        EditorFixture::SetUp();
        fs::create_directories(fs::path(data_.DataPath()) / "DeviceP");
    }

    static void SelectPrinter(QWidget& d, const std::string& name) {
        auto* list = Find<QComboBox>(d, "cboPrinter");
        const int at = list->findText(Q(name));
        // findText gives -1 for a queue that is not listed. An ASSERT here returns only from this
        // helper.
        ASSERT_GE(at, 0) << name;
        list->setCurrentIndex(at);
    }

    // Presses the settings button; Act answers the printer's settings dialog.
    static void PrinterSettings(QWidget& d, std::function<void(QDialog*)> act) {
        bool shown = false;
        // The answer is registered before the click because the click opens the modal dialog. An
        // answer that leaves the dialog open has it rejected, so the click can return. `shown`
        // catches a press that opened no dialog at all.
        dialogtest::OnModal([&shown, act](QDialog* settings) {
            shown = true;
            act(settings);
            if (settings->isVisible()) settings->reject();
        });
        Click(d, "cmdPrinterSet");
        EXPECT_TRUE(shown);
    }
    static std::function<void(QDialog*)> Choose(const std::string& media, const char* resolution = "600dpi") {
        return [media, resolution](QDialog* settings) {
            // Items are chosen by their data (CUPS values), not by shown text. An unknown value
            // gives index -1, which leaves the combo empty.
            Choice(settings, "media")->setCurrentIndex(Choice(settings, "media")->findData(Q(media)));
            Choice(settings, "resolution")->setCurrentIndex(Choice(settings, "resolution")->findData(resolution));
            settings->accept();
        };
    }

    // A complete image-file device turned into a printer device on the PDF queue, with the
    // settings captured for that paper.
    void FillPrinterDevice(QWidget& d, const std::string& media) {
        // The image-file fields are filled first; the paper capture then replaces the width and
        // height.
        FillValid(d);
        ChooseMode(d, 1);
        SelectPrinter(d, cupstest::kPdfQueue);
        PrinterSettings(d, Choose(media));
    }

    // Adds a printer device on the PDF queue with that paper; its id.
    int32_t AddPrinterDevice(int16_t bh, const std::string& media) {
        // Each call types its own number, so a test can add two devices on one queue. Dpi and size
        // come from the capture alone. The function returns 0 when nothing was stored under that
        // number.
        auto dialog = OpenAdd();
        QWidget& d = *dialog;
        Type(d, "txtBh", std::to_string(bh));
        Type(d, "txtName", "Printer " + std::to_string(bh));
        Type(d, "txtInPath", In());
        ChooseMode(d, 1);
        SelectPrinter(d, cupstest::kPdfQueue);
        PrinterSettings(d, Choose(media));
        ClickOk(d);
        EXPECT_FALSE(d.isVisible()) << log_.Text();
        const auto dev = StoredByBh(bh);
        return dev ? dev->DeviceId : 0;
    }
};

}  // namespace

TEST_F(PrinterEditor, APrinterDeviceTakesPaperAndResolutionFromItsSettings) {
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    Type(d, "txtName", "Lab");
    ChooseMode(d, 1);
    ClickOk(d);  // from the defaults: the resolution 0, which the printer settings would fill
    // The dialog's default dpi of 0 fails the 100..2400 range before any printer check.
    EXPECT_EQ(log_.Text(), "err: {F_Device_DPIRange0}100|2400|&n3");
    EXPECT_EQ(devicetest::FocusName(), "cmdArray0");

    struct Step {
        std::function<void()> act;
        std::string message;
        const char* focus;
    };
    // The steps fix one fault at a time to show OK's order of checks: dpi range, then a printer
    // chosen, then settings captured. Each time focus moves to the control at fault.
    const Step steps[] = {
        {[&] {
             ChooseMode(d, 0);
             FillValid(d);
             ChooseMode(d, 1);
             Find(d, "txtDpi")->setText("2401");  // as a capture could leave it
         },
         "err: {F_Device_DPIRange0}100|2400|&n3", "cmdArray0"},
        {[&] { Find(d, "txtDpi")->setText("2400"); }, "err: {F_Device_MastSelectPrinter}", "cboPrinter"},
        {[&] { SelectPrinter(d, cupstest::kPdfQueue); }, "info: {F_Device_MastSetPrinter}", "cmdPrinterSet"},
    };
    for (const Step& step : steps) {
        log_.Clear();
        step.act();
        ClickOk(d);
        EXPECT_EQ(log_.Text(), step.message);
        EXPECT_EQ(devicetest::FocusName(), step.focus);
    }
    log_.Clear();
    // A4 at 600dpi fills the boxes in inches, since gLenUnit is 0: 210 mm gives 8.3 and 297 mm
    // gives 11.7.
    PrinterSettings(d, Choose(kA4));
    EXPECT_EQ(Text(d, "txtWidth"), "8.3");
    EXPECT_EQ(Text(d, "txtHeight"), "11.7");
    EXPECT_EQ(Text(d, "txtDpi"), "600");
    ClickOk(d);
    ASSERT_EQ(log_.Text(), "");
    EXPECT_FALSE(d.isVisible());

    const auto dev = StoredByBh(1);
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->Printer, cupstest::kPdfQueue);
    EXPECT_EQ(dev->Dpi, 600);
    EXPECT_FLOAT_EQ(dev->InchWidth, 8.3f);
    EXPECT_FLOAT_EQ(dev->InchHeight, 11.7f);
    // A printer device stores no output folder.
    EXPECT_EQ(dev->OutPath, "");
    EXPECT_EQ(dev->PrinteHeightRevise, 10);
    // The settings file for the device's id holds the captured media and resolution.
    EXPECT_EQ(StoredOption(Tdc(dev->DeviceId), "media"), kA4);
    EXPECT_EQ(StoredOption(Tdc(dev->DeviceId), "printer-resolution"), "600dpi");
    // The new device works alone on its printer, so its settings are the printer's defaults.
    EXPECT_EQ(host_.devices.GetDeviceStateById(dev->DeviceId), 1);
    // The queue's defaults were also set to A4.
    EXPECT_EQ(DefaultMedia(), kA4);
}

// The settings dialog of a printer device on the A4 paper of the PDF queue: the greyed size
// fields show the paper chosen, and only a custom size makes them editable.
TEST_F(PrinterEditor, TheSizeFieldsShowThePaperChosen) {
    const int32_t id = AddPrinterDevice(1, kA4);
    ASSERT_NE(id, 0);
    auto dialog = OpenEdit(id);
    QWidget& d = *dialog;
    struct Shown {
        std::string media;
        double width, length;  // millimetres
        bool editable;
    };
    // Three snapshots: as opened, after choosing A3, and after choosing custom.
    std::vector<Shown> seen;
    PrinterSettings(d, [&](QDialog* s) {
        auto note = [&] {
            auto* width = s->findChild<QDoubleSpinBox*>("customWidth");
            auto* length = s->findChild<QDoubleSpinBox*>("customLength");
            ASSERT_TRUE(width && length);
            seen.push_back({Choice(s, "media")->currentData().toString().toStdString(), width->value(), length->value(),
                            width->isEnabled() && length->isEnabled()});
        };
        note();
        // The look, for a person to judge.
        testsupport::KeepScreen(*s, "PrinterSettings-A4");
        Choice(s, "media")->setCurrentIndex(Choice(s, "media")->findData(Q(kA3)));
        note();
        Choice(s, "media")->setCurrentIndex(Choice(s, "media")->findData("custom"));
        note();
        s->reject();
    });
    ASSERT_EQ(seen.size(), 3u);
    // Custom keeps the size of the paper chosen before it, 297 × 420, and only then enables both
    // fields.
    const Shown expected[] = {{kA4, 210, 297, false}, {kA3, 297, 420, false}, {"custom", 297, 420, true}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].media);
        EXPECT_EQ(seen[i].media, expected[i].media);
        EXPECT_DOUBLE_EQ(seen[i].width, expected[i].width);
        EXPECT_DOUBLE_EQ(seen[i].length, expected[i].length);
        EXPECT_EQ(seen[i].editable, expected[i].editable);
    }
}

TEST_F(PrinterEditor, PaperSizesShowInCentimetres) {
    // TearDown resets the unit to 0.
    mdlMain::gLenUnit = 1;
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    ChooseMode(d, 1);
    SelectPrinter(d, cupstest::kPdfQueue);
    PrinterSettings(d, Choose(kA4, "300dpi"));
    // 2100 tenths of a millimetre give 21 cm, shown without a trailing ".0".
    EXPECT_EQ(Text(d, "txtWidth"), "21");
    EXPECT_EQ(Text(d, "txtHeight"), "29.7");
    EXPECT_EQ(Text(d, "txtDpi"), "300");
}

TEST_F(PrinterEditor, TheSettingsFileIsReReadKeptAndDeleted) {
    const int32_t id = AddPrinterDevice(1, kA4);
    ASSERT_NE(id, 0);
    const std::string tdc = Tdc(id);
    {
        // The settings dialog starts from the stored file, again after a cancelled press, and
        // from the first capture on a second press.
        auto dialog = OpenEdit(id);
        QWidget& d = *dialog;
        EXPECT_EQ(Find<QComboBox>(d, "cboPrinter")->currentText().toStdString(), cupstest::kPdfQueue);
        std::vector<std::string> seen;
        auto note = [&seen](QDialog* s) { seen.push_back(Choice(s, "media")->currentData().toString().toStdString()); };
        PrinterSettings(d, [&](QDialog* s) { note(s); s->reject(); });
        PrinterSettings(d, [&](QDialog* s) { note(s); Choose(kA3)(s); });
        PrinterSettings(d, [&](QDialog* s) { note(s); s->reject(); });
        // A cancelled press leaves the stored A4 as the starting point. An accepted A3 becomes the
        // start for later presses in the same dialog.
        EXPECT_EQ(seen, (std::vector<std::string>{kA4, kA4, kA3}));
        // A3 is 297 × 420 mm, that is 11.69 × 16.54 in, shown as 11.7 and 16.5.
        EXPECT_EQ(Text(d, "txtWidth"), "11.7");
        EXPECT_EQ(Text(d, "txtHeight"), "16.5");
        ClickOk(d);
        ASSERT_EQ(log_.Text(), "");
    }
    // As the only device on the queue, its A3 capture goes both to its file and to the queue's
    // defaults.
    EXPECT_EQ(StoredOption(tdc, "media"), kA3);
    EXPECT_EQ(DefaultMedia(), kA3);
    // Byte snapshot of the file, compared after the next two edits.
    const std::string before = testsupport::ReadFile(tdc);
    {
        // Untouched printer: the file stays; captured and cancelled: the file stays.
        auto kept = OpenEdit(id);
        Type(*kept, "txtName", "Renamed");
        ClickOk(*kept);
        auto cancelled = OpenEdit(id);
        PrinterSettings(*cancelled, Choose(kA4));
        // Cancelling drops the A4 capture without writing it.
        Click(*cancelled, "cmdArray1");
    }
    EXPECT_EQ(testsupport::ReadFile(tdc), before);
    EXPECT_EQ(StoredByBh(1)->Name, "Renamed");
    {
        auto dialog = OpenEdit(id);
        QWidget& d = *dialog;
        // Back in image-file mode, dpi and an output folder must be typed, since the printer no
        // longer supplies them.
        ChooseMode(d, 0);
        Type(d, "txtDpi", "300");
        Type(d, "txtOutPath", Out());
        ClickOk(d);
        ASSERT_EQ(log_.Text(), "");
    }
    // Leaving printer mode deletes the settings file and clears the stored printer.
    EXPECT_FALSE(fs::exists(tdc));
    EXPECT_EQ(StoredByBh(1)->Printer, "");
}

TEST_F(PrinterEditor, AStoppedDeviceOnlyHasItsFileWritten) {
    const int32_t working = AddPrinterDevice(1, kA4);
    // The second device on the same queue is stored stopped, because the first one holds the
    // printer.
    const int32_t stopped = AddPrinterDevice(2, kA4);
    ASSERT_EQ(host_.devices.GetDeviceStateById(working), 1);
    ASSERT_EQ(host_.devices.GetDeviceStateById(stopped), 0);  // the printer is taken
    auto dialog = OpenEdit(stopped);
    PrinterSettings(*dialog, Choose(kA3));
    ClickOk(*dialog);
    ASSERT_EQ(log_.Text(), "");
    EXPECT_EQ(StoredOption(Tdc(stopped), "media"), kA3);
    // The stopped device's file takes A3, but the queue keeps the working device's A4 defaults.
    EXPECT_EQ(DefaultMedia(), kA4);
}

TEST_F(PrinterEditor, ADeviceWhoseSettingsCannotBeWrittenIsStoredStopped) {
    const fs::path folder = fs::path(data_.DataPath()) / "DeviceP";
    // With a plain file in place of the DeviceP folder, writing the settings file fails.
    fs::remove_all(folder);
    ASSERT_TRUE(testsupport::WriteFile(folder.string(), "not a folder"));
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillPrinterDevice(d, kA4);
    ClickOk(d);
    // The device is still stored and the dialog closes. The failure shows as one message and one
    // state change to stopped for that device.
    EXPECT_EQ(log_.Text(), "err: {F_Device_ErrSetPrinter}");
    EXPECT_FALSE(d.isVisible());
    const auto dev = StoredByBh(1);
    ASSERT_TRUE(dev);
    EXPECT_EQ(host_.devices.GetDeviceStateById(dev->DeviceId), 0);
    EXPECT_EQ(host_.stateCalls, (std::vector<std::pair<int32_t, int16_t>>{{dev->DeviceId, 0}}));
}

TEST_F(PrinterEditor, AnotherPrinterNeedsItsOwnSettings) {
    cupstest::TestQueue other("Editor");
    // The second queue is created for this test; ok() is false when CUPS refused it.
    ASSERT_TRUE(other.ok()) << other.name();
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillPrinterDevice(d, kA3);
    SelectPrinter(d, other.name());
    // Changing the printer after a capture makes OK ask for settings again.
    ClickOk(d);
    EXPECT_EQ(log_.Text(), "info: {F_Device_MastSetPrinter}");
    // The capture for the PDF queue is dropped before the other printer's dialog opens.
    std::string title, media;
    PrinterSettings(d, [&](QDialog* s) {
        title = s->windowTitle().toStdString();
        media = Choice(s, "media")->currentData().toString().toStdString();
        s->reject();
    });
    EXPECT_NE(title.find(other.name()), std::string::npos);
    // The dialog is for the other queue and does not start from the A3 capture.
    EXPECT_NE(media, kA3);
    // Back on the first printer nothing is captured any more, so OK asks for its settings.
    SelectPrinter(d, cupstest::kPdfQueue);
    log_.Clear();
    ClickOk(d);
    EXPECT_EQ(log_.Text(), "info: {F_Device_MastSetPrinter}");
    // No OK in this test stored a device.
    EXPECT_EQ(host_.devices.DeviceNum(), 0);
}

// A printer device converts its pictures through its profiles as an image-file device does.
TEST_F(PrinterEditor, APrinterDeviceIsRefusedProfilesTheWorkersCannotUse) {
    // Writes profile files into the picture folder: `junk` cannot be read as a profile, and `grey`
    // is not RGB.
    const testsupport::ProfileFiles files(pics_);
    ASSERT_TRUE(files.ok);
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    FillPrinterDevice(d, kA4);
    ASSERT_TRUE(devicetest::ShowActive(d));  // the settings dialog took the activation along
    // Each row fails one profile check. The message carries the path, the dialog stays open, and
    // focus goes to the box at fault: CMYK on the device profile, then unreadable and grey on the
    // picture profile.
    const struct {
        std::string icc, picIcc, message;
        const char* focus;
    } rows[] = {
        {testsupport::kCmykProfile, "", "err: {F_Device_IccNotRgb0}" + std::string(testsupport::kCmykProfile) + "|&n2|&n3",
         "txtIccFile"},
        {testsupport::kSrgbProfile, files.junk, "err: {F_Device_IccUnreadable0}" + files.junk + "|&n2|&n3",
         "txtPicIccFile"},
        {testsupport::kSrgbProfile, files.grey, "err: {F_Device_PicIccNotRgb0}" + files.grey + "|&n2|&n3",
         "txtPicIccFile"},
    };
    for (const auto& row : rows) {
        log_.Clear();
        Type(d, "txtIccFile", row.icc);
        // An empty picture profile in the first row is typed as Delete, which clears the box.
        Type(d, "txtPicIccFile", row.picIcc);
        ClickOk(d);
        EXPECT_EQ(log_.Text(), row.message);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(devicetest::FocusName(), row.focus);
    }
    // None of the refused attempts stored a device.
    EXPECT_EQ(host_.devices.DeviceNum(), 0);
}
