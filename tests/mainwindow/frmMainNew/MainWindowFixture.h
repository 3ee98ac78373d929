#pragma once
// A main window over a data folder of its own: a database made by the installation helper, the
// "{Key}" language texts, message dialogs answered by a hook that records them (questions get
// `answer`), and a small stand-in workbench opened through the same factory the real one uses.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clsState.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "core/mdlMainTypesetting.h"
#include "mainwindow/StartedWindow.h"
#include "mainwindow/frmMainNew.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "workbench/MainForm.h"
#include "workers/JobFixture.h"

namespace mainwindowtest {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// The workbench as the main window sees it: a modal window that does what the test says and closes.
class TestWorkbench : public QDialog {
public:
    explicit TestWorkbench(std::function<void()> act) : act_(std::move(act)) {}

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            if (act_) act_();
            accept();
        });
    }

private:
    std::function<void()> act_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlMain::CloseConnection();
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(testdb::LoadTestLanguage(tmp.str()));
        mdlMain::gLenUnit = 0;
        mdlMain::SetMsgHook([this](mdlMain::MsgKind kind, const std::string& text) -> int16_t {
            const char* name = kind == mdlMain::MsgKind::Info ? "info:" : kind == mdlMain::MsgKind::Err ? "err:" : "ask:";
            messages.push_back(name + text);
            return answer;
        });
        mdlMain::SetTypesettingFormFactory([this] {
            ++opened;
            return std::make_unique<TestWorkbench>(onWorkbench);
        });
        ASSERT_TRUE(jobfixture::WriteJpeg(folder.PicPath() + "a.jpg", 200, 150,
                                          jobfixture::Uniform({200, 60, 40}), jobfixture::kSrgb));
    }
    void TearDown() override {
        window.reset();
        mdlMain::SetTypesettingFormFactory(nullptr);
        mdlMain::SetMsgHook(nullptr);
        mdlMain::CloseConnection();
    }

    // An image-file device writing into the output folder, stored with number Bh.
    int32_t AddImageDevice(int16_t bh, const std::string& inPath = "/pics/in/") {
        clsDevice d = jobfixture::ImageDevice(100, 4, 3, folder.OutPath());
        d.Bh = bh;
        d.Name = "Sheet" + std::to_string(bh);
        d.InPath = inPath;
        d.NewLayoutName = "(" + std::to_string(bh) + ")240305-1";
        return folder.AddDevice(d);
    }
    // A stored layout of the device with one picture on it.
    int32_t AddLayout(int32_t deviceId, const std::string& name, const std::string& state = "1") {
        clsLayout l = jobfixture::LayoutOf(deviceId, jobfixture::ImageDevice(100, 4, 3, folder.OutPath()), name);
        l.State = state;
        const int32_t id = folder.AddLayout(l);
        EXPECT_TRUE(folder.AddDetail(id, jobfixture::Placed(folder.PicPath() + "a.jpg", 200, 150, 10, 10, 200, 150)));
        return id;
    }
    // Makes every change of a table's rows fail from now on, or allows them again.
    void RefuseUpdates(const std::string& table) {
        ASSERT_TRUE(folder.Db().Execute("CREATE TRIGGER Refuse" + table + " BEFORE UPDATE ON " + table +
                                        " BEGIN SELECT RAISE(ABORT, 'update refused'); END"))
            << folder.Db().LastError();
    }
    void AllowUpdates(const std::string& table) { ASSERT_TRUE(folder.Db().Execute("DROP TRIGGER Refuse" + table)); }

    // Makes the window and loads it, as the start-up does.
    void Load() {
        window = std::make_unique<frmMainNew>();
        gMainForm = window.get();
        ASSERT_TRUE(window->Form_Load()) << ::testing::PrintToString(messages);
    }
    // Shows the window at 1280 x 800 as the start-up does, its devices started.
    void ShowWindow() {
        window->resize(1280, 800);
        ShowStarted(*window);
    }
    QTreeWidget* Devices() const { return window->findChild<QTreeWidget*>("lvDevices"); }
    QTreeWidget* Layouts() const { return window->findChild<QTreeWidget*>("lvLayouts"); }
    // A point on the row, in its first column, in the list's viewport.
    static QPoint RowPoint(QTreeWidget* list, QTreeWidgetItem* row) {
        const QRect r = list->visualItemRect(row);
        return {r.left() + 10, r.center().y()};
    }
    // A double-click as the window system reports it: a click, then the second press as a
    // double-click.
    static void DoubleClick(QTreeWidget* list, QPoint at) {
        QWidget* viewport = list->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    // A toolbar button by its index 1..11 (separators have none).
    QToolButton* Button(int index) const {
        return window->findChild<QToolButton*>(QStringLiteral("Toolbar_Button%1").arg(index));
    }
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
    QTimer* Timer(const char* name) const { return window->findChild<QTimer*>(name); }
    // The layout row with that id, or null.
    QTreeWidgetItem* LayoutRow(int32_t layoutId) const {
        for (int i = 0; i < Layouts()->topLevelItemCount(); ++i)
            if (Layouts()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == layoutId) return Layouts()->topLevelItem(i);
        return nullptr;
    }
    // Selects the row and reports the click, as a click on the row does.
    void SelectLayoutRow(int32_t layoutId) {
        QTreeWidgetItem* row = LayoutRow(layoutId);
        ASSERT_TRUE(row);
        Layouts()->setCurrentItem(row);
        emit Layouts()->itemClicked(row, 0);
    }
    void SelectDeviceRow(int index) {
        QTreeWidgetItem* row = Devices()->topLevelItem(index);
        ASSERT_TRUE(row);
        Devices()->setCurrentItem(row);
        emit Devices()->itemClicked(row, 0);
    }
    // A text column of the layout's row as the database holds it.
    std::string Stored(int32_t layoutId, const std::string& column) {
        auto rs = folder.Db().Query("SELECT " + column + " AS v FROM Layouts WHERE LayoutId=" + std::to_string(layoutId));
        return rs && rs->RecordCount() == 1 ? rs->Field("v").AsText().value_or("<not text>") : "<no row>";
    }
    static std::string StateName(const std::string& code) { return gState().GetName(code); }

    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    jobfixture::DataFolder folder{tmp.str()};
    std::unique_ptr<frmMainNew> window;
    Strings messages;
    int16_t answer = 0;               // how questions are answered: 1 yes, 0 no
    int opened = 0;                   // workbench windows opened
    std::function<void()> onWorkbench;  // what the open workbench does
};

// Two image-file devices, the first with one stored layout, and the window loaded over them.
class TwoDevicesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        first = AddImageDevice(1, "/pics/one/");
        second = AddImageDevice(2, "/pics/two/");
        layout = AddLayout(first, "(1)240305-1");
        Load();
    }
    int32_t first = 0, second = 0, layout = 0;
};

}  // namespace mainwindowtest
