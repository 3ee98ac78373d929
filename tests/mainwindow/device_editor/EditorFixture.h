/*
 * Builds each device-editor test on a fresh data folder and a temporary picture folder with "in"
 * and "out" subfolders, with the key language loaded and the host's device list configured. Tests
 * open a frmDevice for adding or for editing a stored device, then drive it only through named
 * widgets. Results are checked against a clsDevices freshly loaded from the database and against
 * the messages gathered in log_. The global length unit is reset to 0 around every test, so tests
 * that switch to centimetres do not leak into others.
 */
#pragma once
// A device editor on a real database: its boxes found by name, typed into, and OK pressed
// with the mouse, as an operator would.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/mdlMain.h"
#include "mainwindow/DeviceTestHost.h"
#include "mainwindow/frmDevice.h"
#include "model/clsDevices.h"
#include "model/mdlDevMode.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"

namespace editortest {

namespace fs = std::filesystem;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

class EditorFixture : public ::testing::Test {
protected:
    // Each ASSERT ends SetUp at the first failure, so the language and device list are ready
    // before any dialog opens.
    void SetUp() override {
        ASSERT_TRUE(data_.Ok());
        ASSERT_TRUE(devicetest::LoadKeyLanguage(pics_.str()));
        ASSERT_TRUE(host_.devices.Config()) << host_.devices.ErrInfo();
        fs::create_directories(pics_.path() / "in");
        fs::create_directories(pics_.path() / "out");
        mdlMain::gLenUnit = 0;
    }
    // gLenUnit is a global; a test that sets it to 1 would otherwise change the sizes shown by
    // every later test.
    void TearDown() override { mdlMain::gLenUnit = 0; }

    std::string In() const { return pics_.file("in") + "/"; }
    std::string Out() const { return pics_.file("out") + "/"; }
    std::string Tdc(int32_t id) const { return mdlDevMode::TdcFilePath(id); }

    // ShowActive failure is only recorded, so the dialog is still returned and the test goes on.
    std::unique_ptr<frmDevice> Open(bool add, std::shared_ptr<clsDevice> device = nullptr) {
        auto dialog = std::make_unique<frmDevice>();
        if (device) dialog->setEditDevice(std::move(device));
        dialog->setIsAdd(add);
        EXPECT_TRUE(devicetest::ShowActive(*dialog));
        return dialog;
    }
    std::unique_ptr<frmDevice> OpenAdd() { return Open(true); }
    // If GetDeviceById returns null, the `if (device)` in Open skips setEditDevice and the dialog
    // opens in edit mode with no device.
    std::unique_ptr<frmDevice> OpenEdit(int32_t id) { return Open(false, host_.devices.GetDeviceById(id)); }

    template <typename T = QLineEdit>
    static T* Find(QWidget& d, const char* name) {
        // findChild searches all descendants by object name. A missing widget fails the test with
        // its name, and null is returned.
        T* w = d.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static std::string Text(QWidget& d, const char* name) { return Find(d, name)->text().toStdString(); }

    // Types into a box as the operator does: focus, whole text selected, keys.
    static void Type(QWidget& d, const char* name, const std::string& text) {
        QLineEdit* box = Find(d, name);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        // Delete clears the selected text. keyClicks with an empty string would leave the old text
        // in place.
        if (text.empty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, Q(text));
    }
    static void Click(QWidget& d, const char* name) { QTest::mouseClick(Find<QAbstractButton>(d, name), Qt::LeftButton); }
    // Any mode other than 0 selects optOutMode1.
    static void ChooseMode(QWidget& d, int mode) { Click(d, mode == 0 ? "optOutMode0" : "optOutMode1"); }
    // cmdArray0 is the OK button; cmdArray1, pressed elsewhere, closes without storing.
    static void ClickOk(QWidget& d) { Click(d, "cmdArray0"); }

    // A complete image-file device.
    void FillValid(QWidget& d) {
        // txtBh is left as the dialog fills it; the tests then find this device under number 1.
        Type(d, "txtName", "Lab");
        Type(d, "txtDpi", "300");
        Type(d, "txtWidth", "8.0");
        Type(d, "txtHeight", "10.0");
        Type(d, "txtInPath", In());
        Type(d, "txtOutPath", Out());
    }

    // The stored device with that number, as loaded afresh from the database.
    std::shared_ptr<clsDevice> StoredByBh(int16_t bh) {
        // A separate clsDevices reads what the database holds, not the host's list in memory. It
        // returns null when no device has the number, and the first in AllDevices order when
        // several do.
        clsDevices fresh;
        EXPECT_TRUE(fresh.Config()) << fresh.ErrInfo();
        for (const auto& [id, dev] : fresh.AllDevices())
            if (dev->Bh == bh) return dev;
        return nullptr;
    }

    testdb::TestDataFolder data_;
    testsupport::TempDir pics_;
    devicetest::TestHost host_;
    // Collects the messages the dialog shows, as "err: …" or "info: …" text that the tests compare
    // and clear.
    devicetest::MessageLog log_;
};

}  // namespace editortest
