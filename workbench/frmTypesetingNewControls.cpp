// The workbench's controls: making them, their texts, and their arrangement on the window's
// grid of 1024 x 768 units.
#include "workbench/frmTypesetingNew.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

#include "core/clsLanguage.h"
#include "core/mdlMainKeys.h"
#include "model/clsDevices.h"
#include "platform/QtText.h"
#include "workbench/MainForm.h"
#include "workbench/WorkbenchGeometry.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPicList.h"

namespace {

// The command buttons of the first toolbar, in order; 0 stands for a separator.
struct Command {
    // A null Key marks a separator; every other entry becomes a button of Toolbar[0].
    const char* Key;
    // True gives the button a menu whose arrow opens it, while its main part still clicks.
    bool DropDown;
    // A standard style icon. Separators carry SP_CustomBase, which CreateControls never reads.
    QStyle::StandardPixmap Icon;
};
// The order here is the order of the buttons from left to right, with three separators between
// four groups.
constexpr Command kCommands[] = {
    {"New", true, QStyle::SP_FileIcon},
    {"Empty", false, QStyle::SP_TrashIcon},
    {"Save", true, QStyle::SP_DialogSaveButton},
    {nullptr, false, QStyle::SP_CustomBase},
    {"Dir", true, QStyle::SP_DirOpenIcon},
    {"Search", false, QStyle::SP_FileDialogContentsView},
    {"List", false, QStyle::SP_FileDialogListView},
    {nullptr, false, QStyle::SP_CustomBase},
    {"PicRotange", false, QStyle::SP_BrowserReload},
    {"PicDel", false, QStyle::SP_DialogDiscardButton},
    {"PicNotes", true, QStyle::SP_FileDialogInfoView},
    {nullptr, false, QStyle::SP_CustomBase},
    {"Exit", false, QStyle::SP_DialogCloseButton},
};

// Fixed drop-down entries by button key: entry key and its language text.
struct Entry {
    // Becomes the entry action's object name.
    const char* Key;
    // A getter of clsLanguage, called each time SetToolbarTexts runs, so the entries take the
    // current language's texts.
    const std::string& (clsLanguage::*Caption)() const;
};

QAction* NamedAction(QObject* parent, const char* name) {
    // The parent owns the action and deletes it with itself. This includes a menu that is cleared.
    auto* action = new QAction(parent);
    action->setObjectName(name);
    return action;
}

}  // namespace

