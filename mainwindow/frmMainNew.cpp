#include "mainwindow/frmMainNew.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/mdlGdip.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsPrinters.h"
#include "model/clsSave.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace {
constexpr int kTimerSaveMs = 1000;
constexpr int kTimerMenuMs = 100;
constexpr int kDeviceColumns = 19;
constexpr int kLayoutColumns = 11;
}  // namespace

frmMainNew::frmMainNew(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMainNew");
    CreateControls();
}

frmMainNew::~frmMainNew() {
    TimerSave->stop();
    TimerMenu->stop();
    // The queue goes first: its running worker must not report into released collections.
    m_Save.reset();
    if (gPrivateCfg == m_PrivateCfg.get()) gPrivateCfg = nullptr;
    if (gMainForm == this) gMainForm = nullptr;
}

void frmMainNew::CreateControls() {
    lvDevices = new QTreeWidget;
    lvDevices->setObjectName("lvDevices");
    lvLayouts = new QTreeWidget;
    lvLayouts->setObjectName("lvLayouts");
    for (auto [list, columns] : {std::pair{lvDevices, kDeviceColumns}, std::pair{lvLayouts, kLayoutColumns}}) {
        list->setColumnCount(columns);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setAllColumnsShowFocus(true);
        list->installEventFilter(this);
    }
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(lvDevices);
    split->addWidget(lvLayouts);
    setCentralWidget(split);
    resize(1024, 700);

    TimerSave = new QTimer(this);
    TimerSave->setObjectName("TimerSave");
    TimerSave->setInterval(kTimerSaveMs);
    TimerMenu = new QTimer(this);
    TimerMenu->setObjectName("TimerMenu");
    TimerMenu->setInterval(kTimerMenuMs);

    MenuLayouts_New = new QAction(this);
    MenuLayouts_New->setObjectName("MenuLayouts_New");
    MenuLayouts_Edit = new QAction(this);
    MenuLayouts_Edit->setObjectName("MenuLayouts_Edit");
    addAction(MenuLayouts_New);
    addAction(MenuLayouts_Edit);

    connect(TimerSave, &QTimer::timeout, this, &frmMainNew::TimerSave_Timer);
    connect(TimerMenu, &QTimer::timeout, this, &frmMainNew::TimerMenu_Timer);
    connect(MenuLayouts_New, &QAction::triggered, this, &frmMainNew::MenuLayouts_New_Click);
    connect(MenuLayouts_Edit, &QAction::triggered, this, &frmMainNew::MenuLayouts_Edit_Click);
    connect(lvDevices, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvDevices_ItemClick(item); });
    connect(lvLayouts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvLayouts_ItemClick(item); });

    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));
    MenuLayouts_New->setText(QString::fromStdString(gLanguage().F_Main_M_LayoutNew()));
    MenuLayouts_Edit->setText(QString::fromStdString(gLanguage().F_Main_M_LayoutEdit()));
}

clsDeviceMainInPaths* frmMainNew::MainInPaths() {
    if (!m_MainInPaths) m_MainInPaths = std::make_unique<clsDeviceMainInPaths>();
    return m_MainInPaths.get();
}

bool frmMainNew::Form_Load() {
    m_FirstActivate = true;
    m_PrivateCfg = std::make_unique<clsPrivateCfg>();
    gPrivateCfg = m_PrivateCfg.get();
    m_Devices = std::make_unique<clsDevices>();
    m_Layouts = std::make_unique<clsLayouts>();
    if (!m_Devices->Config()) {
        mdlMain::ShowErr(m_Devices->ErrInfo());
        Form_Unload();
        return false;
    }
    if (!m_Layouts->Config()) {
        mdlMain::ShowErr(m_Layouts->ErrInfo());
        Form_Unload();
        return false;
    }
    FillDevicesList();
    FillLayoutsList();
    MainInPaths()->BiuldInPaths(*m_Devices);
    m_Printers = std::make_unique<clsPrinters>();
    m_Printers->LoadPrinters();
    m_Save = std::make_unique<clsSave>();
    m_Save->setPrinters(m_Printers.get());
    m_Save->setDevices(m_Devices.get());
    m_Save->SetPicSaveProgressHandler([this](int32_t layoutId, int32_t deviceId, const std::string& state) {
        m_Save_PicSaveProgress(layoutId, deviceId, state);
    });
    TimerSave->start();
    m_ShowUnit = mdlMain::gLenUnit;
    return true;
}

