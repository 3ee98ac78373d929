#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/mdlCFG.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/frmMainNew/MainWindowFixture.h"
#include "support/ModalDriver.h"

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
        QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting0"), Qt::LeftButton);
        dialog->findChild<QComboBox*>("cboUnits_LenUnit")->setCurrentIndex(1);
        QTest::mouseClick(dialogtest::Button(dialog, "cmdSysSeting1"), Qt::LeftButton);
    });
    Action("MenumParameters")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(mdlCFG::GetIni(mdlMain::gConfigFile, "Units", "LenUnit"), "1");
    EXPECT_NE(WidthShown(), inches);
    EXPECT_EQ(WidthShown().toStdString(), MainListTexts::LengthText(4, 1));
}

TEST_F(MenuCommands, SearchOpensForTheMainWindowWhenThereAreDevices) {
    Load();
    {
        // Without devices nothing opens; a dialog that did would be closed by the guard.
        bool opened = false;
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
    EXPECT_EQ(roots, (Strings{"{F_UnTypeSetting_AllPath}", "/pics/one/", "/pics/two/"}));
    EXPECT_TRUE(importLocked);
}

}  // namespace
}  // namespace mainwindowtest