void frmTypesetingNew::CreateControls() {
    // Two bars of three toolbars each. Toolbar[0..2] sit in CoolBar[0] and Toolbar[3..5] in
    // CoolBar[1].
    for (int bar = 0; bar < 2; ++bar) {
        auto* coolBar = new QWidget(this);
        coolBar->setObjectName(bar == 0 ? "CoolBar0" : "CoolBar1");
        auto* bands = new QHBoxLayout(coolBar);
        bands->setContentsMargins(2, 1, 2, 1);
        bands->setSpacing(6);
        for (int band = 0; band < 3; ++band) {
            // i = bar * 3 + band; for example, bar 1, band 2 is Toolbar[5].
            const int i = bar * 3 + band;
            auto* toolbar = new QToolBar(coolBar);
            toolbar->setObjectName(QStringLiteral("Toolbar%1").arg(i));
            toolbar->setMovable(false);
            toolbar->setFloatable(false);
            toolbar->setIconSize(QSize(24, 24));
            bands->addWidget(toolbar);
            Toolbar[static_cast<std::size_t>(i)] = toolbar;
        }
        // The stretch after the bands keeps the toolbars at the left when the bar is wider than
        // they need.
        bands->addStretch(1);
        CoolBar[static_cast<std::size_t>(bar)] = coolBar;
    }

    // All commands go into Toolbar[0]; the input controls go into the other five toolbars.
    for (const Command& c : kCommands) {
        if (!c.Key) {
            Toolbar[0]->addSeparator();
            continue;
        }
        QToolButton* button = AddCommand(c.Key, c.DropDown);
        // The icon is set on the action AddCommand made, and the button shows its default action's
        // icon.
        button->defaultAction()->setIcon(style()->standardIcon(c.Icon));
    }

    // The input controls ride in the other bands.
    txtOutPathCaption = new QLabel(Toolbar[1]);
    txtOutPathCaption->setObjectName("txtOutPathCaption");
    txtOutPath = new QLineEdit(Toolbar[1]);
    txtOutPath->setObjectName("txtOutPath");
    txtOutPath->setFixedWidth(230);
    cmdPath = new QPushButton(QStringLiteral("..."), Toolbar[1]);
    cmdPath->setObjectName("cmdPath");
    cmdPath->setFixedWidth(28);
    // The workbench has no default button: Return in its boxes and lists must not choose a folder.
    cmdPath->setAutoDefault(false);
    Toolbar[1]->addWidget(txtOutPathCaption);
    Toolbar[1]->addWidget(txtOutPath);
    Toolbar[1]->addWidget(cmdPath);

    // Toolbar[2] holds the two combo boxes, which are filled elsewhere with the sizing choice and
    // the insert choice.
    cboTypesettingFlag = new QComboBox(Toolbar[2]);
    cboTypesettingFlag->setObjectName("cboTypesettingFlag");
    cboTypesettingFlag->setMinimumWidth(130);
    cboInsertFlag = new QComboBox(Toolbar[2]);
    cboInsertFlag->setObjectName("cboInsertFlag");
    cboInsertFlag->setMinimumWidth(100);
    Toolbar[2]->addWidget(cboTypesettingFlag);
    Toolbar[2]->addWidget(cboInsertFlag);

    // Two check boxes, index 0 for width and index 1 for height, as SetCaptions labels them.
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(Toolbar[3]);
        box->setObjectName(i == 0 ? "chkAutoCut0" : "chkAutoCut1");
        Toolbar[3]->addWidget(box);
        chkAutoCut[static_cast<std::size_t>(i)] = box;
    }

    txtLayoutNameCaption = new QLabel(Toolbar[4]);
    txtLayoutNameCaption->setObjectName("txtLayoutNameCaption");
    txtLayoutName = new QLineEdit(Toolbar[4]);
    txtLayoutName->setObjectName("txtLayoutName");
    txtLayoutName->setFixedWidth(200);
    Toolbar[4]->addWidget(txtLayoutNameCaption);
    Toolbar[4]->addWidget(txtLayoutName);

    txtCopyNumCaption = new QLabel(Toolbar[5]);
    txtCopyNumCaption->setObjectName("txtCopyNumCaption");
    txtCopyNum = new QLineEdit(QStringLiteral("1"), Toolbar[5]);
    txtCopyNum->setObjectName("txtCopyNum");
    txtCopyNum->setFixedWidth(56);
    Toolbar[5]->addWidget(txtCopyNumCaption);
    Toolbar[5]->addWidget(txtCopyNum);

    PicList_ = new ucPicList(this);
    PicList_->setObjectName("PicList");
    PicList_->setFocusPolicy(Qt::ClickFocus);  // for Return, which places as a double click
    lblLsJl = new QLabel(this);
    lblLsJl->setObjectName("lblLsJl");
    lblLsJl->setAlignment(Qt::AlignCenter);
    lblLsJl->setFrameShape(QFrame::Panel);
    // A single-column, flat list with one selectable row at a time. Each row is a folder of the
    // history.
    lvLsJl = new QTreeWidget(this);
    lvLsJl->setObjectName("lvLsJl");
    lvLsJl->setColumnCount(1);
    lvLsJl->setHeaderHidden(true);
    lvLsJl->setRootIsDecorated(false);
    lvLsJl->setSelectionMode(QAbstractItemView::SingleSelection);

    // The grey area behind the sheet. The sheet control sits inside picPaperBack, which is a child
    // of picBack, so both move with it.
    picBack = new QWidget(this);
    picBack->setObjectName("picBack");
    picBack->setAutoFillBackground(true);
    QPalette back = picBack->palette();
    back.setColor(QPalette::Window, QColor(128, 128, 128));
    picBack->setPalette(back);
    picPaperBack = new QWidget(picBack);
    picPaperBack->setObjectName("picPaperBack");
    PbPaper_ = new ucPbPaper(picPaperBack);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i + 1));
        // Stretch factors 2, 2 and 3 give the third panel the largest share of the bar's width.
        StatusBar->addWidget(panel, i == 2 ? 3 : 2);
        StatusPanels[static_cast<std::size_t>(i)] = panel;
    }

    Menu = new QMenu(this);
    Menu->setObjectName("Menu");
    Menu_Rotation = NamedAction(Menu, "Menu_Rotation");
    Menu_Del = NamedAction(Menu, "Menu_Del");
    Menu_Info = NamedAction(Menu, "Menu_Info");
    Menu_Show = NamedAction(Menu, "Menu_Show");
    Menu_NewLayout = NamedAction(Menu, "Menu_NewLayout");
    Menu_ClearLayout = NamedAction(Menu, "Menu_ClearLayout");
    Menu_SaveAll = NamedAction(Menu, "Menu_SaveAll");
    // Picture commands come first, then a separator, then the layout commands that carry the Ctrl
    // shortcuts.
    Menu->addActions({Menu_Rotation, Menu_Del, Menu_Info, Menu_Show});
    Menu->addSeparator();
    Menu->addActions({Menu_NewLayout, Menu_ClearLayout, Menu_SaveAll});
    menuDel = new QMenu(this);
    menuDel->setObjectName("menuDel");
    menuDel_Del = NamedAction(menuDel, "menuDel_Del");
    menuDel_DelAll = NamedAction(menuDel, "menuDel_DelAll");
    menuDel->addAction(menuDel_Del);
    menuDel->addSeparator();
    menuDel->addAction(menuDel_DelAll);
    ConnectHistory();

    // on() wraps each handler in Guarded, so an overflow in any of the connections below ends with
    // the size message.
    const auto on = [this](auto sender, auto signal, void (frmTypesetingNew::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Menu_Rotation, &QAction::triggered, &frmTypesetingNew::Menu_Rotation_Click);
    on(Menu_Del, &QAction::triggered, &frmTypesetingNew::Menu_Del_Click);
    on(Menu_Info, &QAction::triggered, &frmTypesetingNew::Menu_Info_Click);
    on(Menu_Show, &QAction::triggered, &frmTypesetingNew::Menu_Show_Click);
    on(Menu_NewLayout, &QAction::triggered, &frmTypesetingNew::Menu_NewLayout_Click);
    on(Menu_ClearLayout, &QAction::triggered, &frmTypesetingNew::Menu_ClearLayout_Click);
    on(Menu_SaveAll, &QAction::triggered, &frmTypesetingNew::Menu_SaveAll_Click);
    // currentIndexChanged also fires when the index changes by code, for example while the list is
    // filled, so cboInsertFlag_Click runs then too.
    on(cboInsertFlag, &QComboBox::currentIndexChanged, &frmTypesetingNew::cboInsertFlag_Click);
    // Both boxes share one handler, and toggled also fires on setChecked from code.
    for (QCheckBox* box : chkAutoCut) on(box, &QCheckBox::toggled, &frmTypesetingNew::chkAutoCut_Click);
    on(PicList_, &ucPicList::DbClick, &frmTypesetingNew::PicList_DbClick);
    on(cmdPath, &QPushButton::clicked, &frmTypesetingNew::cmdPath_Click);
    // Only the copies box gets the filter here. Its focus events are handled at the top of
    // eventFilter.
    txtCopyNum->installEventFilter(this);
}

