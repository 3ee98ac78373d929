// The menu bar, the toolbar with its drop-down entries and the New-layout device submenu.
#include "mainwindow/frmMainNew.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/NewLayoutMenu.h"

namespace {

// A menu caption from a device name: "&" is a letter here, not an access key.
QString MenuText(QString caption) { return caption.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The toolbar as designed: by index 1..11, the picture (0: a separator) and whether the
// button has a drop-down menu.
struct ToolButtonDesign {
    int picture;
    bool dropDown;
};
// Entry 0 is never read, because CreateToolbar walks indexes 1 to 11. The table puts separators at
// 4, 7 and 9, and drop-downs on buttons 1, 3, 5 and 6. Toolbar_ButtonClick relies on this
// numbering: 1 New, 2 Edit, 3 Del, 5 Work, 6 Stop, 8 search, 10 help, 11 close.
constexpr ToolButtonDesign kToolButtons[12] = {
    {0, false}, {1, true}, {2, false}, {3, true}, {0, false}, {4, true}, {5, true},
    {0, false}, {6, false}, {0, false}, {7, false}, {8, false}};

}  // namespace

// Every menu and action is created with an empty text and an object name, and each action's
// triggered signal is connected to its handler. UpdateLayoutMenus, UpdateDeviceMenus and
// UpdateDeviceWorkMenus later set which items are enabled.
void frmMainNew::CreateMenus() {
    const auto item = [this](QMenu* menu, const char* name, void (frmMainNew::*command)()) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(name);
        // A null command leaves the action with no handler, as Help Content has.
        if (command) connect(action, &QAction::triggered, this, command);
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(name); };
    const auto menu = [this](const char* name) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(name);
        return m;
    };

    MenuLayouts = menu("MenuLayouts");
    // The submenu and its menu action carry the same object name. lvLayouts_MouseDown hides this
    // action while the right-click menu is open and shows MenuLayouts_New in its place.
    MenuLayouts_New_L = MenuLayouts->addMenu(QString());
    MenuLayouts_New_L->setObjectName("MenuLayouts_New_L");
    MenuLayouts_New_L->menuAction()->setObjectName("MenuLayouts_New_L");
    // Seed 0 stays for the life of the menu. RebuildNewLayoutDeviceMenu keeps it at index 0 of
    // MenuLayouts_New_L_Seed and only toggles whether it is visible.
    QAction* placeholder = MenuLayouts_New_L->addAction(QStringLiteral("Empty"));
    placeholder->setObjectName("MenuLayouts_New_L_Seed_0");
    MenuLayouts_New_L_Seed = {placeholder};
    MenuLayouts_New = item(MenuLayouts, "MenuLayouts_New", &frmMainNew::MenuLayouts_New_Click);
    MenuLayouts_New->setVisible(false);  // shown only in the right-click menu
    // The window's key handler serves Ctrl+N; here it only shows in the open menu.
    MenuLayouts_New->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    MenuLayouts_New->setShortcutContext(Qt::WidgetShortcut);
    MenuLayouts_Edit = item(MenuLayouts, "MenuLayouts_Edit", &frmMainNew::MenuLayouts_Edit_Click);
    // Qt does not trigger a disabled action's shortcut, so Ctrl+E follows the Edit enabling set by
    // UpdateLayoutMenus.
    MenuLayouts_Edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    separator(MenuLayouts, "MenuLayouts_Tmp3");
    MenuLayouts_Work = item(MenuLayouts, "MenuLayouts_Work", &frmMainNew::MenuLayouts_Work_Click);
    MenuLayouts_DWorkAll = item(MenuLayouts, "MenuLayouts_DWorkAll", &frmMainNew::MenuLayouts_DWorkAll_Click);
    MenuLayouts_WorkAll = item(MenuLayouts, "MenuLayouts_WorkAll", &frmMainNew::MenuLayouts_WorkAll_Click);
    separator(MenuLayouts, "MenuLayouts_Tmp1");
    MenuLayouts_Stop = item(MenuLayouts, "MenuLayouts_Stop", &frmMainNew::MenuLayouts_Stop_Click);
    MenuLayouts_DStopAll = item(MenuLayouts, "MenuLayouts_DStopAll", &frmMainNew::MenuLayouts_DStopAll_Click);
    MenuLayouts_StopAll = item(MenuLayouts, "MenuLayouts_StopAll", &frmMainNew::MenuLayouts_StopAll_Click);
    separator(MenuLayouts, "MenuLayouts_Tmp2");
    MenuLayouts_Del = item(MenuLayouts, "MenuLayouts_Del", &frmMainNew::MenuLayouts_Del_Click);
    MenuLayouts_DDelAllPicHaveSave =
        item(MenuLayouts, "MenuLayouts_DDelAllPicHaveSave", &frmMainNew::MenuLayouts_DDelAllPicHaveSave_Click);
    MenuLayouts_DelAllPicHaveSave =
        item(MenuLayouts, "MenuLayouts_DelAllPicHaveSave", &frmMainNew::MenuLayouts_DelAllPicHaveSave_Click);

    // MenumDevices_Work and MenumDevices_Stop change their enabled state only when
    // MainMenuEnabling::DeviceWork returns a value.
    MenumDevice = menu("MenumDevice");
    MenumDevices_Add = item(MenumDevice, "MenumDevices_Add", &frmMainNew::MenumDevices_Add_Click);
    MenumDevices_Edit = item(MenumDevice, "MenumDevices_Edit", &frmMainNew::MenumDevices_Edit_Click);
    MenumDevices_Del = item(MenumDevice, "MenumDevices_Del", &frmMainNew::MenumDevices_Del_Click);
    separator(MenumDevice, "MenumDevice_Tmp1");
    MenumDevices_Work = item(MenumDevice, "MenumDevices_Work", &frmMainNew::MenumDevices_Work_Click);
    MenumDevices_Stop = item(MenumDevice, "MenumDevices_Stop", &frmMainNew::MenumDevices_Stop_Click);

    MenumSeting = menu("MenumSeting");
    MenumParameters = item(MenumSeting, "MenumParameters", &frmMainNew::MenumParameters_Click);

    MenumCFG = menu("MenumCFG");
    MenumCFG_Search = item(MenumCFG, "MenumCFG_Search", &frmMainNew::MenumCFG_Search_Click);
    MenumCFG_Search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    MenumHelp = menu("MenumHelp");
    MenumHelp_Content = item(MenumHelp, "MenumHelp_Content", nullptr);
    MenumHelp_Content->setEnabled(false);  // there is no help to show
    separator(MenumHelp, "MenumHelp_Tmp1");
    MenumHelp_About = item(MenumHelp, "MenumHelp_About", &frmMainNew::MenumHelp_About_Click);
}

