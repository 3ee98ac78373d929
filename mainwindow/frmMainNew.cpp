#include "mainwindow/frmMainNew.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

#include "core/clsLanguage.h"
#include "core/mdlGdip.h"
#include "core/mdlMain.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/DeviceActivation.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/MainArrangement.h"
#include "mainwindow/MainListTexts.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsPrinters.h"
#include "model/clsSave.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/clsPrivateCfg.h"

namespace {
constexpr int kTimerSaveMs = 1000;
constexpr int kTimerMenuMs = 100;
// The window's client area and the lists' column widths as designed, in twips.
constexpr int kDesignClientWidth = 13590;
constexpr int kDesignClientHeight = 9180;
constexpr int kDeviceColumnTwips[MainListTexts::kDeviceColumns] = {
    600, 1200, 700, 600, 600, 600, 600, 600, 600, 1000, 500, 500, 500, 600, 700, 6000, 6000, 6000, 5000};
constexpr int kLayoutColumnTwips[MainListTexts::kLayoutColumns] = {1650, 1600, 800, 2000, 1500, 600,
                                                                   7000, 800,  800, 600,  600};
}  // namespace

frmMainNew::frmMainNew(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMainNew");
    CreateControls();
}

frmMainNew::~frmMainNew() {
    // The lists outlive this part of the window while they are taken down.
    lvDevices->disconnect(this);
    lvLayouts->disconnect(this);
    TimerSave->stop();
    TimerMenu->stop();
    // The queue goes first: its running worker must not report into released collections.
    m_Save.reset();
    if (gPrivateCfg == m_PrivateCfg.get()) gPrivateCfg = nullptr;
    if (gMainForm == this) gMainForm = nullptr;
    if (gDeviceHost == this) gDeviceHost = nullptr;
}

void frmMainNew::CreateControls() {
    m_Client = new QWidget;
    m_Client->setObjectName("frmMainNewClient");
    setCentralWidget(m_Client);
    FrameDevices = new QGroupBox(m_Client);
    FrameDevices->setObjectName("FrameDevices");
    lvDevices = new QTreeWidget(FrameDevices);
    lvDevices->setObjectName("lvDevices");
    picLayoutPicBack = new QFrame(m_Client);
    picLayoutPicBack->setObjectName("picLayoutPicBack");
    picLayoutPicBack->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picLayoutPic = new LayoutPreviewBox(picLayoutPicBack);
    picLayoutPic->setObjectName("picLayoutPic");
    FrameLayouts = new QGroupBox(m_Client);
    FrameLayouts->setObjectName("FrameLayouts");
    lvLayouts = new QTreeWidget(FrameLayouts);
    lvLayouts->setObjectName("lvLayouts");
    for (QTreeWidget* list : {lvDevices, lvLayouts}) {
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setAllColumnsShowFocus(true);
        list->setUniformRowHeights(true);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->installEventFilter(this);
    }
    lvDevices->setColumnCount(MainListTexts::kDeviceColumns);
    lvLayouts->setColumnCount(MainListTexts::kLayoutColumns);
    lvLayouts->setIconSize(QSize(16, 16));
    for (int i = 0; i < MainListTexts::kDeviceColumns; ++i)
        lvDevices->setColumnWidth(i, MainArrangement::Twips(kDeviceColumnTwips[i]));
    for (int i = 0; i < MainListTexts::kLayoutColumns; ++i)
        lvLayouts->setColumnWidth(i, MainArrangement::Twips(kLayoutColumnTwips[i]));
    m_Client->installEventFilter(this);

    TimerSave = new QTimer(this);
    TimerSave->setObjectName("TimerSave");
    TimerSave->setInterval(kTimerSaveMs);
    TimerMenu = new QTimer(this);
    TimerMenu->setObjectName("TimerMenu");
    TimerMenu->setInterval(kTimerMenuMs);

    CreateMenus();
    CreateToolbar();

    connect(TimerSave, &QTimer::timeout, this, &frmMainNew::TimerSave_Timer);
    connect(TimerMenu, &QTimer::timeout, this, &frmMainNew::TimerMenu_Timer);
    // The selected row is followed however it moved: a click, the arrow, Home, End and page
    // keys, a row removed. A mouse press makes its row current before it selects it: a current
    // row not (yet) selected is left to the selection change.
    connect(lvDevices, &QTreeWidget::itemSelectionChanged, this, &frmMainNew::FollowDeviceRow);
    connect(lvDevices, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && current->isSelected()) FollowDeviceRow();
    });
    connect(lvLayouts, &QTreeWidget::itemSelectionChanged, this, &frmMainNew::FollowLayoutRow);
    connect(lvLayouts, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && current->isSelected()) FollowLayoutRow();
    });
    // A click on the row already followed runs the click's steps again.
    connect(lvDevices, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (std::exchange(m_FollowedDeviceClick, 0) != RowId(item)) lvDevices_ItemClick(item);
    });
    connect(lvLayouts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (std::exchange(m_FollowedLayoutClick, 0) != RowId(item)) lvLayouts_ItemClick(item);
    });
    connect(lvLayouts, &QWidget::customContextMenuRequested, this, &frmMainNew::lvLayouts_MouseDown);
    connect(lvDevices, &QWidget::customContextMenuRequested, this, &frmMainNew::lvDevices_MouseDown);
    connect(lvDevices, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { lvDevices_DblClick(item); });
    connect(lvLayouts, &QTreeWidget::itemDoubleClicked, this, &frmMainNew::lvLayouts_DblClick);

    setMinimumSize(MainArrangement::MinimumSize());
    resize(MainArrangement::Twips(kDesignClientWidth), MainArrangement::Twips(kDesignClientHeight) + menuBar()->sizeHint().height());
}

