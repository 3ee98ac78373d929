// Return and Escape in every dialog of the program. Return presses the dialog's confirming
// button, and does nothing while that button is disabled, unless the focus is in a widget that
// takes Return for itself; Escape is the dialog's Cancel, No or close and never confirms. Each
// row builds its dialog as the program's windows build it and runs it; the key goes to the
// widget that has the focus, after the keys the operator typed first.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/mdlCFG.h"
#include "core/mdlDirSelect.h"
#include "mainwindow/DeviceActivation.h"
#include "mainwindow/DeviceTestHost.h"
#include "mainwindow/frmDevice.h"
#include "mainwindow/frmMainNew/MainWindowFixture.h"
#include "mainwindow/frmOldLayoutView.h"
#include "mainwindow/frmRGBSeting.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "platform/printing/PrinterSettingsDialog.h"
#include "support/Screens.h"
#include "workbench/TypesettingForm.h"
#include "workbench/clsPicNotes.h"
#include "workbench/frmChangePicNotes.h"
#include "workbench/frmCheck.h"
#include "workbench/frmPathCx.h"
#include "workbench/frmPicSetNotes.h"
#include "workbench/frmPicShow.h"
#include "workbench/frmSomePic.h"
#include "workbench/frmTypesettingFlag.h"

namespace mainwindowtest {
namespace {

// Answers the modal dialogs of one row: the row's dialog gets the key once it is active and
// ready; every other dialog, and the row's dialog when the key left it open, is closed
// (rejected) as soon as it lets itself be.
class KeyDriver {
public:
    using Act = std::function<void(QDialog*)>;
    using Ready = std::function<bool(QDialog*)>;

    KeyDriver(Qt::Key key, const char* dialogClass, Act before, Ready ready)
        : key_(key), class_(dialogClass), before_(std::move(before)), ready_(std::move(ready)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }

    // Sends the key at once if the row's dialog is up: for a key pressed while the program works.
    void PressNow() {
        if (QDialog* dialog = Active(); dialog && taken_.empty() && dialog->inherits(class_)) Press(dialog);
    }
    // "accepted", "rejected" or "open"; empty when the dialog never came.
    const std::string& Taken() const { return taken_; }

private:
    static QDialog* Active() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
    }
    void Tick() {
        QDialog* dialog = Active();
        if (!dialog) return;
        if (taken_.empty() && dialog->inherits(class_)) {
            if (!ready_ || ready_(dialog)) Press(dialog);
            return;
        }
        dialog->reject();
    }
    void Press(QDialog* dialog) {
        if (before_) before_(dialog);
        if (key_ == Qt::Key_Return)
            testsupport::KeepScreen(*dialog, QString("keys-") + dialog->metaObject()->className());
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, key_);
        taken_ = dialog->isVisible() ? "open" : dialog->result() == QDialog::Accepted ? "accepted" : "rejected";
    }

    Qt::Key key_;
    const char* class_;
    Act before_;
    Ready ready_;
    QTimer timer_;
    std::string taken_;
};

struct Row {
    const char* name;
    const char* dialog;  // its class
    // Opens the dialog as its window does and runs it; what followed ("" for nothing to tell).
    std::function<std::string(KeyDriver&)> run;
    std::string onReturn, onEscape;  // how the dialog took the key, then what followed
    KeyDriver::Act before = {};
    KeyDriver::Ready ready = {};
};