void frmMainNew::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Run from the event loop, like the other handlers, not inside the activation itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &frmMainNew::Form_Activate, Qt::QueuedConnection);
}

void frmMainNew::Form_Activate() {
    if (m_Unloaded || !m_Layouts) return;
    // Cleared first, so the activations the start-up's own dialogs cause do not start it again.
    if (m_FirstActivate) m_FirstActivate = false;
    lvLayouts->viewport()->update();
    if (QTreeWidgetItem* row = SelectedRow(lvLayouts)) lvLayouts_ItemClick(row);
}

bool frmMainNew::eventFilter(QObject* watched, QEvent* event) {
    // Key preview: the window sees the lists' key presses before they do.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers())) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMainNew::keyPressEvent(QKeyEvent* event) {
    if (!Form_KeyDown(event->key(), event->modifiers())) QMainWindow::keyPressEvent(event);
}

bool frmMainNew::Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift) {
    if (keyCode != Qt::Key_N || (shift & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    MenuLayouts_New_Click();
    return true;
}

void frmMainNew::closeEvent(QCloseEvent* event) {
    if (!m_Unloaded && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_Unloaded) Form_Unload();
}

bool frmMainNew::Form_QueryUnload() {
    if (m_Save && !m_Save->IsEmpty()) {
        mdlMain::ShowInfo(gLanguage().F_Main_AllowedExit());
        return false;
    }
    return true;
}

void frmMainNew::Form_Unload() {
    TimerSave->stop();
    TimerMenu->stop();
    m_Devices.reset();
    m_Layouts.reset();
    m_CurLayout.reset();
    m_Save.reset();
    m_MainInPaths.reset();
    m_Printers.reset();
    if (gPrivateCfg == m_PrivateCfg.get()) gPrivateCfg = nullptr;
    m_PrivateCfg.reset();  // writes what is pending
    m_LayoutImage = QImage();
    m_UnstoredStates.clear();
    mdlGdip::StopGdiPlus();
    mdlMain::CloseConnection();
    if (gMainForm == this) gMainForm = nullptr;
    m_Unloaded = true;
    emit Unloaded();
}

void frmMainNew::TimerSave_Timer() {
    RetryUnstoredStates();
    if (m_Save) m_Save->DoWork();
    EnableTimerMenu();
}

void frmMainNew::EnableTimerMenu() {
    // Enabling a running timer keeps its countdown.
    if (!TimerMenu->isActive()) TimerMenu->start();
}

void frmMainNew::TimerMenu_Timer() {
    TimerMenu->stop();
    const QString t = m_Tag;
    // The tag is cleared before the road opens the modal workbench, so no later tick repeats it.
    m_Tag = QStringLiteral("0");
    if (t == QLatin1String("1")) NewLayoutForSelectedDevice();
    else if (t == QLatin1String("2")) BeginOldTypeseting();
}

void frmMainNew::MenuLayouts_New_Click() {
    m_Tag = QStringLiteral("1");
    EnableTimerMenu();
}

void frmMainNew::MenuLayouts_Edit_Click() { m_Tag = QStringLiteral("2"); }

void frmMainNew::MenuLayouts_New_L_Seed_Click(int index) {
    if (index < 1 || index > lvDevices->topLevelItemCount()) return;
    QTreeWidgetItem* row = lvDevices->topLevelItem(index - 1);
    if (SelectedRow(lvDevices) != row) lvDevices->setCurrentItem(row);
    lvDevices_ItemClick(row);
    MenuLayouts_New_Click();
}
