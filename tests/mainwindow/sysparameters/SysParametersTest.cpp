/*
 * Tests the settings dialog and the SysParameters values behind it. Each test writes its own
 * configuration text, reloads the globals, opens the dialog and reads every list's index and every
 * box's state, plus whether the work disk shows, into one Shown value compared whole. The dialog
 * opens for viewing with its value controls disabled: button 0 makes them editable, button 1 saves
 * to the file, the globals and the main window, and button 2 cancels back to what was shown. Saved
 * values are read back from the file key by key.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>

#include "core/mdlCFG.h"
#include "mainwindow/SysParameters.h"
#include "mainwindow/frmMainNew/MainWindowFixture.h"
#include "mainwindow/frmSysParameters.h"

namespace mainwindowtest {
namespace {

// The nine lists and the four boxes in the order of the settings table, the work disk apart.
constexpr std::array<const char*, 8> kLists = {"cboPicNotes_Location", "cboPicNotes_Width",    "cboPicNotes_Hold",
                                               "cboWorkModel",         "cboPathSelect_Depth",  "cboAreaFormat_Format",
                                               "cboUnits_LenUnit",     "cboTypesettingFlag_TypesettingFlag"};
constexpr std::array<const char*, 4> kBoxes = {"chkPicCopy_AutoReset", "chkAllowAotoCut", "chkAllowSelectOutPath",
                                               "chkAllowTypesettingFlag"};

// lists holds each list's current index and boxes each box's check state, both in the order of the
// arrays above; diskShown is whether the work disk list is visible.
struct Shown {
    std::array<int, 8> lists;
    std::array<bool, 4> boxes;
    bool diskShown;
    bool operator==(const Shown&) const = default;
};

// Lets a failed comparison print the whole Shown value.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "lists";
    for (int i : s.lists) *os << " " << i;
    *os << " boxes";
    for (bool b : s.boxes) *os << " " << b;
    *os << " disk " << s.diskShown;
}

// A loaded main window with one device and a configuration file of the test's own.
class SysParametersTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::LoadConfig();
        AddImageDevice(1);
        Load();
        // The dialog's work disk list offers exactly these drives.
        disks = mdlMain::GetFixedDrives();
    }
    void TearDown() override {
        dialog.reset();
        // Reset because the failed-save test points the global file into a folder that cannot
        // exist, so the remove and reload act on this test's own file again.
        mdlMain::gConfigFile = tmp.file("Config.ini");
        std::filesystem::remove(mdlMain::gConfigFile);
        mdlMain::LoadConfig();
        MainWindowTest::TearDown();
    }
    void WriteConfig(const std::string& text) {
        ASSERT_TRUE(testsupport::WriteFile(mdlMain::gConfigFile, text));
        mdlMain::LoadConfig();
    }
    void Open() {
        dialog = std::make_unique<frmSysParameters>();
        dialog->show();
        dialog->activateWindow();
        // Waits until the dialog is active, so the key clicks of the tests reach its controls.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    template <typename T = QComboBox>
    T* Control(const char* name) const {
        T* found = dialog->findChild<T*>(name);
        // A missing control fails the test but is still returned as null.
        EXPECT_TRUE(found) << name;
        return found;
    }
    Shown Showing() const {
        Shown s{};
        for (std::size_t i = 0; i < kLists.size(); ++i) s.lists[i] = Control(kLists[i])->currentIndex();
        for (std::size_t i = 0; i < kBoxes.size(); ++i) s.boxes[i] = Control<QCheckBox>(kBoxes[i])->isChecked();
        s.diskShown = !Control("cboWorkDisk")->isHidden();
        // The work disk's label must be hidden and shown together with its list.
        EXPECT_EQ(Control<QLabel>("lblWorkDisk")->isHidden(), !s.diskShown);
        return s;
    }
    void Click(int button) { QTest::mouseClick(dialog->cmdSysSeting(button), Qt::LeftButton); }
    static std::string Stored(const char* section, const char* key) {
        return mdlCFG::GetIni(mdlMain::gConfigFile, section, key);
    }

    // Saves what the operator sees, in the program's own texts, when QUORVEL_SCREENS names a folder.
    void Keep(const char* name) {
        const QByteArray folder = qgetenv("QUORVEL_SCREENS");
        if (folder.isEmpty()) return;
        // The program's real texts are loaded only for the screenshot, and the test texts are put
        // back, so later checks still see the keys in braces.
        ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
        frmSysParameters shown;
        shown.show();
        QTest::mouseClick(shown.cmdSysSeting(0), Qt::LeftButton);
        shown.grab().save(QString::fromUtf8(folder) + "/" + name);
        ASSERT_TRUE(testdb::LoadTestLanguage(tmp.str()));
    }

    std::vector<std::string> disks;
    std::unique_ptr<frmSysParameters> dialog;
};

TEST_F(SysParametersTest, TheListsAndTheirEntries) {
    Open();
    const auto entries = [&](const char* name) {
        Strings out;
        for (int i = 0; i < Control(name)->count(); ++i) out.push_back(Control(name)->itemText(i).toStdString());
        return out;
    };
    EXPECT_EQ(entries("cboPicNotes_Location"), (Strings{"{G_Notes_No}", "{G_Notes_Bottom}", "{G_Notes_Right}"}));
    Strings widths, depths;
    // Widths run from 1 to 10 millimetres and depths from 1 to 50.
    for (int i = 1; i <= 10; ++i) widths.push_back(std::to_string(i) + "{G_Mm}");
    for (int i = 1; i <= 50; ++i) depths.push_back(std::to_string(i));
    EXPECT_EQ(entries("cboPicNotes_Width"), widths);
    EXPECT_EQ(entries("cboPicNotes_Hold"), (Strings{"{F_SysParameters_HoldFront}", "{F_SysParameters_HoldBack}"}));
    EXPECT_EQ(entries("cboWorkModel"), (Strings{"{F_SysParameters_RamWorkModel}", "{F_SysParameters_DiskWorkModel}"}));
    EXPECT_EQ(entries("cboWorkDisk"), disks);
    EXPECT_EQ(entries("cboPathSelect_Depth"), depths);
    EXPECT_EQ(entries("cboAreaFormat_Format"), (Strings{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(entries("cboUnits_LenUnit"), (Strings{"{F_SysParameters_ShowInch}", "{F_SysParameters_ShowCm}"}));
    EXPECT_EQ(entries("cboTypesettingFlag_TypesettingFlag"),
              (Strings{"{F_SysParameters_UseTips}", "{F_SysParameters_UsePixel}", "{F_SysParameters_UseSize}"}));
    for (const char* name : kLists) EXPECT_FALSE(Control(name)->isEditable()) << name;
    EXPECT_EQ(dialog->windowTitle(), "{F_SysParameters_Caption}");
    EXPECT_EQ(dialog->cmdSysSeting(0)->text(), "{G_Changes}");
    EXPECT_EQ(dialog->cmdSysSeting(1)->text(), "{G_Save}");
    EXPECT_EQ(dialog->cmdSysSeting(2)->text(), "{G_Cancel}");
}

// A value outside its list shows the list's default entry, never no entry.
TEST_F(SysParametersTest, WhatTheControlsShowForAConfigurationFile) {
    const std::string disk = disks.empty() ? std::string() : disks.front();
    const struct {
        std::string config;
        Shown shown;
    } cases[] = {
        {"", {{0, 0, 0, 0, 0, 0, 0, 0}, {false, false, false, false}, false}},
        {"[PicNotes]\nLocation=2\nWidth=7\nHold=1\n[WorkModel]\nWorkModel=1\nWorkDisk=" + disk +
             "\n[PicCopy]\nAutoReset=1\n[PathSelect]\nDepth=50\n[AreaFormat]\nFormat=3\n[Units]\nLenUnit=1\n"
             "[TypesettingFlag]\nTypesettingFlag=2\n[PbAllow]\nAllowAotoCut=1\nAllowSelectOutPath=0\nAllowTypesettingFlag=1\n",
         {{2, 6, 1, 1, 49, 3, 1, 2}, {true, true, false, true}, true}},
        {"[PicNotes]\nLocation=3\nWidth=0\nHold=2\n[WorkModel]\nWorkModel=5\nWorkDisk=/no/such/disk\n[PathSelect]\nDepth=51\n"
         "[AreaFormat]\nFormat=-1\n[Units]\nLenUnit=2\n[TypesettingFlag]\nTypesettingFlag=3\n[PicCopy]\nAutoReset=x\n",
         {{0, 0, 0, 0, 49, 0, 1, 2}, {false, false, false, false}, false}},
        {"[PicNotes]\nHold=-1\n[WorkModel]\nWorkModel=-3\n[PathSelect]\nDepth=7\n[AreaFormat]\nFormat=5\n",
         {{0, 0, 0, 0, 6, 5, 0, 0}, {false, false, false, false}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        WriteConfig(c.config);
        Open();
        EXPECT_EQ(Showing(), c.shown);
        // Only the case in disk mode is kept as a screenshot, so the picture shows the work disk.
        if (c.shown.diskShown) Keep("frmSysParameters.png");
        // The work disk: the stored one when it is listed, else the first.
        EXPECT_EQ(Control("cboWorkDisk")->currentIndex(), disks.empty() ? -1 : 0);
        // Opened for viewing.
        for (QWidget* w : dialog->ValueControls()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(dialog->cmdSysSeting(0)->isEnabled());
        EXPECT_FALSE(dialog->cmdSysSeting(1)->isEnabled());
        EXPECT_FALSE(dialog->cmdSysSeting(2)->isEnabled());
    }
}

TEST_F(SysParametersTest, SaveWritesEveryValueAndTheMainWindowTakesTheUnit) {
    const struct {
        int decimals;
        const char* pattern;
    } formats[] = {{2, "0.00"}, {0, "0"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.pattern);
        // The Info, AutoLoad and Direction keys have no control in the dialog; the stored values
        // expected below show they survive the save unchanged.
        WriteConfig("[PicNotes]\nInfo=7\nWidth=7\n[PathSearch]\nAutoLoad=1\n[PbDirection]\nDirection=1\n");
        // The main window's unit is brought in line with the file first, so the change to
        // centimetres can be seen.
        window->RefreshUnitsShow();
        ASSERT_EQ(window->ShowUnit(), 0);
        Open();
        Click(0);
        EXPECT_EQ(dialog->focusWidget(), Control("cboPicNotes_Location"));
        for (QWidget* w : dialog->ValueControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(dialog->cmdSysSeting(0)->isEnabled());
        QTest::keyClick(Control("cboPicNotes_Location"), Qt::Key_Down);  // below
        Control("cboPicNotes_Width")->setCurrentIndex(0);
        Control("cboPicNotes_Hold")->setCurrentIndex(1);
        Control("cboWorkModel")->setCurrentIndex(1);
        // End selects the last depth, 50.
        QTest::keyClick(Control("cboPathSelect_Depth"), Qt::Key_End);
        Control("cboAreaFormat_Format")->setCurrentIndex(f.decimals);
        Control("cboUnits_LenUnit")->setCurrentIndex(1);
        Control("cboTypesettingFlag_TypesettingFlag")->setCurrentIndex(1);
        for (const char* box : {"chkPicCopy_AutoReset", "chkAllowSelectOutPath"}) {
            Control<QCheckBox>(box)->setFocus();
            // Space toggles each box from unchecked to checked.
            QTest::keyClick(Control<QCheckBox>(box), Qt::Key_Space);
        }
        Click(1);

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
        const std::pair<const char*, const char*> keys[] = {{"PicNotes", "Location"}, {"PicNotes", "Width"},
            {"PicNotes", "Hold"}, {"PicNotes", "Info"}, {"WorkModel", "WorkModel"}, {"WorkModel", "WorkDisk"},
            {"PicCopy", "AutoReset"}, {"PathSelect", "Depth"}, {"AreaFormat", "Format"}, {"Units", "LenUnit"},
            {"TypesettingFlag", "TypesettingFlag"}, {"PbAllow", "AllowAotoCut"}, {"PbAllow", "AllowSelectOutPath"},
            {"PbAllow", "AllowTypesettingFlag"}, {"PathSearch", "AutoLoad"}, {"PbDirection", "Direction"}};
        Strings stored;
        for (const auto& [section, key] : keys) stored.push_back(Stored(section, key));
        const std::string disk = disks.empty() ? std::string() : disks.front();
        // Width and Depth are stored as their entry number (index 0 is stored as 1, the last depth
        // as 50), while the other lists store their index and the boxes store 1 or 0.
        EXPECT_EQ(stored, (Strings{"1", "1", "1", "7", "1", disk, "1", "50", std::to_string(f.decimals), "1", "1", "0",
                                   "1", "0", "1", "1"}));
        // The area pattern derived from the saved decimals: 2 gives two zeros after the point, 0
        // gives none.
        EXPECT_EQ(mdlMain::gAreaFormat, f.pattern);
        EXPECT_EQ(mdlMain::gPathSelectDepth, 50);
        EXPECT_EQ(mdlMain::gWorkDisk, disk);
        EXPECT_EQ(mdlMain::gLenUnit, 1);
        EXPECT_EQ(window->ShowUnit(), 1);
    }
}

TEST_F(SysParametersTest, TheWorkDiskShowsOnlyForDiskMode) {
    WriteConfig("");
    Open();
    EXPECT_FALSE(Showing().diskShown);
    Click(0);
    QComboBox* mode = Control("cboWorkModel");
    // Down selects disk mode and shows the work disk; Up returns to memory mode and hides it
    // again.
    QTest::keyClick(mode, Qt::Key_Down);
    EXPECT_TRUE(Showing().diskShown);
    QTest::keyClick(mode, Qt::Key_Up);
    EXPECT_FALSE(Showing().diskShown);
    Click(1);
    // Saved in memory mode, the disk list's text is stored all the same.
    EXPECT_EQ(Stored("WorkModel", "WorkModel"), "0");
    EXPECT_EQ(Stored("WorkModel", "WorkDisk"), disks.empty() ? "" : disks.front());
}

TEST_F(SysParametersTest, CancelAndTheFrameLeaveEverythingAsItWas) {
    const std::string config = "[PicNotes]\nLocation=1\n[Units]\nLenUnit=0\n[PathSelect]\nDepth=4\n";
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "frame");
        WriteConfig(config);
        Open();
        const Shown before = Showing();
        Click(0);
        Control("cboPicNotes_Location")->setCurrentIndex(2);
        Control("cboUnits_LenUnit")->setCurrentIndex(1);
        Control("cboPathSelect_Depth")->setCurrentIndex(30);
        if (cancel) {
            Click(2);
            EXPECT_EQ(Showing(), before);
            for (QWidget* w : dialog->ValueControls()) EXPECT_FALSE(w->isEnabled());
        } else {
            // Closing through the frame rejects the dialog exactly as Cancel does.
            dialog->close();
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // The file is left byte for byte as it was written.
        EXPECT_EQ(testsupport::ReadFile(mdlMain::gConfigFile), config);
        EXPECT_EQ(mdlMain::gPicNotesLocation, 1);
        EXPECT_EQ(mdlMain::gLenUnit, 0);
        EXPECT_EQ(mdlMain::gPathSelectDepth, 4);
        EXPECT_EQ(window->ShowUnit(), 0);
    }
}

// A file that cannot be written: the operator is told, nothing takes effect, the dialog stays.
TEST_F(SysParametersTest, AFailedSaveSaysSoAndKeepsTheDialog) {
    WriteConfig("[Units]\nLenUnit=0\n");
    // A plain file where the configuration's folder should be makes the save fail.
    ASSERT_TRUE(testsupport::WriteFile(tmp.file("blocker"), "a file where a folder should be"));
    mdlMain::gConfigFile = tmp.file("blocker") + "/Config.ini";
    Open();
    Click(0);
    Control("cboUnits_LenUnit")->setCurrentIndex(1);
    Control("cboPicNotes_Location")->setCurrentIndex(2);
    Click(1);
    EXPECT_EQ(messages, (Strings{"err:{F_SysParameters_SaveErr} " + mdlMain::gConfigFile}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->cmdSysSeting(1)->isEnabled());
    EXPECT_TRUE(Control("cboUnits_LenUnit")->isEnabled());
    // After the failure the dialog stays editable with the unsaved choice still shown, while the
    // globals and the main window keep the old unit.
    EXPECT_EQ(Control("cboUnits_LenUnit")->currentIndex(), 1);
    EXPECT_EQ(mdlMain::gLenUnit, 0);
    EXPECT_EQ(mdlMain::gPicNotesLocation, 0);
    EXPECT_EQ(window->ShowUnit(), 0);
    Click(2);
    // Cancel takes the shown values back from the unchanged globals.
    EXPECT_EQ(Control("cboUnits_LenUnit")->currentIndex(), 0);
}

TEST(SysParametersValues, AreaFormatsAndRoundTrip) {
    // The format is 0, followed by a point and as many zeros as decimals when there are any.
    EXPECT_EQ(mdlMain::AreaFormatOf(0), "0");
    EXPECT_EQ(mdlMain::AreaFormatOf(1), "0.0");
    EXPECT_EQ(mdlMain::AreaFormatOf(5), "0.00000");
    const std::vector<std::string> disks = {"/", "/data"};
    SysParameters p;
    p.Location = 2, p.Width = 9, p.Hold = 1, p.WorkModel = 1, p.WorkDisk = "/data", p.Depth = 49, p.Decimals = 4;
    p.LenUnit = 1, p.TypesettingFlag = 2, p.AutoReset = true, p.AllowTypesettingFlag = true;
    // Captures the globals before ToConfig changes them, so Restore can put them back for later
    // tests.
    const SysParametersBackup before;
    p.ToConfig();
    EXPECT_EQ(mdlMain::gAreaFormat, "0.0000");
    // The width index 9 becomes the width 10, one more than the index.
    EXPECT_EQ(mdlMain::gPicNotesWidth, 10);
    // Reading the globals back with a disk list that contains /data returns the same values, work
    // disk included.
    EXPECT_EQ(SysParameters::FromConfig(disks), p);
    before.Restore();
    EXPECT_EQ(mdlMain::gPicNotesWidth, 1);
}

}  // namespace
}  // namespace mainwindowtest