clsDeviceMainInPaths* frmMainNew::MainInPaths() {
    if (!m_MainInPaths) m_MainInPaths = std::make_unique<clsDeviceMainInPaths>();
    return m_MainInPaths.get();
}

bool frmMainNew::Form_Load() {
    m_FirstActivate = true;
    gDeviceHost = this;
    m_PrivateCfg = std::make_unique<clsPrivateCfg>();
    gPrivateCfg = m_PrivateCfg.get();
    m_Devices = std::make_unique<clsDevices>();
    m_Layouts = std::make_unique<clsLayouts>();
    m_ActivationDeviceArray = clsActivationDeviceArray();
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
    m_Outcomes = std::make_unique<OutcomeStore>(*m_Layouts);
    ApplyRecordedCopyCounts();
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
    m_Save->SetPicOutputHandler([this](int32_t layoutId, int32_t, const std::string& identity) {
        m_Save_PicOutput(layoutId, identity);
    });
    m_Save->SetPicNoticeHandler([this](int32_t layoutId, int32_t, const std::string& text) {
        m_Save_PicNotice(layoutId, text);
    });
    m_Save->SetStartCheck([this](int32_t layoutId) { return JobMayStart(layoutId); });
    TimerSave->start();
    m_ShowUnit = mdlMain::gLenUnit;
    m_ShowAreaFormat = mdlMain::gAreaFormat;
    RefreshAfterActivation();  // the selected layout row followed, as a click on it
    ApplyLanguage();
    return true;
}

void frmMainNew::ApplyRecordedCopyCounts() {
    const auto connection = mdlMain::GetConnection();
    if (!connection) return;  // the layouts were just read through it
    const CopyCountApplying::Outcome outcome = CopyCountApplying::ApplyRecorded(*m_PrivateCfg, *connection);
    if (const std::string failed = CopyCountApplying::DbErrText(connection->File(), outcome); !failed.empty())
        mdlMain::ShowErr(failed);
    if (!outcome.Damaged.empty()) mdlMain::ShowErr(CopyCountApplying::DamagedText(outcome));
    const std::string text = CopyCountApplying::StartText(outcome);
    if (text.empty()) return;
    if (outcome.Pending.empty()) {
        mdlMain::ShowInfo(text);
        return;
    }
    // No, the default, keeps them waiting.
    if (mdlMain::AskYesNo(text) != 1) return;
    std::string why;
    if (!CopyCountApplying::Forget(*connection, outcome, why))
        mdlMain::ShowErr(CopyCountApplying::DbErrText(connection->File(), why, outcome.Pending));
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
    if (m_FirstActivate) {
        m_FirstActivate = false;
        StartupDeviceActivation(this);
        if (m_Unloaded) return;
    }
    RefreshAfterActivation();
}

void frmMainNew::RefreshAfterActivation() {
    lvLayouts->viewport()->update();
    if (QTreeWidgetItem* row = SelectedRow(lvLayouts))
        lvLayouts_ItemClick(row);
    else
        UpdateMenus();
}

bool frmMainNew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Client) {
        if (event->type() == QEvent::Resize) Form_Resize();
        return QMainWindow::eventFilter(watched, event);
    }
    // Key preview: the window sees the lists' key presses before they do.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers())) return true;
        // Return on a failed layout's row opens its text, as a double-click on its state does.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == lvLayouts && enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            ShowLayoutFailure(SelectedRow(lvLayouts)))
            return true;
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
    // Results that wait for a database another program holds would be lost with the program.
    if (m_Outcomes) {
        m_Outcomes->Retry();
        if (m_Outcomes->Held()) {
            mdlMain::ShowInfo(gLanguage().F_Main_ResultsWaitExit());
            return false;
        }
        // A database that refuses them for another reason may never take them: the operator
        // chooses (No, the default, keeps the program open and them waiting).
        if (m_Outcomes->Count() > 0 &&
            mdlMain::AskYesNo(gLanguage().F_Main_ResultsUnstoredExit0(m_Outcomes->Why())) != 1)
            return false;
    }
    return true;
}

void frmMainNew::Form_Unload() {
    TimerSave->stop();
    TimerMenu->stop();
    m_Devices.reset();
    m_Outcomes.reset();
    m_Layouts.reset();
    m_CurLayout.reset();
    m_Save.reset();
    m_MainInPaths.reset();
    m_Printers.reset();
    if (gPrivateCfg == m_PrivateCfg.get()) gPrivateCfg = nullptr;
    m_PrivateCfg.reset();  // writes what is pending
    m_LayoutImage = QImage();
    mdlGdip::StopGdiPlus();
    mdlMain::CloseConnection();
    if (gMainForm == this) gMainForm = nullptr;
    if (gDeviceHost == this) gDeviceHost = nullptr;
    m_ActivationDeviceArray = clsActivationDeviceArray();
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
    // Selecting the row makes the window follow it; a row selected already is clicked again.
    if (SelectedRow(lvDevices) != row)
        lvDevices->setCurrentItem(row);
    else
        lvDevices_ItemClick(row);
    MenuLayouts_New_Click();
}