QToolButton* frmTypesetingNew::AddCommand(const char* key, bool dropDown) {
    const QString k = QString::fromLatin1(key);
    // The button triggers this action, so firing the action from code runs the same guarded click.
    QAction* action = NamedAction(this, key);
    auto* button = new QToolButton(Toolbar[0]);
    button->setObjectName(QStringLiteral("Button_") + k);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    Toolbar[0]->addWidget(button);
    connect(action, &QAction::triggered, this, [this, k] { Guarded([this, k] { Toolbar_ButtonClick(k); }); });
    if (dropDown) {
        auto* menu = new QMenu(button);
        menu->setObjectName(k + QStringLiteral("_Menu"));
        button->setMenu(menu);
        // The main part of the button triggers the action and the arrow opens the menu. Just
        // before the menu shows, aboutToShow lets Toolbar_ButtonDropDown mark or enable its
        // entries, outside Guarded.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        connect(menu, &QMenu::aboutToShow, this, [this, k] { Toolbar_ButtonDropDown(k); });
        // Only drop-down buttons have a menu here. Toolbar_ButtonDropDown and SetToolbarTexts look
        // menus up with at(), which throws for a missing key.
        m_ButtonMenus[k] = menu;
    }
    // Every command button is kept by key, and SetToolbarTexts finds each through at().
    m_Buttons[k] = button;
    return button;
}

