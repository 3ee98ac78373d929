#pragma once
// What the two folder windows reach while they are open: the workbench (a window of the test
// that keeps a real folder history and records the calls) and the main window's input folders
// (devices stored in a database of the test's own).
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "core/mdlMainTypesetting.h"
#include "support/TempDir.h"
#include "workbench/FolderHistory.h"
#include "workbench/MainForm.h"
#include "workbench/TypesettingForm.h"
#include "workbench/maininpaths/InputFolders.h"

namespace folderdialogtest {

using Strings = std::vector<std::string>;

class TestWorkbench : public QDialog, public TypesettingForm {
public:
    int16_t CurDeviceIdx() const override { return 0; }
    bool PaperIsEmpty() const override { return true; }
    bool PaperIsDirty() const override { return false; }
    void ClearPaper(bool) override {}
    void LoadPicList(const std::string& path) override { loaded.push_back(path); }
    void LoadOldLayout() override {}
    void ChangeDevice(int16_t, bool& ok) override { ok = true; }
    std::string GetCurDeviceInPath() const override { return inPath; }
    bool AddLsJl(const std::string& path) override {
        asked.push_back(path);
        if (history.Add(path) != FolderHistory::AddResult::Full) return true;
        mdlMain::ShowInfo("full");
        return false;
    }

    std::string inPath;
    FolderHistory history;
    Strings loaded, asked;
};

class TestMainForm : public MainForm {
public:
    explicit TestMainForm(clsDeviceMainInPaths* inPaths) : inPaths_(inPaths) {}
    clsLayouts* Layouts() override { return nullptr; }
    clsDevices* Devices() override { return nullptr; }
    clsDeviceMainInPaths* MainInPaths() override { return inPaths_; }
    clsSave* ObjSave() override { return nullptr; }
    std::shared_ptr<clsLayout> CurLayout() override { return nullptr; }
    clsPrinters* Printers() override { return nullptr; }
    void BeginOldTypeseting() override {}
    bool LoadOldLayout(int32_t) override { return false; }
    bool SaveCurLayout(std::vector<CopyCountChange>*) override { return false; }
    void RefreshUnitsShow() override {}
    Sent SavePic(int32_t, int32_t) override { return Sent::Refused; }
    void FreeCurImage() override {}
    bool BuildLayout(const clsDevice*) override { return false; }

private:
    clsDeviceMainInPaths* inPaths_;
};

// A configuration file of the test's own, messages recorded and answered, the two hosts in place.
class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlMain::gConfigFile = dir.file("Config.ini");
        mdlMain::LoadConfig();
        mdlMain::SetMsgHook([this](mdlMain::MsgKind kind, const std::string& text) -> int16_t {
            messages.push_back((kind == mdlMain::MsgKind::Info ? "info:" : "other:") + text);
            return 1;
        });
        mdlMain::gTypesettingForm = &workbench;
    }
    void TearDown() override {
        mdlMain::gTypesettingForm = nullptr;
        gMainForm = nullptr;
        mdlMain::SetMsgHook(nullptr);
        mdlMain::gConfigFile.clear();
    }
    // Input folders of stored devices, published through the main window.
    void UseInputFolders(const Strings& folders) {
        inputs.Build(folders);
        mainForm = std::make_unique<TestMainForm>(&inputs.Paths());
        gMainForm = mainForm.get();
    }
    void WriteConfig(const std::string& text) {
        ASSERT_TRUE(testsupport::WriteFile(mdlMain::gConfigFile, text));
        mdlMain::LoadConfig();
    }
    std::string Config() const { return testsupport::ReadFile(mdlMain::gConfigFile); }
    // Space on the focused box: mouse clicks in quick succession may count as a double click.
    static void Toggle(QCheckBox* box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    // Saves what the operator sees when QUORVEL_SCREENS names a folder.
    static void Keep(QWidget& window, const char* name) {
        const QByteArray folder = qgetenv("QUORVEL_SCREENS");
        if (!folder.isEmpty()) window.grab().save(QString::fromUtf8(folder) + "/" + name);
    }

    testsupport::TempDir dir;
    TestWorkbench workbench;
    maininpathstest::InputFolders inputs;
    std::unique_ptr<TestMainForm> mainForm;
    Strings messages;
};

}  // namespace folderdialogtest
