// The menus and the toolbar at work: the New-layout device submenu and its drop-down copy, the
// drop-down entries' enabling, the right-click menu of the layout list and the Exit button.
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include "MainWindowFixture.h"

namespace mainwindowtest {
namespace {

class MainMenus : public MainWindowTest {
protected:
    int32_t AddNamedDevice(int16_t bh, const std::string& name) {
        clsDevice d = jobfixture::ImageDevice(100, 4, 3, folder.OutPath());
        d.Bh = bh;
        d.Name = name;
        d.InPath = "/pics/" + std::to_string(bh) + "/";
        return folder.AddDevice(d);
    }
    // The next popup menu, once it shows: Act reads it; then it is closed without a choice,
    // unless Act chose an entry.
    static void OnPopup(std::function<void(QMenu*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            act(menu);
            if (menu->isVisible()) menu->close();
        });
        timer->start();
    }
    struct Seen {
        QStringList texts;
        QList<bool> checked;
        QList<bool> enabled;
        QList<bool> visible;
    };
    static Seen Read(const QMenu* menu) {
        Seen s;
        for (QAction* a : menu->actions()) {
            s.texts.append(a->text());
            s.checked.append(a->isChecked());
            s.enabled.append(a->isEnabled());
            s.visible.append(a->isVisible());
        }
        return s;
    }
    // The New button's drop-down, opened on its arrow.
    Seen DropDown(int index) {
        Seen seen;
        OnPopup([&](QMenu* menu) { seen = Read(menu); });
        Button(index)->showMenu();
        return seen;
    }
    // A right-click as the window system reports it: the press, then the context menu request.
    void RightClick(QTreeWidget* list, QPoint at) {
        QWidget* viewport = list->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    }
};

TEST_F(MainMenus, NewSubmenuNamesEveryDeviceAndMarksTheSelectedOne) {
    AddNamedDevice(1, "Studio");
    AddNamedDevice(2, "Lab");
    const int32_t x = AddNamedDevice(3, "X");
    Load();
    SelectDeviceRow(1);
    const Seen submenu = Read(window->findChild<QMenu*>("MenuLayouts_New_L"));
    EXPECT_EQ(submenu.texts, (QStringList{"Empty", "Studio", "Lab    Ctrl+N", "X"}));
    EXPECT_EQ(submenu.checked, (QList<bool>{false, false, true, false}));
    EXPECT_EQ(submenu.visible, (QList<bool>{false, true, true, true}));

    ShowWindow();
    const Seen entries = DropDown(1);
    EXPECT_EQ(entries.texts, (QStringList{"  Studio", "> Lab    Ctrl+N", "  X"}));
    EXPECT_EQ(entries.enabled, (QList<bool>{true, true, true}));

    // Choosing the third entry selects the third device and parks a new layout for it.
    std::shared_ptr<clsLayout> current;
    onWorkbench = [&] { current = gMainForm->CurLayout(); };
    OnPopup([](QMenu* menu) { menu->actions().at(2)->trigger(); });
    Button(1)->showMenu();
    EXPECT_EQ(Devices()->currentItem(), Devices()->topLevelItem(2));
    EXPECT_EQ(window->Tag(), "1");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return opened == 1; }, 30s));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->DeviceId, x);
    EXPECT_EQ(Read(window->findChild<QMenu*>("MenuLayouts_New_L")).texts, (QStringList{"Empty", "Studio", "Lab", "X      Ctrl+N"}));
}

TEST_F(MainMenus, WithoutDevicesOnlyThePlaceholderShows) {
    Load();
    const Seen submenu = Read(window->findChild<QMenu*>("MenuLayouts_New_L"));
    EXPECT_EQ(submenu.texts, (QStringList{"Empty"}));
    EXPECT_EQ(submenu.visible, (QList<bool>{true}));
    ShowWindow();
    bool shown = false;
    OnPopup([&](QMenu* menu) { shown = !menu->actions().isEmpty(); });
    // An empty drop-down may not open at all; either way it offers nothing.
    QTimer::singleShot(200, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    });
    Button(1)->showMenu();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Button(1)->menu()->actions().isEmpty());
    for (const char* name : {"MenumDevices_Edit", "MenumDevices_Del", "MenumDevices_Work", "MenumDevices_Stop"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("MenumDevices_Add")->isEnabled());
}

