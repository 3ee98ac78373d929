// A list with rows always has a selected row: after every fill of the device list and the layout
// list the window acts at once on the selected rows (Ctrl+N for the device, Ctrl+E for the
// layout) and the preview shows the selected layout's picture, or nothing without a layout row.
#include <QTest>

#include <filesystem>
#include <map>

#include "MainWindowFixture.h"
#include "mainwindow/LayoutPreviewBox.h"

namespace mainwindowtest {
namespace {

class SelectedRows : public MainWindowTest {
protected:
    struct Step {
        const char* event;
        std::function<void()> act;
        const int32_t* device;  // the selected device; null: none
        const int32_t* layout;  // the selected layout; null: none
    };

    // A device added through the window, as its editor's OK adds one; id is its id.
    void AddThroughWindow(int16_t bh, const std::string& name, int32_t& id) {
        clsDevice dev = jobfixture::ImageDevice(100, 4, 3, folder.OutPath());
        dev.Bh = bh;
        dev.Name = name;
        ASSERT_TRUE(window->AddDevice(dev));
        id = dev.DeviceId;
    }

    LayoutPreviewBox* Preview() const { return window->findChild<LayoutPreviewBox*>("picLayoutPic"); }
    static int32_t Id(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toInt() : 0; }

    // A layout of the device with a one-colour picture, as the workbench leaves it.
    int32_t PicturedLayout(int32_t deviceId, const std::string& name, const std::string& state, QColor colour) {
        const int32_t id = AddLayout(deviceId, name, state);
        WriteThumbnail(id, colour);
        return id;
    }
    void WriteThumbnail(int32_t layoutId, QColor colour) {
        std::filesystem::create_directories(folder.DataPath() + "/Layout");
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.DataPath() + "/Layout/" + std::to_string(layoutId)), "JPG"));
        colours[layoutId] = colour;
    }

    // Ctrl+N on the device list: the device of the workbench's new layout, or 0 when none opened.
    int32_t CtrlN(const std::function<void()>& inWorkbench = {}) {
        const int before = opened;
        const std::size_t said = messages.size();
        int32_t device = 0;
        onWorkbench = [&] {
            device = window->CurLayout() ? window->CurLayout()->DeviceId : -1;
            if (inWorkbench) inWorkbench();
        };
        QTest::keyClick(Devices(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return (opened > before && !mdlMain::gTypesettingForm) || messages.size() > said; }, 30s));
        onWorkbench = nullptr;
        BackInTheWindow();
        return device;
    }
    // Ctrl+E in the layout list: the layout the workbench opened, or 0 when the command did not run.
    int32_t CtrlE() {
        const int before = opened;
        int32_t layout = 0;
        onWorkbench = [&] { layout = window->CurLayout() ? window->CurLayout()->LayoutId : -1; };
        BackInTheWindow();  // a shortcut of the window's menus needs the window active
        QTest::keyClick(Layouts(), Qt::Key_E, Qt::ControlModifier);
        if (window->Tag() != "2") return 0;  // the command was not taken
        EXPECT_TRUE(testsupport::WaitUntil([&] { return opened > before && !mdlMain::gTypesettingForm; }, 30s));
        onWorkbench = nullptr;
        BackInTheWindow();
        return layout;
    }
    // The window active (again after the workbench), its activation run.
    void BackInTheWindow() {
        window->activateWindow();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return window->isActiveWindow(); }, 30s));
        QCoreApplication::processEvents();
    }

    void Check(const Step& s) {
        SCOPED_TRACE(s.event);
        const int32_t device = s.device ? *s.device : 0, layout = s.layout ? *s.layout : 0;
        const QTreeWidgetItem* d = Devices()->currentItem();
        EXPECT_EQ(Id(d), device);
        EXPECT_TRUE(!d || d->isSelected());
        const QTreeWidgetItem* l = Layouts()->currentItem();
        EXPECT_EQ(Id(l), layout);
        EXPECT_TRUE(!l || l->isSelected());
        if (layout != 0) {
            ASSERT_NE(window->CurLayout(), nullptr);
            EXPECT_EQ(window->CurLayout()->LayoutId, layout);
        }
        const QImage& canvas = Preview()->Canvas();
        if (layout != 0) {
            const QColor shown = canvas.pixelColor(canvas.rect().center());
            const QColor want = colours.at(layout);
            EXPECT_LT(std::abs(shown.red() - want.red()) + std::abs(shown.green() - want.green()) +
                          std::abs(shown.blue() - want.blue()),
                      36)
                << shown.name().toStdString() << " for " << want.name().toStdString();
        } else {
            QImage blank(canvas.size(), QImage::Format_RGB32);
            blank.fill(Preview()->palette().color(QPalette::Base));
            EXPECT_EQ(canvas, blank);
            EXPECT_FALSE(window->HasLayoutImage());
        }
        messages.clear();
        EXPECT_EQ(CtrlE(), layout);
        EXPECT_EQ(CtrlN(), device);
        EXPECT_EQ(messages, device != 0 ? Strings{} : Strings{"info:{F_Main_SelectDevice}"});
        messages.clear();
    }

    std::map<int32_t, QColor> colours;
};