template <typename T = QWidget>
T* Child(QDialog* dialog, const char* name) {
    T* found = dialog->findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

// Focuses the control, as Tab does, and types the keys into it.
void TypeInto(QDialog* dialog, const char* name, const std::vector<Qt::Key>& keys, const QString& text = {}) {
    QWidget* control = Child(dialog, name);
    control->setFocus(Qt::TabFocusReason);
    if (!text.isEmpty()) QTest::keyClicks(control, text);
    for (Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
}

// The open workbench as the layout browser sees it: an empty sheet; it records the layouts it
// was given back.
class StandInWorkbench : public QDialog, public TypesettingForm {
public:
    int16_t CurDeviceIdx() const override { return 0; }
    bool PaperIsEmpty() const override { return true; }
    bool PaperIsDirty() const override { return false; }
    void ClearPaper(bool) override {}
    void LoadPicList(const std::string&) override {}
    void LoadOldLayout() override { loaded = true; }
    void ChangeDevice(int16_t, bool& ok) override { ok = true; }
    std::string GetCurDeviceInPath() const override { return {}; }
    bool AddLsJl(const std::string&) override { return true; }

    bool loaded = false;
};

// The main window loaded over one image-file device, Sheet1, with one stored layout, and a
// configuration file of the test's own.
class DialogKeys : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::LoadConfig();
        // A device the editor's checks pass as it stands.
        clsDevice d = jobfixture::ImageDevice(300, 8, 10, folder.OutPath());
        d.InPath = folder.PicPath();
        d.NewLayoutName = "(1)240305-1";
        device = folder.AddDevice(d);
        layout = AddLayout(device, "(1)240305-1");
        Load();
    }
    void TearDown() override {
        mdlMain::SetMsgHook(nullptr);
        std::filesystem::remove(mdlMain::gConfigFile);
        mdlMain::LoadConfig();
        MainWindowTest::TearDown();
    }

    // A message dialog itself, not the fixture's record of it.
    template <typename Open>
    std::string Shown(Open open) {
        mdlMain::SetMsgHook(nullptr);
        const std::string followed = open();
        mdlMain::SetMsgHook([this](mdlMain::MsgKind, const std::string& text) -> int16_t {
            messages.push_back(text);
            return 0;
        });
        return followed;
    }

    // The start-up activation over the stored devices plus image-file devices on these printers
    // ("" for none), with the main window's device members stood in for by a host whose state
    // calls the test sees. The devices flagged to start.
    std::string StartDevices(const std::vector<std::string>& printers,
                             const std::function<void(int32_t, int16_t)>& onStateCall = {}) {
        for (std::size_t i = 0; i < printers.size(); ++i) {
            clsDevice d = jobfixture::ImageDevice(100, 4, 3, folder.OutPath());
            d.Bh = int16_t(10 + i);
            d.Name = "Extra" + std::to_string(i + 1);
            d.Printer = printers[i];
            EXPECT_NE(folder.AddDevice(d), 0);
        }
        std::string flagged;
        {
            devicetest::TestHost host;
            EXPECT_TRUE(host.devices.Config()) << host.devices.ErrInfo();
            host.onStateCall = onStateCall;
            StartupDeviceActivation(window.get());
            const auto& flags = host.activation.AllDevice();
            for (std::size_t i = 0; i < flags.Count(); ++i)
                if (flags.At(i)) flagged += " " + host.devices.GetDeviceById(flags.KeyAt(i))->Name;
        }
        gDeviceHost = window.get();
        EXPECT_TRUE(folder.Db().Execute("DELETE FROM Devices WHERE Bh >= 10"));
        return "started" + (flagged.empty() ? std::string(" none") : flagged);
    }

    // The device editor opened on the stored device from the main window's menu.
    std::string EditDevice() {
        SelectDeviceRow(0);
        Action("MenumDevices_Edit")->trigger();
        return "name " + Stored("Devices", "Name");
    }

    // The message with the failed layout's text, opened by Return on its row.
    std::string FailureText() {
        window->Layouts()->GetLayoutById(layout)->State = "Create Layout Err!";
        SelectLayoutRow(layout);
        QTest::keyClick(Layouts(), Qt::Key_Return);
        return std::string();
    }

    // The colour dialog of a device editor in add mode; the red it leaves in the editor.
    std::string ColourDialog() {
        frmDevice editor(window.get());
        editor.setIsAdd(true);
        {
            frmRGBSeting colours(editor);
            colours.exec();
        }
        int16_t r = 0, g = 0, b = 0, brightness = 0, contrast = 0;
        editor.GetColor(r, g, b, brightness, contrast);
        return "red " + std::to_string(r);
    }

    std::string Stored(const std::string& table, const std::string& column) {
        auto rs = folder.Db().Query("SELECT " + column + " AS v FROM " + table);
        return rs && rs->RecordCount() == 1 ? rs->Field("v").AsText().value_or("?") : "?";
    }
    static std::string StoredSetting(const char* section, const char* key) {
        const std::string value = mdlCFG::GetIni(mdlMain::gConfigFile, section, key);
        return std::string(key) + "=" + (value.empty() ? "<none>" : value);
    }
    // Whether the search for unplaced pictures ran: it ends with its one message.
    std::string Searched() {
        const bool searched = messages.size() == 1;
        messages.clear();
        return searched ? "searched" : "not searched";
    }
    static std::string Answer() { return "answer " + std::to_string(mdlMain::gDialogAnswer); }
    static std::string Notes(const clsPicNotes& notes) {
        return "notes " + std::to_string(notes.NotesLocation()) + "/" + std::to_string(notes.NotesWidth());
    }

    int32_t device = 0, layout = 0;
};