void frmMainNew::CreateToolbar() {
    Toolbar = new QToolBar(m_Client);
    Toolbar->setObjectName("Toolbar");
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(24, 24));
    // m_ToolButtons uses the same indexes as kToolButtons. Only button indexes are written, so the
    // slots of separators are never set here.
    for (int index = 1; index <= 11; ++index) {
        const ToolButtonDesign& design = kToolButtons[index];
        if (design.picture == 0) {
            Toolbar->addSeparator()->setObjectName(QStringLiteral("Toolbar_Separator%1").arg(index));
            continue;
        }
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("Toolbar_Button%1").arg(index));
        button->setIcon(MainIcons::ToolIcon(design.picture));
        button->setAutoRaise(true);
        // With MenuButtonPopup, the button face emits clicked and the arrow opens the menu.
        // aboutToShow lets Toolbar_ButtonDropDown fill or enable the entries just before they
        // appear.
        if (design.dropDown) {
            auto* entries = new QMenu(button);
            entries->setObjectName(QStringLiteral("Toolbar_Menu%1").arg(index));
            button->setMenu(entries);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            connect(entries, &QMenu::aboutToShow, this, [this, index] { Toolbar_ButtonDropDown(index); });
        }
        connect(button, &QToolButton::clicked, this, [this, index] { Toolbar_ButtonClick(index); });
        Toolbar->addWidget(button);
        m_ToolButtons[index] = button;
    }
    // The help button has nothing to show.
    m_ToolButtons[10]->setEnabled(false);
}

