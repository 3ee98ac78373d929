/*
 * Tests the main window's Settings and Search menu commands, each driving its modal dialog through
 * dialogtest::OnModal, which is registered before the action is triggered because the action opens
 * the dialog modally. Every test points the global configuration file at a file of its own temp
 * folder and reloads the settings; teardown deletes that file and reloads, so later tests start
 * from defaults. The Settings tests check the saved ini values and the device and layout columns
 * redrawn at once. The Search tests check the roots offered and the message that names folders and
 * pictures the search could not read.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/mdlCFG.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/frmMainNew/MainWindowFixture.h"
#include "support/ModalDriver.h"
#include "support/NoReadOverride.h"
#include "workbench/picbrowser/PicFixtures.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace mainwindowtest {
namespace {

// The Settings and Search commands of the main window open their dialogs modally.
class MenuCommands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::LoadConfig();
    }
    void TearDown() override {
        // The base teardown runs before the file is deleted and the defaults are reloaded.
        MainWindowTest::TearDown();
        std::filesystem::remove(mdlMain::gConfigFile);
        mdlMain::LoadConfig();
    }
    QString WidthShown() const { return Devices()->topLevelItem(0)->text(MainListTexts::kDeviceWidthColumn); }
};

TEST_F(MenuCommands, SettingsSavedInCentimetresShowAtOnce) {
    AddImageDevice(1);  // 4 x 3 inches
    Load();
    const QString inches = WidthShown();
    bool opened = false;
    dialogtest::OnModal([&](QDialog* dialog) {
        opened = dialog->objectName() == "frmSysParameters";
        // Button 0 makes the values editable, index 1 of the unit list is centimetres, and button
        // 1 saves.
        QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting0"), Qt::LeftButton);
        dialog->findChild<QComboBox*>("cboUnits_LenUnit")->setCurrentIndex(1);
        QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting1"), Qt::LeftButton);
    });
    Action("MenumParameters")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "Units", "LenUnit"), "1");
    EXPECT_NE(WidthShown(), inches);
    // The device's 4-inch width shown in unit 1.
    EXPECT_EQ(WidthShown().toStdString(), MainListTexts::LengthText(4, 1));
}

// The area columns take the decimals saved at once, as the size columns take the unit, without
// a click on a device row.
TEST_F(MenuCommands, SettingsSavedWithOtherDecimalsShowAtOnce) {
    const int32_t device = AddImageDevice(1);
    clsLayout l = jobfixture::LayoutOf(device, jobfixture::ImageDevice(100, 4, 3, folder.OutPath()), "(1)240305-1");
    // 1000 and 1200 square inches are 0.645 and 0.774 square metres and 1550 is 1.000, which the
    // steps show at 2, 3 and 0 decimals.
    l.PicInchArea = 1000;
    l.PicInchAreaN = 1200;
    l.LayoutInchArea = 1550;
    ASSERT_GT(folder.AddLayout(l), 0);
    Load();
    const struct {
        int decimals;
        const char* pictures;
        const char* sheet;
    } steps[] = {{2, "0.65(0.77){G_M2}", "1.00{G_M2}"}, {3, "0.645(0.774){G_M2}", "1.000{G_M2}"}, {0, "1(1){G_M2}", "1{G_M2}"}};
    ASSERT_EQ(Layouts()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = Layouts()->topLevelItem(0);
    // Before any change the configuration gives no decimals.
    EXPECT_EQ(row->text(MainListTexts::kLayoutPicAreaColumn), "1(1){G_M2}");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.decimals);
        dialogtest::OnModal([&](QDialog* dialog) {
            QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting0"), Qt::LeftButton);
            dialog->findChild<QComboBox*>("cboAreaFormat_Format")->setCurrentIndex(step.decimals);
            QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting1"), Qt::LeftButton);
        });
        Action("MenumParameters")->trigger();
        EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "AreaFormat", "Format"), std::to_string(step.decimals));
        // The same row item stays in place, so its texts are rewritten on the existing row.
        ASSERT_EQ(Layouts()->topLevelItem(0), row);
        EXPECT_EQ(row->text(MainListTexts::kLayoutPicAreaColumn).toStdString(), step.pictures);
        EXPECT_EQ(row->text(MainListTexts::kLayoutSheetAreaColumn).toStdString(), step.sheet);
        EXPECT_EQ(row->text(MainListTexts::kLayoutWidthColumn), "4");
    }
}

TEST_F(MenuCommands, SearchOpensForTheMainWindowWhenThereAreDevices) {
    Load();
    {
        // Without devices nothing opens; a dialog that did would be closed by the guard.
        bool opened = false;
        // The single-shot timer with no delay fires once events are processed; if a modal dialog
        // had opened it would fire inside that dialog's loop and close it, so the test cannot
        // hang.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        guard.start(0);
        Action("MenumCFG_Search")->trigger();
        EXPECT_FALSE(opened);
    }

    // The window is dropped before the devices are added, so the next Load reads them.
    window.reset();
    AddImageDevice(1, "/pics/one/");
    AddImageDevice(2, "/pics/two/");
    Load();
    Strings roots;
    bool importLocked = false;
    dialogtest::OnModal([&](QDialog* dialog) {
        auto* box = dialog->findChild<QComboBox*>("cboPaths");
        for (int i = 0; i < box->count(); ++i) roots.push_back(box->itemText(i).toStdString());
        const QCheckBox* import = dialog->findChild<QCheckBox*>("chkToLsJl");
        importLocked = !import->isEnabled() && !import->isChecked();
        QTest::mouseClick(dialogtest::Button(dialog, "cmdExit"), Qt::LeftButton);
    });
    Action("MenumCFG_Search")->trigger();
    // The first root is the all-folders entry, followed by each device's input folder in device
    // order.
    EXPECT_EQ(roots, (Strings{"{F_UnTypeSetting_AllPath}", "/pics/one/", "/pics/two/"}));
    // Importing is both disabled and unchecked when the search is opened from the main window.
    EXPECT_TRUE(importLocked);
}

// The search from the main window names the input folders it cannot read, with their reasons,
// in the message it shows, and lists the pictures of the others: a device's input folder renamed
// away, or one that lists but cannot be searched, is not one whose pictures were all placed. Nor
// is a readable folder whose pictures cannot all be read as pictures (barred by their mode,
// damaged, cut off): they are named after the list, the whole program obeying permission bits.
// When the folder is back, its pictures are listed again.
TEST_F(MenuCommands, SearchNamesTheInputFoldersItCannotRead) {
    namespace fs = std::filesystem;
    const std::string gone = tmp.str() + "/cards/in/";
    const std::string away = tmp.str() + "/cards/renamed/";
    const std::string shop = tmp.str() + "/shop/";
    const std::string counter = tmp.str() + "/counter/";
    for (const std::string& f : {gone, shop, counter}) fs::create_directories(f);
    ASSERT_TRUE(jobfixture::WriteJpeg(gone + "a.jpg", 40, 30, jobfixture::Uniform({200, 40, 40})));
    ASSERT_TRUE(jobfixture::WriteJpeg(shop + "b.jpg", 40, 30, jobfixture::Uniform({40, 40, 200})));
    ASSERT_TRUE(jobfixture::WriteJpeg(shop + "barred.jpg", 40, 30, jobfixture::Uniform({40, 200, 40})));
    picfix::WriteDamagedJpeg(shop + "cut.jpg");
    picfix::WriteGarbledJpeg(shop + "damaged.jpg");
    ASSERT_TRUE(jobfixture::WriteJpeg(counter + "c.jpg", 40, 30, jobfixture::Uniform({90, 90, 90})));
    AddImageDevice(1, gone);
    AddImageDevice(2, shop);
    AddImageDevice(3, counter);
    Load();
    mdlMain::SetMsgHook(nullptr);  // the real message dialog shows what the operator reads
    // The message dialog's handler is registered inside the search dialog's handler, before Search
    // is clicked, since that click opens it modally; root is the index in the root list: 0 all, 1
    // to 3 the three devices.
    const auto search = [&](int root, std::string& told) {
        std::string listed;
        dialogtest::OnModal([&](QDialog* dialog) {
            dialogtest::OnModal(
                [&](QDialog* info) {
                    told = info->findChild<QLabel*>("lblInfo")->text().toStdString();
                    QTest::mouseClick(dialogtest::Button(info, "cmdYes"), Qt::LeftButton);
                },
                "frmInfo");
            dialog->findChild<QComboBox*>("cboPaths")->setCurrentIndex(root);
            QTest::mouseClick(dialogtest::Button(dialog, "cmdSearch"), Qt::LeftButton);
            listed = dialog->findChild<QPlainTextEdit*>("txtList")->toPlainText().toStdString();
            QTest::mouseClick(dialogtest::Button(dialog, "cmdExit"), Qt::LeftButton);
        }, "frmUnTypeSetting");
        Action("MenumCFG_Search")->trigger();
        return listed;
    };

    // The first device's folder is missing under its stored name, the barred picture has no
    // permissions, and the third folder can be listed but not entered.
    fs::rename(gone, away);
    fs::permissions(shop + "barred.jpg", fs::perms::none);
    fs::permissions(counter, fs::perms::owner_read);
    const testsupport::Unbar unbar({counter});
    std::optional<testsupport::NoReadOverride> guard(std::in_place, tmp.str());
    ASSERT_TRUE(guard->Lowered());
    // The bars are checked to hold before any search, so a run that could still open them fails
    // here rather than in the cases.
    for (const std::string& path : {shop + "barred.jpg", counter + "c.jpg"})
        ASSERT_EQ(testsupport::OpenError(path), EACCES) << path << " is not barred";
    const std::string pics = "{F_UnTypeSetting_PicsUnread}\n" + shop + "barred.jpg: {F_Typeseting_LeftOutUnreadable} (" +
                             std::strerror(EACCES) + ")\n" +
                             shop + "cut.jpg: {F_Typeseting_LeftOutTruncated}\n" + shop +
                             "damaged.jpg: {F_Typeseting_LeftOutDamaged}\n";
    const std::string goneNamed = gone + ": {F_UnTypeSetting_FolderGone}\n";
    const std::string counterNamed =
        counter + ": {F_UnTypeSetting_FolderUnreadable} (" + std::strerror(EACCES) + ")\n";
    const struct {
        int root;
        std::string listed, told;
    } cases[] = {
        {0, shop + "b.jpg\n", "{F_UnTypeSetting_HavePic}\n\n" + pics + "\n{F_UnTypeSetting_FoldersUnread}\n" + goneNamed + counterNamed},
        {1, "", "{F_UnTypeSetting_FoldersUnread}\n" + goneNamed},
        {2, shop + "b.jpg\n", "{F_UnTypeSetting_HavePic}\n\n" + pics},
        {3, "", "{F_UnTypeSetting_FoldersUnread}\n" + counterNamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        std::string told;
        EXPECT_EQ(search(c.root, told), c.listed);
        EXPECT_EQ(told, c.told);
    }
    // The guard is dropped before the folder is renamed back, and searching it again lists its
    // picture with no unread folder named.
    guard.reset();

    fs::rename(away, gone);
    std::string told;
    EXPECT_EQ(search(1, told), gone + "a.jpg\n");
    EXPECT_EQ(told, "{F_UnTypeSetting_HavePic}");
}

}  // namespace
}  // namespace mainwindowtest
