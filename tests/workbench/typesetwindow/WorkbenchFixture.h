#pragma once
// The workbench over a real main window: a data folder of its own with a database made by the
// installation helper, the "{Key}" language texts, message dialogs answered by a hook that
// records them, and a picture folder of real JPEGs that the browser visits.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "core/mdlMainTypesetting.h"
#include "mainwindow/frmMainNew.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "workbench/MainForm.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsPrivateCfg.h"
#include "workbench/frmTypesetingNew.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPic.h"
#include "workbench/ucPicList.h"
#include "workers/JobFixture.h"

namespace wbtest {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// Runs Act on the next modal dialog of that object name once it is shown and active; Act must
// close it. The workbench itself may be the modal window underneath.
inline void OnDialog(const char* name, std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

template <typename T>
T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(name);
}

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlMain::CloseConnection();
        ASSERT_TRUE(folder.Ok());
        ASSERT_TRUE(std::filesystem::create_directories(folder.DataPath() + "/Layout"));  // as the start-up makes it
        ASSERT_TRUE(testdb::LoadTestLanguage(tmp.str()));
        mdlMain::gConfigFile = tmp.file("Config.ini");
        mdlMain::gLenUnit = 0;
        mdlMain::gTypesettingFlag = 1;  // own pixels unless a test asks
        mdlMain::gPbDirection = 0;
        mdlMain::gPicNotesLocation = 0;
        mdlMain::gPicNotesWidth = 5;
        mdlMain::gPicNotesInfo = "0";
        mdlMain::gPicCopyAutoReset = false;
        mdlMain::gAllowAotoCut = mdlMain::gAllowSelectOutPath = mdlMain::gAllowTypesettingFlag = true;
        mdlMain::gAreaFormat = "0.00";
        mdlMain::gPathSelectDepth = 5;
        mdlMain::gDialogAnswer = 0;
        mdlMain::SetMsgHook([this](mdlMain::MsgKind kind, const std::string& text) -> int16_t {
            const char* name = kind == mdlMain::MsgKind::Info ? "info:" : kind == mdlMain::MsgKind::Err ? "err:" : "ask:";
            messages.push_back(name + text);
            if (kind != mdlMain::MsgKind::YesNo || answers.empty()) return 1;
            const int16_t a = answers.front();
            answers.pop_front();
            return a;
        });
        mdlMain::SetTypesettingFormFactory([] { return std::make_unique<frmTypesetingNew>(); });
    }
    void TearDown() override {
        wb.reset();
        main.reset();
        mdlMain::SetTypesettingFormFactory(nullptr);
        mdlMain::SetMsgHook(nullptr);
        mdlMain::CloseConnection();
    }

    // A photo of the picture folder: width x height pixels at dpi, one colour.
    std::string Photo(const std::string& name, int w, int h, int dpi = 100, jobfixture::Rgb c = {200, 60, 40}) {
        const std::string path = folder.PicPath() + name;
        EXPECT_TRUE(jobfixture::WriteJpeg(path, w, h, jobfixture::Uniform(c), jobfixture::kSrgb, dpi)) << path;
        return path;
    }
    // A device reading the picture folder: an image-file device, or one printing on `printer`.
    int32_t AddDevice(int16_t dpi, float w, float h, int16_t bh = 1, const std::string& printer = "") {
        clsDevice d = jobfixture::ImageDevice(dpi, w, h, printer.empty() ? folder.OutPath() : "");
        d.Bh = bh;
        d.Name = "Sheet" + std::to_string(bh);
        d.InPath = folder.PicPath();
        d.Printer = printer;
        d.NewLayoutName = "(" + std::to_string(bh) + ")240305-1";
        return folder.AddDevice(d);
    }
    // Makes the main window and loads it, as the start-up does.
    void LoadMain() {
        main = std::make_unique<frmMainNew>();
        gMainForm = main.get();
        ASSERT_TRUE(main->Form_Load()) << ::testing::PrintToString(messages);
    }
    // The workbench on a new layout of the device, shown but not modal.
    frmTypesetingNew& Open(int32_t deviceId) {
        EXPECT_TRUE(main->BuildLayout(main->Devices()->GetDeviceById(deviceId).get()));
        return Show();
    }
    // The workbench on a new layout of the device, its browser showing the test's folder.
    frmTypesetingNew& OpenOnFolder(int32_t deviceId) {
        frmTypesetingNew& w = Open(deviceId);
        w.LoadPicList(folder.PicPath());
        return w;
    }
    // The workbench on a stored layout, as the main window's Edit road gives it.
    frmTypesetingNew& OpenStored(int32_t layoutId) {
        EXPECT_TRUE(main->LoadOldLayout(layoutId)) << ::testing::PrintToString(messages);
        return Show();
    }
    frmTypesetingNew& Show() {
        wb = std::make_unique<frmTypesetingNew>();
        wb->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wb.get()));
        wb->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(wb.get()));
        return *wb;
    }
    void CloseWorkbench() {
        if (!wb) return;
        answers.push_back(1);
        Child<QToolButton>(wb.get(), "Button_Exit")->defaultAction()->trigger();
    }

    // Selects the layout's row in the main window and reports the click, as a click on it does;
    // its device's row first.
    void SelectLayout(int32_t layoutId) {
        const auto l = main->Layouts()->GetLayoutById(layoutId);
        ASSERT_NE(l, nullptr);
        auto* devices = main->findChild<QTreeWidget*>("lvDevices");
        for (int i = 0; i < devices->topLevelItemCount(); ++i)
            if (devices->topLevelItem(i)->data(0, Qt::UserRole).toInt() == l->DeviceId) {
                devices->setCurrentItem(devices->topLevelItem(i));
                emit devices->itemClicked(devices->topLevelItem(i), 0);
            }
        auto* layouts = main->findChild<QTreeWidget*>("lvLayouts");
        for (int i = 0; i < layouts->topLevelItemCount(); ++i)
            if (layouts->topLevelItem(i)->data(0, Qt::UserRole).toInt() == layoutId) {
                layouts->setCurrentItem(layouts->topLevelItem(i));
                emit layouts->itemClicked(layouts->topLevelItem(i), 0);
            }
        ASSERT_NE(main->CurLayout(), nullptr);
        ASSERT_EQ(main->CurLayout()->LayoutId, layoutId);
    }
    ucPicList* List(frmTypesetingNew& w) const { return w.PicList(); }
    // The browser's index of a picture of the folder; 0 when it does not show it.
    int32_t IndexOf(frmTypesetingNew& w, const std::string& name) const { return IndexOfPath(w, folder.PicPath() + name); }
    int32_t IndexOfPath(frmTypesetingNew& w, const std::string& path) const {
        for (int32_t k = 1; k <= w.PicList()->PicNum(); ++k)
            if (w.PicList()->Pics(k)->PathFileName() == path) return k;
        return 0;
    }
    void Click(frmTypesetingNew& w, const std::string& name, Qt::KeyboardModifiers m = Qt::NoModifier) {
        const int32_t k = IndexOf(w, name);
        ASSERT_GT(k, 0) << name;
        QTest::mouseClick(w.PicList()->picList(), Qt::LeftButton, m, w.PicList()->Pics(k)->Geometry().center());
    }
    // A double click as the mouse makes it: press, release, the double click, release.
    void DoubleClick(frmTypesetingNew& w, const std::string& name, Qt::KeyboardModifiers m = Qt::NoModifier) {
        DoubleClickPath(w, folder.PicPath() + name, m);
    }
    // The same for a picture of any folder the browser shows.
    void DoubleClickPath(frmTypesetingNew& w, const std::string& path, Qt::KeyboardModifiers m = Qt::NoModifier) {
        const int32_t k = IndexOfPath(w, path);
        ASSERT_GT(k, 0) << path;
        QWidget* panel = w.PicList()->picList();
        const QPoint at = w.PicList()->Pics(k)->Geometry().center();
        QTest::mousePress(panel, Qt::LeftButton, m, at);
        QTest::mouseRelease(panel, Qt::LeftButton, m, at);
        QTest::mouseDClick(panel, Qt::LeftButton, m, at);
        QTest::mouseRelease(panel, Qt::LeftButton, m, at);
    }
    // Types into a box of the window and leaves it, as the operator does.
    void Type(frmTypesetingNew& w, const char* box, const QString& text) {
        auto* edit = Child<QLineEdit>(&w, box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        Child<QWidget>(&w, "lvLsJl")->setFocus();
    }
    // Ctrl pressed, the key, Ctrl let go: on the control that has the focus.
    void CtrlKey(frmTypesetingNew& w, Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(target, key, Qt::ControlModifier);
        QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
    }
    void Command(frmTypesetingNew& w, const char* key) { w.findChild<QAction*>(key)->trigger(); }

    // Selects one copy of the photo on the sheet with a click and takes it off with the delete button.
    void RemoveOne(frmTypesetingNew& w, const std::string& photo) {
        for (const auto& [index, pic] : w.PbPaper()->Pics()) {
            if (index == 0 || pic->PathFileName() != folder.PicPath() + photo) continue;
            const cRect f = pic->Frame();
            const QPoint centre = w.PbPaper()
                                      ->SheetTransform()
                                      .map(QPointF(f.Left() + f.Width() / 2.0, f.Top() + f.Height() / 2.0))
                                      .toPoint();
            const int before = w.PbPaper()->PicNum();
            QTest::mouseClick(w.PbPaper(), Qt::LeftButton, Qt::NoModifier, centre);
            Child<QToolButton>(&w, "Button_PicDel")->defaultAction()->trigger();
            EXPECT_EQ(w.PbPaper()->PicNum(), before - 1) << photo;
            return;
        }
        ADD_FAILURE() << photo << " is not on the sheet";
    }
    bool Unplaced(const std::string& photo) {
        const auto found = UnTypesetPics::InFolder(folder.PicPath());
        return std::find(found.begin(), found.end(), folder.PicPath() + photo) != found.end();
    }

    // ---- The database as stored ----
    int Count(const std::string& sql) {
        auto rs = folder.Db().Query(sql);
        return rs && rs->RecordCount() == 1 ? static_cast<int>(rs->Field("n").AsInteger().value_or(-1)) : -1;
    }
    std::string Stored(int32_t layoutId, const std::string& column) {
        auto rs = folder.Db().Query("SELECT " + column + " AS v FROM Layouts WHERE LayoutId=" + std::to_string(layoutId));
        return rs && rs->RecordCount() == 1 ? rs->Field("v").AsText().value_or("<not text>") : "<no row>";
    }
    int32_t LastLayoutId() {
        auto rs = folder.Db().Query("SELECT MAX(LayoutId) AS v FROM Layouts");
        return rs && rs->RecordCount() == 1 ? static_cast<int32_t>(rs->Field("v").AsInteger().value_or(0)) : 0;
    }
    // The copy count the folder's picture information file holds for a picture.
    std::string CopyNumOf(const std::string& name) {
        clsPrivateCfg info;
        info.Config(mdlMain::GetPicInfoIniOfFolder(folder.PicPath()));
        return info.ReadPicsInfo(name, "CopyNum");
    }

    testsupport::TempDir tmp;
    testsupport::ScopedEnv xdg{"XDG_DATA_HOME", tmp.str()};
    jobfixture::DataFolder folder{tmp.str()};
    std::unique_ptr<frmMainNew> main;
    std::unique_ptr<frmTypesetingNew> wb;
    Strings messages;
    std::deque<int16_t> answers;  // of the yes/no questions, in order; yes when none is left
};

}  // namespace wbtest