TEST_F(MainMenus, DropDownEntriesFollowTheItemsTheyRun) {
    const int32_t device = AddNamedDevice(1, "Studio");
    const int32_t stopped = AddLayout(device, "S", "5");
    const int32_t done = AddLayout(device, "D", "2");
    Load();
    ShowWindow();
    const struct {
        int32_t layout;
        QList<bool> del, work, stop;
    } cases[] = {
        {stopped, {true, true, true}, {true, true, true}, {false, true, true}},
        {done, {true, true, true}, {false, true, true}, {false, true, true}},
    };
    for (const auto& c : cases) {
        SelectLayoutRow(c.layout);
        EXPECT_EQ(DropDown(3).enabled, c.del) << c.layout;
        EXPECT_EQ(DropDown(5).enabled, c.work) << c.layout;
        EXPECT_EQ(DropDown(6).enabled, c.stop) << c.layout;
    }
    // No layout selected: the entries for all layouts only.
    Layouts()->clearSelection();
    EXPECT_EQ(DropDown(5).enabled, (QList<bool>{false, true, true}));
}

TEST_F(MainMenus, RightClickOnALayoutMakesItCurrentAndShowsTheLayoutsMenuWithNew) {
    const int32_t device = AddNamedDevice(1, "Studio");
    const int32_t first = AddLayout(device, "A", "1");
    const int32_t second = AddLayout(device, "B", "5");
    Load();
    ShowWindow();
    SelectLayoutRow(first);
    const QPoint secondRow = RowPoint(Layouts(), LayoutRow(second));
    Seen menu;
    OnPopup([&](QMenu* m) { menu = Read(m); });
    RightClick(Layouts(), secondRow);
    ASSERT_FALSE(menu.texts.isEmpty());
    EXPECT_EQ(window->CurLayout()->LayoutId, second);
    // New shown, the New submenu hidden while the menu is open, and the other way after.
    EXPECT_EQ(menu.visible.mid(0, 3), (QList<bool>{false, true, true}));
    EXPECT_EQ(menu.texts[1], "{F_Main_M_LayoutNew}(&N)");
    EXPECT_TRUE(menu.enabled[4]);  // Work for the stopped layout
    EXPECT_FALSE(Action("MenuLayouts_New")->isVisible());
    EXPECT_TRUE(window->findChild<QMenu*>("MenuLayouts_New_L")->menuAction()->isVisible());

    // On the empty part of the list the menu opens and the current layout stays.
    menu = {};
    OnPopup([&](QMenu* m) { menu = Read(m); });
    RightClick(Layouts(), QPoint(10, Layouts()->viewport()->height() - 5));
    EXPECT_FALSE(menu.texts.isEmpty());
    EXPECT_EQ(window->CurLayout()->LayoutId, second);

    // Choosing New from it parks the New command.
    OnPopup([](QMenu* m) { m->actions().at(1)->trigger(); });
    RightClick(Layouts(), secondRow);
    EXPECT_EQ(window->Tag(), "1");
}

TEST_F(MainMenus, ExitButtonLeavesTheWindowOpenWhileJobsAreQueued) {
    const int32_t device = AddNamedDevice(1, "Studio");
    const int32_t layout = AddLayout(device, "A", "5");
    Load();
    ShowWindow();  // the start-up puts the image device to work
    ASSERT_EQ(window->Devices()->GetDeviceStateById(device), 1);
    bool unloaded = false;
    QObject::connect(window.get(), &frmMainNew::Unloaded, [&] { unloaded = true; });
    SelectLayoutRow(layout);
    Button(5)->click();
    ASSERT_FALSE(window->ObjSave()->IsEmpty());
    Button(11)->click();
    EXPECT_EQ(messages, (Strings{"info:{F_Main_AllowedExit}"}));
    EXPECT_TRUE(window->isVisible());
    Button(6)->click();  // taken back: nothing queued any more
    ASSERT_TRUE(window->ObjSave()->IsEmpty());
    Button(11)->click();
    EXPECT_TRUE(unloaded);
}

}  // namespace
}  // namespace mainwindowtest