// The device submenu is rebuilt from the device list's name column. Seeds 1 to n are thrown away
// and made again, one per row, and the selected row's item is checked.
void frmMainNew::RebuildNewLayoutDeviceMenu() {
    QAction* placeholder = MenuLayouts_New_L_Seed.value(0);
    // With no device rows the function returns below, leaving this placeholder as the submenu's
    // only item.
    placeholder->setVisible(true);  // a submenu keeps one visible item while the others go
    // Starting at 1 skips the placeholder, which is never deleted.
    for (int i = 1; i < MenuLayouts_New_L_Seed.size(); ++i) {
        MenuLayouts_New_L->removeAction(MenuLayouts_New_L_Seed[i]);
        delete MenuLayouts_New_L_Seed[i];
    }
    MenuLayouts_New_L_Seed = {placeholder};
    const int rows = lvDevices->topLevelItemCount();
    if (rows == 0) return;

    QStringList names;
    for (int i = 0; i < rows; ++i) names.append(lvDevices->topLevelItem(i)->text(MainListTexts::kDeviceNameColumn));
    QTreeWidgetItem* selected = SelectedRow(lvDevices);
    // -1 is passed when no device row is selected.
    const auto items = NewLayoutMenu::Items(names, selected ? lvDevices->indexOfTopLevelItem(selected) : -1);
    // Seeds are numbered from 1, so seed i is MenuLayouts_New_L_Seed[i] and the number passed to
    // MenuLayouts_New_L_Seed_Click. For devices A and B, seed 2 is B, and the toolbar entry "N2"
    // runs the same click.
    for (int i = 1; i <= items.size(); ++i) {
        QAction* action = MenuLayouts_New_L->addAction(MenuText(items[i - 1].caption));
        action->setObjectName(QStringLiteral("MenuLayouts_New_L_Seed_%1").arg(i));
        // Only the checked item is made checkable, so the other items show no check box.
        action->setCheckable(items[i - 1].checked);
        action->setChecked(items[i - 1].checked);
        connect(action, &QAction::triggered, this, [this, i] { MenuLayouts_New_L_Seed_Click(i); });
        MenuLayouts_New_L_Seed.append(action);
    }
    placeholder->setVisible(false);
}

// The toolbar buttons themselves stay enabled. Buttons 1, 2, 3, 5 and 6 instead check the flags
// UpdateLayoutMenus stored in m_LayoutMenus. For example, a click on 3 while Del is false shows
// F_Main_AllowedDelCurrentLayout and deletes nothing.
void frmMainNew::Toolbar_ButtonClick(int index) {
    // The buttons that run a menu item's command when that item is enabled.
    using Item = bool MainMenuEnabling::LayoutMenus::*;
    using Text = const std::string& (clsLanguage::*)() const;
    static const struct {
        int index;
        Item item;
        void (frmMainNew::*command)();
        Text refusal;
    } kGuarded[] = {
        {1, &MainMenuEnabling::LayoutMenus::New, &frmMainNew::MenuLayouts_New_Click, &clsLanguage::F_Main_AllowedNewLayout},
        {2, &MainMenuEnabling::LayoutMenus::Edit, &frmMainNew::MenuLayouts_Edit_Click,
         &clsLanguage::F_Main_AllowedEditCurrentLayout},
        {3, &MainMenuEnabling::LayoutMenus::Del, &frmMainNew::MenuLayouts_Del_Click,
         &clsLanguage::F_Main_AllowedDelCurrentLayout},
        {5, &MainMenuEnabling::LayoutMenus::Work, &frmMainNew::MenuLayouts_Work_Click,
         &clsLanguage::F_Main_AllowedWorkCurrentLayout},
        {6, &MainMenuEnabling::LayoutMenus::Stop, &frmMainNew::MenuLayouts_Stop_Click,
         &clsLanguage::F_Main_AllowedStopCurrentLayout}};
    for (const auto& b : kGuarded) {
        if (b.index != index) continue;
        // m_LayoutMenus is only as current as the last UpdateLayoutMenus call.
        if (m_LayoutMenus.*b.item)
            (this->*b.command)();
        else
            mdlMain::ShowInfo((gLanguage().*b.refusal)());
        // A matched guarded button ends the call here, so the unguarded indexes below are reached
        // only for other buttons.
        return;
    }
    // Indexes other than 8 and 11 that are not in the table do nothing.
    if (index == 8) MenumCFG_Search_Click();
    if (index == 11) close();  // the closing checks still hold
}