// ---- Texts ----

void frmTypesetingNew::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.S_ProductName()));
    chkAutoCut[0]->setText(Q(t.F_Typeseting_AutoWCut()));
    chkAutoCut[1]->setText(Q(t.F_Typeseting_AutoHCut()));
    txtLayoutNameCaption->setText(Q(t.F_Typeseting_Layout()));
    txtCopyNumCaption->setText(Q(t.F_Typeseting_CopyNum()));
    txtOutPathCaption->setText(Q(t.F_Typeseting_OutPath()));
    lblLsJl->setText(Q(t.F_Typeseting_Lsjl()));
    // The menu and toolbar texts are set last, after the captions of the input controls.
    SetMenuTexts();
    SetToolbarTexts();
}

void frmTypesetingNew::SetMenuTexts() {
    const clsLanguage& t = gLanguage();
    Menu_Rotation->setText(Q(t.F_Typeseting_M_Rotation()));
    Menu_Del->setText(Q(t.F_Typeseting_M_Del()));
    Menu_Info->setText(Q(t.F_Typeseting_M_Info()));
    Menu_Show->setText(Q(t.F_Typeseting_M_Show()));
    // The shortcuts are shown only: the window's key handling carries them out.
    Menu_NewLayout->setText(Q(t.F_Typeseting_M_NewLayout()) + QStringLiteral("\tCtrl+N"));
    Menu_ClearLayout->setText(Q(t.F_Typeseting_M_ClearLayout()) + QStringLiteral("\tCtrl+C"));
    Menu_SaveAll->setText(Q(t.F_Typeseting_M_SaveAll()) + QStringLiteral("\tCtrl+S"));
    menuDel_Del->setText(Q(t.F_Typeseting_M_DelPathRecord()));
    menuDel_DelAll->setText(Q(t.F_Typeseting_M_DelAllPathRecord()));
}