TEST_F(SelectedRows, EveryFillLeavesARowSelectedThatTheWindowFollows) {
    const int32_t d1 = AddImageDevice(1, "/pics/one/"), d2 = AddImageDevice(2, "/pics/two/"), d3 = AddImageDevice(3, "/pics/three/");
    const int32_t l1 = PicturedLayout(d1, "L1", "1", Qt::red);
    const int32_t l2 = PicturedLayout(d1, "L2", "5", Qt::darkGreen);
    const int32_t l5 = PicturedLayout(d1, "L5", "2", Qt::magenta);
    const int32_t l3 = PicturedLayout(d2, "L3", "1", Qt::blue);
    int32_t l4 = 0, l6 = 0, d4 = 0;
    // A layout stored from the workbench, whose picture the workbench writes after storing it.
    const auto storeLayout = [&](int32_t& id, const char* name, QColor colour) {
        CtrlN([&, name, colour] {
            window->CurLayout()->Name = name;
            window->CurLayout()->State = "1";
            ASSERT_TRUE(window->SaveCurLayout());
            id = window->CurLayout()->LayoutId;
            WriteThumbnail(id, colour);
        });
    };
    answer = 1;
    const Step steps[] = {
        {"start", [&] { Load(); ShowWindow(); }, &d1, &l1},
        {"another device selected", [&] { QTest::keyClick(Devices(), Qt::Key_Down); }, &d2, &l3},
        {"a device without layouts selected", [&] { QTest::keyClick(Devices(), Qt::Key_Down); }, &d3, nullptr},
        {"a layout added to the empty list", [&] { storeLayout(l4, "L4", Qt::yellow); }, &d3, &l4},
        {"the first device selected again", [&] { QTest::keyClick(Devices(), Qt::Key_Home); }, &d1, &l1},
        {"the selected layout deleted", [&] { Action("MenuLayouts_Del")->trigger(); }, &d1, &l2},
        {"a layout added below the selected one", [&] { storeLayout(l6, "L6", Qt::cyan); }, &d1, &l2},
        {"Delete all, the selected layout kept", [&] { Action("MenuLayouts_DDelAllPicHaveSave")->trigger(); }, &d1, &l2},
        {"the selected device edited",
         [&] {
             const auto dev = window->Devices()->GetDeviceById(d1);
             dev->Name = "Renamed";
             ASSERT_TRUE(window->EditDevice(*dev));
         },
         &d1, &l2},
        {"a device added", [&] { AddThroughWindow(4, "Sheet4", d4); }, &d1, &l2},
        {"the selected device deleted",
         [&] {
             QTest::keyClick(Devices(), Qt::Key_End);
             ASSERT_EQ(Id(Devices()->currentItem()), d4);
             Action("MenumDevices_Del")->trigger();
         },
         &d1, &l2},
    };
    for (const Step& s : steps) {
        s.act();
        Check(s);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(window->Layouts()->GetLayoutById(l5), nullptr);
    EXPECT_NE(window->Layouts()->GetLayoutById(l6), nullptr);
}

TEST_F(SelectedRows, TheFirstDeviceAddedIsSelectedAndTheLastDeletedLeavesNone) {
    int32_t added = 0;
    answer = 1;
    const Step steps[] = {
        {"start without devices", [&] { Load(); ShowWindow(); }, nullptr, nullptr},
        {"the first device added", [&] { AddThroughWindow(1, "First", added); }, &added, nullptr},
        {"the only device deleted", [&] { Action("MenumDevices_Del")->trigger(); }, nullptr, nullptr},
    };
    for (const Step& s : steps) {
        s.act();
        Check(s);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace mainwindowtest