TEST_F(DialogKeys, ReturnConfirmsAndEscapeCancelsInEveryDialog) {
    QWidget* owner = window.get();  // the window the dialogs are opened from
    const std::vector<Row> rows{
        // Message dialogs: Return presses the focused button; a question opens on no.
        {"information", "frmInfo",
         [&](KeyDriver&) { return Shown([] { mdlMain::ShowInfo("Saved."); return std::string(); }); },
         "accepted", "rejected"},
        {"error", "frmErr",
         [&](KeyDriver&) { return Shown([] { mdlMain::ShowErr("Failed."); return std::string(); }); },
         "accepted", "rejected"},
        {"question", "frmYesNo",
         [&](KeyDriver&) { return Shown([] { mdlMain::gDialogAnswer = 1; mdlMain::AskYesNo("Delete?"); return Answer(); }); },
         "accepted answer 0", "rejected answer 0"},
        {"question with yes focused", "frmYesNo",
         [&](KeyDriver&) { return Shown([] { mdlMain::AskYesNo("Delete?"); return Answer(); }); },
         "accepted answer 1", "rejected answer 0",
         [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},

        // Start-up: the shared-printer choice with the first device checked, then the progress.
        {"shared printers", "frmExclusive", [&](KeyDriver&) { return StartDevices({"Shared", "Shared"}); },
         "accepted started Sheet1 Extra1", "rejected started Sheet1",
         [](QDialog* d) {
             auto* tree = Child<QTreeWidget>(d, "tvExclusive");
             tree->setFocus();
             tree->setCurrentItem(tree->topLevelItem(0)->child(0));
             QTest::keyClick(tree, Qt::Key_Space);
         }},
        {"starting devices, all done", "frmActivationDevice", [&](KeyDriver&) { return StartDevices({""}); },
         "accepted started Sheet1 Extra1", "rejected started Sheet1 Extra1", {},
         [](QDialog* d) { return Child<QPushButton>(d, "cmdOk")->isEnabled(); }},
        // The key comes while the devices are being started and OK is still disabled.
        {"starting devices, still working", "frmActivationDevice",
         [&](KeyDriver& driver) {
             return StartDevices({""}, [&driver](int32_t, int16_t state) {
                 if (state == 1) driver.PressNow();
             });
         },
         "open started Sheet1 Extra1", "open started Sheet1 Extra1", {}, [](QDialog*) { return false; }},

        // Main window dialogs, opened from its menus.
        {"device editor, Return in a box", "frmDevice", [&](KeyDriver&) { return EditDevice(); }, "open name Sheet1",
         "rejected name Sheet1", [](QDialog* d) { TypeInto(d, "txtName", {}, "Lab 3"); }},
        {"device editor, Return on OK", "frmDevice", [&](KeyDriver&) { return EditDevice(); }, "accepted name Lab 2",
         "rejected name Sheet1",
         [](QDialog* d) {
             TypeInto(d, "txtName", {Qt::Key_Return}, "Lab 2");  // Return moves on to the DPI box
             TypeInto(d, "txtContrast", {Qt::Key_Return});       // and from the last box to OK
             EXPECT_EQ(devicetest::FocusName(), "cmdArray0");
         }},
        {"colour dialog, on a slider", "frmRGBSeting", [&](KeyDriver&) { return ColourDialog(); }, "accepted red 1",
         "rejected red 0", [](QDialog* d) { TypeInto(d, "SliderRGB0", {Qt::Key_Right}); }},
        {"colour dialog, in a box", "frmRGBSeting", [&](KeyDriver&) { return ColourDialog(); }, "open red 0",
         "rejected red 0", [](QDialog* d) { TypeInto(d, "txtRGB0", {}, "50"); }},
        {"settings, read-only", "frmSysParameters",
         [&](KeyDriver&) {
             Action("MenumParameters")->trigger();
             return StoredSetting("PicNotes", "Location");
         },
         "open Location=<none>", "rejected Location=<none>"},
        {"settings, changed", "frmSysParameters",
         [&](KeyDriver&) {
             Action("MenumParameters")->trigger();
             return StoredSetting("PicNotes", "Location");
         },
         "accepted Location=1", "rejected Location=<none>",
         [](QDialog* d) {
             Child<QPushButton>(d, "cmdSysSeting0")->click();  // Change
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         }},
        {"about box", "frmSysInfo", [&](KeyDriver&) { Action("MenumHelp_About")->trigger(); return std::string(); },
         "accepted", "rejected"},
        // A failed layout's text: Return closes it, also after a click on Copy.
        {"failed layout's text", "frmLayoutFailure", [&](KeyDriver&) { return FailureText(); }, "accepted", "rejected"},
        {"failed layout's text, copied", "frmLayoutFailure", [&](KeyDriver&) { return FailureText(); }, "accepted",
         "rejected", [](QDialog* d) { QTest::mouseClick(Child<QPushButton>(d, "cmdCopy"), Qt::LeftButton); }},
        // Return searches until a search has run, then confirms.
        {"unplaced pictures, before a search", "frmUnTypeSetting",
         [&](KeyDriver&) {
             Action("MenumCFG_Search")->trigger();
             return Searched();
         },
         "open searched", "rejected not searched"},
        {"unplaced pictures, after a search", "frmUnTypeSetting",
         [&](KeyDriver&) {
             Action("MenumCFG_Search")->trigger();
             return Searched();
         },
         "accepted searched", "rejected searched", [](QDialog* d) { Child<QPushButton>(d, "cmdSearch")->click(); }},
        {"layout browser", "frmOldLayoutView",
         [&](KeyDriver&) {
             StandInWorkbench workbench;
             mdlMain::gTypesettingForm = &workbench;
             {
                 frmOldLayoutView view(&workbench);
                 view.exec();
             }
             mdlMain::gTypesettingForm = nullptr;
             return std::string(workbench.loaded ? "edited" : "not edited");
         },
         "accepted edited", "rejected not edited"},
        {"printer settings", "QDialog",
         [&](KeyDriver&) {
             printing::PrinterCapabilities caps;
             caps.media = {{"iso_a4_210x297mm", "A4", 21000, 29700}};
             caps.resolutions = {{300, 300}};
             caps.maxCopies = 9;
             printing::PrinterSettings settings;
             const int result = printing::ShowPrinterSettingsDialog(owner, "Lab", caps, settings);
             const std::string* copies = printing::FindOption(settings.options, printing::kOptCopies);
             return "result " + std::to_string(result) + " copies " + (copies ? *copies : "<unset>");
         },
         "accepted result 1 copies 3", "rejected result 0 copies <unset>",
         [](QDialog* d) { TypeInto(d, "copies", {}, "3"); }},

        // Workbench dialogs.
        {"pictures placed before", "frmSomePic",
         [&](KeyDriver&) {
             frmSomePic dialog(owner);
             dialog.setInfo("a.jpg\r\n");
             dialog.exec();
             return Answer();
         },
         "accepted answer 1", "rejected answer 0"},
        {"pictures left unplaced", "frmCheck",
         [&](KeyDriver&) {
             frmCheck check(owner);
             check.setInfo("a.jpg\r\n");
             check.SetCaption("Leave anyway?");
             check.exec();
             return Answer();
         },
         "accepted answer 1", "rejected answer 0"},
        {"notes of the next pictures", "frmChangePicNotes",
         [&](KeyDriver&) {
             clsPicNotes notes;
             notes.Seting(1, 3, "");
             frmChangePicNotes dialog(notes, owner);
             dialog.exec();
             return Notes(notes);
         },
         "accepted notes 2/3", "rejected notes 1/3", [](QDialog* d) { TypeInto(d, "cboLocation", {Qt::Key_Down}); }},
        {"notes of the selection", "frmPicSetNotes",
         [&](KeyDriver&) {
             clsPicNotes notes;
             notes.Seting(1, 3, "");
             frmPicSetNotes dialog(owner);
             dialog.SetPicNotes(notes);
             dialog.exec();
             return Notes(notes);
         },
         "accepted notes 2/3", "rejected notes -1/3",
         [](QDialog* d) { TypeInto(d, "cboNotesLocation", {Qt::Key_Down}); }},
        {"sizing by pixels or size", "frmTypesettingFlag",
         [&](KeyDriver&) {
             frmTypesettingFlag dialog(owner);
             dialog.setFileInfo("/pics/a.jpg");
             dialog.exec();
             return dialog.Answer() ? "answer " + std::to_string(*dialog.Answer()) : std::string("no answer");
         },
         "accepted answer 0", "rejected no answer", [](QDialog* d) { TypeInto(d, "optFlag0", {Qt::Key_Space}); }},
        {"picture preview", "frmPicShow",
         [&](KeyDriver&) {
             frmPicShow dialog(owner);
             dialog.setPicPathFileName(folder.PicPath() + "a.jpg");
             dialog.exec();
             return std::string();
         },
         "accepted", "rejected"},
        // Return searches for the folder typed; the window has no confirming button.
        {"folder search", "frmPathCx",
         [&](KeyDriver&) {
             frmPathCx search(owner);
             search.exec();
             return std::string();
         },
         "open", "rejected"},
        // Return takes the folder shown, from the path box or from the folder tree alike.
        {"folder dialog, path box", "frmDirSelect",
         [&](KeyDriver&) { return mdlDirSelect::BrowseForFolder(owner, folder.PicPath()); },
         "accepted " + folder.PicPath(), "rejected"},
        {"folder dialog, folder tree", "frmDirSelect",
         [&](KeyDriver&) { return mdlDirSelect::BrowseForFolder(owner, folder.PicPath()); },
         "accepted " + folder.PicPath(), "rejected",
         [](QDialog* d) { d->findChild<QWidget*>("tvFolders")->setFocus(); }},
    };

    // Escape first: it must change nothing, so Return meets the row's starting point again.
    for (const Row& row : rows) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(row.name) + (key == Qt::Key_Return ? ", Return" : ", Escape"));
            KeyDriver driver(key, row.dialog, row.before, row.ready);
            const std::string followed = row.run(driver);
            const std::string outcome = driver.Taken() + (followed.empty() ? "" : " " + followed);
            EXPECT_EQ(outcome, key == Qt::Key_Return ? row.onReturn : row.onEscape);
        }
    }
    EXPECT_EQ(messages, Strings{});
}

}  // namespace
}  // namespace mainwindowtest