void frmTypesetingNew::SetToolbarTexts() {
    const clsLanguage& t = gLanguage();
    // Each command's text also serves as its tooltip. The pairs hold the language strings by
    // reference for the length of this call.
    const std::pair<const char*, const std::string&> tips[] = {
        {"New", t.F_Typeseting_M_NewLayout()},
        {"Empty", t.F_Typeseting_M_ClearLayout()},
        {"Save", t.F_Typeseting_M_SaveAll()},
        {"Dir", t.F_Typeseting_T_SearchPath()},
        {"Search", t.F_Typeseting_T_UnTypesetingSearch()},
        {"List", t.F_Typeseting_T_ShowLayout()},
        {"PicRotange", t.F_Typeseting_M_Rotation()},
        {"PicDel", t.F_Typeseting_M_Del()},
        {"PicNotes", t.F_Typeseting_M_Info()},
        {"Exit", t.G_Retrun()},
    };
    for (const auto& [key, tip] : tips) {
        QAction* action = m_Buttons.at(QString::fromLatin1(key))->defaultAction();
        action->setText(Q(tip));
        action->setToolTip(Q(tip));
    }

    // "New": one entry per device, keyed "D" and its position from 1.
    QMenu* devices = m_ButtonMenus.at(QStringLiteral("New"));
    // The device entries are rebuilt on each call. clear() deletes the earlier actions, which this
    // menu owns.
    devices->clear();
    // Without a main window or its devices the New menu stays empty, and Toolbar_ButtonDropDown
    // then has nothing to mark.
    if (clsDevices* all = gMainForm ? gMainForm->Devices() : nullptr) {
        for (int16_t i = 0; i < all->DeviceNum(); ++i) {
            // The entries are named D1, D2 and so on, by position from 1. The two leading spaces
            // in the text leave room for the '>' mark.
            QAction* entry = NamedAction(devices, ("D" + std::to_string(i + 1)).c_str());
            entry->setText(QStringLiteral("  ") + Q(all->AllDevices().At(static_cast<std::size_t>(i))->Name));
            devices->addAction(entry);
            // i is captured by value, so the third device's entry always calls with entry 3, even
            // after the loop has moved on.
            connect(entry, &QAction::triggered, this, [this, i] {
                Guarded([this, i] { Toolbar_ButtonMenuClick(QStringLiteral("New"), i + 1); });
            });
        }
    }
    // The three fixed drop-downs. Each has two entries named after their key, and their captions
    // are read through the member pointers.
    const std::pair<const char*, std::array<Entry, 2>> fixed[] = {
        {"Save", {{{"S1", &clsLanguage::F_Typeseting_M_SaveAll}, {"S2", &clsLanguage::F_Typeseting_T_OnlySaveInfo}}}},
        {"Dir", {{{"P1", &clsLanguage::F_Typeseting_T_SearchPath}, {"P2", &clsLanguage::F_Typeseting_T_ListPath}}}},
        {"PicNotes", {{{"N1", &clsLanguage::F_Typeseting_M_Info}, {"N2", &clsLanguage::F_Typeseting_T_SetNotes}}}},
    };
    for (const auto& [key, entries] : fixed) {
        const QString k = QString::fromLatin1(key);
        QMenu* menu = m_ButtonMenus.at(k);
        // Cleared first, so setting the texts a second time does not add a second pair of entries.
        menu->clear();
        for (int i = 0; i < 2; ++i) {
            const Entry& e = entries[static_cast<std::size_t>(i)];
            QAction* entry = NamedAction(menu, e.Key);
            entry->setText(Q((t.*e.Caption)()));
            menu->addAction(entry);
            // The entry number is i + 1: S1, P1 and N1 pass 1, while S2, P2 and N2 pass 2.
            connect(entry, &QAction::triggered, this,
                    [this, k, i] { Guarded([this, k, i] { Toolbar_ButtonMenuClick(k, i + 1); }); });
        }
    }
}

// ---- Arrangement ----

void frmTypesetingNew::ArrangeControls() {
    // The bars and the status bar are laid out in pixels at their preferred heights. Everything
    // between them is computed on the 1024 x 768 grid from those heights converted to units.
    const QSize inner = size();
    const int coolBar0 = CoolBar[0]->sizeHint().height();
    const int coolBar1 = CoolBar[1]->sizeHint().height();
    const int status = StatusBar->sizeHint().height();
    CoolBar[0]->setGeometry(0, 0, inner.width(), coolBar0);
    CoolBar[1]->setGeometry(0, coolBar0, inner.width(), coolBar1);
    // The status bar is pinned to the bottom edge of the window across its full width.
    StatusBar->setGeometry(0, inner.height() - status, inner.width(), status);

    using namespace WorkbenchGeometry;
    const int h = inner.height();
    // The grid arrangement gets the heights of both bars, the status bar and the history caption,
    // each converted to grid units against the window's current height.
    const Arrangement a = WorkbenchGeometry::ArrangeControls(HeightToUnits(coolBar0, h), HeightToUnits(coolBar1, h),
                                          HeightToUnits(status, h), HeightToUnits(lblLsJl->sizeHint().height() + 6, h));
    PicList_->InitShow(static_cast<int32_t>(kPicListWidth), static_cast<int32_t>(std::lround(a.PicList.height())));
    // Its place in whole pixels, edge to edge with its neighbours and the status bar: the size
    // InitShow took from the grid may differ from it by rounding.
    PicList_->setGeometry(ToPixels(a.PicList, inner));
    // The caption and the history list take their grid places converted to pixels of the current
    // window size.
    lblLsJl->setGeometry(ToPixels(a.lblLsJl, inner));
    lvLsJl->setGeometry(ToPixels(a.lvLsJl, inner));
    // picBack is placed here, and its children are placed elsewhere.
    picBack->setGeometry(ToPixels(a.picBack, inner));
}