void frmMainNew::Toolbar_ButtonDropDown(int index) {
    QToolButton* button = index >= 1 && index <= 11 ? m_ToolButtons[index] : nullptr;
    if (!button || !button->menu()) return;
    QMenu* entries = button->menu();
    // Button 1's entries are rebuilt on each opening from seeds 1 to n. They take each seed's
    // caption, already with "&" doubled by MenuText, and its checked state.
    if (index == 1) {
        // Deleting an action also removes it from the menu, so entries from an earlier opening do
        // not pile up.
        for (QAction* old : entries->actions()) delete old;
        for (int i = 1; i < MenuLayouts_New_L_Seed.size(); ++i) {
            const QAction* seed = MenuLayouts_New_L_Seed[i];
            QAction* entry = entries->addAction(NewLayoutMenu::DropDownText({seed->text(), seed->isChecked()}));
            const QString key = QStringLiteral("N%1").arg(i);
            entry->setObjectName(key);
            connect(entry, &QAction::triggered, this, [this, key] { Toolbar_ButtonMenuClick(1, key); });
        }
        return;
    }
    // Each entry takes the enabled state of the menu item it runs.
    using M = MainMenuEnabling::LayoutMenus;
    // For buttons 3, 5 and 6, entry positions 0, 1 and 2 take the flag for the current layout, the
    // selected device and all layouts, in that order.
    static const struct {
        int index;
        bool M::*items[3];
    } kEntries[] = {{3, {&M::Del, &M::DDelAll, &M::DelAll}},
                    {5, {&M::Work, &M::DWorkAll, &M::WorkAll}},
                    {6, {&M::Stop, &M::DStopAll, &M::StopAll}}};
    const QList<QAction*> shown = entries->actions();
    for (const auto& e : kEntries)
        if (e.index == index)
            for (int i = 0; i < 3 && i < shown.size(); ++i) shown[i]->setEnabled(m_LayoutMenus.*e.items[i]);
}

// For button 1, the key "N3" gives mid(1) = "3", which runs MenuLayouts_New_L_Seed_Click(3).
void frmMainNew::Toolbar_ButtonMenuClick(int index, const QString& key) {
    if (index == 1) {
        MenuLayouts_New_L_Seed_Click(key.mid(1).toInt());
        return;
    }
    // Chosen entries run without the toolbar click's enabled check.
    static const std::pair<const char*, void (frmMainNew::*)()> kCommands[] = {
        {"D1", &frmMainNew::MenuLayouts_Del_Click},     {"D2", &frmMainNew::MenuLayouts_DDelAllPicHaveSave_Click},
        {"D3", &frmMainNew::MenuLayouts_DelAllPicHaveSave_Click},
        {"W1", &frmMainNew::MenuLayouts_Work_Click},    {"W2", &frmMainNew::MenuLayouts_DWorkAll_Click},
        {"W3", &frmMainNew::MenuLayouts_WorkAll_Click}, {"S1", &frmMainNew::MenuLayouts_Stop_Click},
        {"S2", &frmMainNew::MenuLayouts_DStopAll_Click}, {"S3", &frmMainNew::MenuLayouts_StopAll_Click}};
    // A key that matches no name runs nothing.
    for (const auto& [name, command] : kCommands)
        if (key == QLatin1String(name)) (this->*command)();
}
