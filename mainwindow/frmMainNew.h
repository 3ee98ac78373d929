#pragma once
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/DeviceHost.h"
#include "mainwindow/MainMenuEnabling.h"
#include "mainwindow/OutcomeStore.h"
#include "mainwindow/clsActivationDeviceArray.h"
#include "model/DeletedLayoutFiles.h"
#include "workbench/MainForm.h"

class LayoutPreviewBox;
class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsPrivateCfg;

// The main window: owns the devices, the layouts, the printer list and the job queue for the
// whole run, drives the job queue once a second, opens the workbench for a new or a stored
// layout, stores what the workbench hands back and records every job's progress in the
// layout's record, row and list line. Its unload ends the program.
class frmMainNew : public QMainWindow, public MainForm, public DeviceHost {
    Q_OBJECT

public:
    explicit frmMainNew(QWidget* parent = nullptr);
    ~frmMainNew() override;

    // ---- What the other windows use (MainForm, DeviceHost) ----
    clsLayouts* Layouts() override { return m_Layouts.get(); }
    clsDevices* Devices() override { return m_Devices.get(); }
    clsDeviceMainInPaths* MainInPaths() override;
    clsSave* ObjSave() override { return m_Save.get(); }
    std::shared_ptr<clsLayout> CurLayout() override { return m_CurLayout; }
    clsPrinters* Printers() override { return m_Printers.get(); }
    void BeginOldTypeseting() override;
    bool LoadOldLayout(int32_t LayoutId) override;
    bool SaveCurLayout(std::vector<CopyCountChange>* counts = nullptr) override;
    // Rewrites the size columns in the configured length unit and the area columns in the
    // configured area format, where either differs from what the lists show.
    void RefreshUnitsShow() override;
    Sent SavePic(int32_t LayoutId, int32_t DeviceId) override;
    void FreeCurImage() override;
    bool BuildLayout(const clsDevice* dev) override;
    clsActivationDeviceArray& ActivationDeviceArray() override { return m_ActivationDeviceArray; }
    // Store a new or changed device and show its row; false (with the error shown) when not stored.
    bool AddDevice(clsDevice& dev) override;
    bool EditDevice(clsDevice& dev) override;
    // Stops (0) or starts (1) a device and writes its state column. Starting a printer device
    // first makes its stored settings the printer's; false, changing nothing, when that fails,
    // for an unknown device or a state other than 0 and 1.
    bool SetDeviceState(int32_t DeviceId, int16_t State) override;

    // Loads the model and fills the lists; the program shows the window only after a
    // successful load. On failure the error has been shown and the window has unloaded.
    bool Form_Load();
    // The steps after every activation; the first one also starts the devices.
    void Form_Activate();
    // The steps of every activation after the first one's start of the devices: the menus, the
    // layout list and the selected layout brought back in step.
    void RefreshAfterActivation();

    // The pending command of the command timer: "1" new layout, "2" edit layout, "0" none.
    const QString& Tag() const { return m_Tag; }

    // The New and Edit commands of the menus and the toolbar: both are parked in Tag and run
    // from the command timer, once the menu that asked for them has closed.
    void MenuLayouts_New_Click();
    void MenuLayouts_Edit_Click();
    // An item of the New submenu: index 1 and up names the device row at that position.
    void MenuLayouts_New_L_Seed_Click(int index);

    // The unit in which the size columns are written at present: 0 inch, 1 centimetre.
    int16_t ShowUnit() const { return m_ShowUnit; }
    // Layouts whose last reported state or output is not stored yet; the job timer tries again.
    std::size_t UnstoredStateCount() const { return m_Outcomes ? m_Outcomes->Count() : 0; }
    // True from load until the first activation has started the devices.
    bool FirstActivatePending() const { return m_FirstActivate; }
    // Whether the preview holds the selected layout's thumbnail.
    bool HasLayoutImage() const { return !m_LayoutImage.isNull(); }

signals:
    // The window has unloaded: everything is released and the program is to end now.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Life cycle and main loop (frmMainNew.cpp) ----
    void CreateControls();
    // True when the key ran a command (Ctrl+N: New).
    bool Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    bool Form_QueryUnload();
    void Form_Unload();
    void TimerSave_Timer();
    void TimerMenu_Timer();
    void EnableTimerMenu();

    // ---- Roads into the workbench, storing and progress (frmMainNewCommands.cpp) ----
    void NewLayoutForSelectedDevice();
    void m_Save_PicSaveProgress(int32_t LayoutId, int32_t DeviceId, const std::string& State);
    void m_Save_PicNotice(int32_t LayoutId, const std::string& Text);
    void m_Save_PicOutput(int32_t LayoutId, const std::string& Identity);
    void StoreState(clsLayout& layout);
    // Stores a part of a job's report through m_Outcomes; the first that waits on a database
    // another program holds is told, once, from the event loop (TellResultsWait).
    void StoreOutcome(int32_t LayoutId, OutcomeStore::Part part);
    void TellResultsWait();
    void RetryUnstoredStates();
    // Every command that outputs a stored layout sends it here (LayoutSending::Send: a printer
    // layout that may have been printed asks first, its Wait is stored before its job is queued);
    // a refusal of the database is shown in its words, with nothing changed.
    Sent QueueLayout(int32_t LayoutId);
    // The job queue's start check: a job starts only while the database holds its layout's record
    // as it is, its Wait included.
    bool JobMayStart(int32_t LayoutId) const;
    void MenumCFG_Search_Click();
    void MenumParameters_Click();

    // ---- Lists and preview (frmMainNewLists.cpp) ----
    void FillDevicesList();
    void AddDeviceToList(const clsDevice& dev);
    void UpdateSelectedDeviceInList(const clsDevice& dev);
    void FillDeviceItem(QTreeWidgetItem* row, const clsDevice& dev);
    void FillLayoutsList();
    void AddLayoutToList(const clsLayout& l);
    void UpdateLayoutInList(const clsLayout& l);
    void FillLayoutItem(QTreeWidgetItem* row, const clsLayout& l);
    // The row's texts, state tooltip and icon from the record.
    void WriteLayoutRow(QTreeWidgetItem* row, const clsLayout& l);
    void SetLayoutItemIcon(QTreeWidgetItem* row, const std::string& State);
    void lvDevices_ItemClick(QTreeWidgetItem* item);
    void lvLayouts_ItemClick(QTreeWidgetItem* item);
    // A list's selected row moved (by mouse, keys or the program): the window follows it, once
    // per row.
    void FollowDeviceRow();
    void FollowLayoutRow();
    // After a fill, a list with rows has a selected row (current and selected, so the keys move
    // from it): the row of Before while it is listed, else the first. False when the list had a
    // selected row already or has no rows.
    static bool SelectRowAfterFill(QTreeWidget* list, int32_t Before);
    // The device list after a row came or went: a row selected as after every fill, and the
    // layout list, the preview and the menus following it as after a click on it.
    void FollowDevicesFill(int32_t Before);
    void LoadLayoutThumbnail(int32_t LayoutId);
    void DrawLayoutThumbnail();
    void ClearPreview();
    // The selected row of a list and the record id it carries (0 without a selected row).
    static QTreeWidgetItem* SelectedRow(QTreeWidget* list);
    static int32_t RowId(const QTreeWidgetItem* row);
    static QTreeWidgetItem* RowById(QTreeWidget* list, int32_t id);

    // ---- Layout commands and enabling (frmMainNewLayoutCommands.cpp) ----
    // The collection's record of the current layout while its row is selected, else null.
    std::shared_ptr<clsLayout> CommandLayout() const;
    // Output all: each stopped layout of the list sent in order; the first refusal of a database
    // another program holds ends it, as it would refuse them all.
    void SendLayouts(const std::vector<std::shared_ptr<clsLayout>>& layouts);
    void MenuLayouts_Work_Click();
    void MenuLayouts_DWorkAll_Click();
    void MenuLayouts_WorkAll_Click();
    void MenuLayouts_Stop_Click();
    void MenuLayouts_DStopAll_Click();
    void MenuLayouts_StopAll_Click();
    void MenuLayouts_Del_Click();
    void MenuLayouts_DDelAllPicHaveSave_Click();
    void MenuLayouts_DelAllPicHaveSave_Click();
    void DeleteFinishedLayouts(bool selectedDeviceOnly);
    // Deletes a stored layout with the count changes its deletion makes, which are added to
    // given, and what its hidden files' clean-up needs (an image-file layout's), added to sheets,
    // and takes its row and thumbnail away; false when the collection refused it.
    bool DeleteCounted(int32_t LayoutId, std::vector<CopyCountChange>& given, std::vector<DeletedSheet>& sheets);
    // What jobs of the deleted image-file layouts left hidden beside their sheets is brought back
    // or named (no job of theirs will come to clear it), in one message; nothing is said where
    // nothing was found.
    void ClearDeletedLayoutFiles(const std::vector<DeletedSheet>& sheets);
    // The copies of the deleted layouts that were never output come off their pictures' counts
    // (the changes recorded with the deletions); the folders whose counts could not be changed
    // are named in one message, a database failure in another.
    void GiveBackCopies(const std::vector<CopyCountChange>& counts);
    // At load: the copy-count changes a kill left recorded are applied. Rows that cannot be read
    // are named and removed; a database failure is told; the folders that still could not take
    // theirs are named in one message, which asks whether to forget the changes of the folders
    // that are not there (no keeps them waiting).
    void ApplyRecordedCopyCounts();
    // Removes the layout's row, if listed; no other row becomes the selected one in its place.
    void RemoveLayoutRow(int32_t LayoutId);
    // Before: the layout row selected before the deletion.
    void AfterLayoutsDeleted(int32_t Before);
    void MenumHelp_About_Click();
    void lvLayouts_MouseDown(const QPoint& pos);
    // A double-click on the state cell of a failed layout, or of one whose last job may have
    // output, opens its text.
    void lvLayouts_DblClick(QTreeWidgetItem* item, int column);
    // Opens the message with what the row's state cell says beyond its name (LayoutFailure):
    // a failed job's text whole, or that the last job may have output; false, showing nothing,
    // when there is nothing such.
    bool ShowLayoutFailure(QTreeWidgetItem* row);
    // Every enabling, after every change.
    void UpdateMenus();
    void UpdateLayoutMenus();
    void UpdateDeviceMenus();
    void UpdateDeviceWorkMenus();

    // ---- Device commands (frmMainNewDevices.cpp) ----
    void MenumDevices_Add_Click();
    void MenumDevices_Edit_Click();
    void MenumDevices_Del_Click();
    void MenumDevices_Work_Click();
    void MenumDevices_Stop_Click();
    void EditSelectedDevice();
    void lvDevices_DblClick(QTreeWidgetItem* item);
    void lvDevices_MouseDown(const QPoint& pos);
    // Jobs are queued: devices may not change now (the message has been shown).
    bool RefuseDeviceChange();
    void AfterDeviceEditor();

    // ---- Menus and toolbar (frmMainNewMenus.cpp) ----
    void CreateMenus();
    void CreateToolbar();
    void RebuildNewLayoutDeviceMenu();
    void Toolbar_ButtonClick(int index);
    void Toolbar_ButtonDropDown(int index);
    void Toolbar_ButtonMenuClick(int index, const QString& key);

    // ---- Texts and arrangement (frmMainNewTexts.cpp) ----
    void ApplyLanguage();
    void SetMenuCaptions();
    void SetToolbarTexts();
    void SetListColumnHeaders();
    void Form_Resize();

    // ---- The model, in the window's own order ----
    std::unique_ptr<clsDevices> m_Devices;
    std::unique_ptr<clsLayouts> m_Layouts;
    std::shared_ptr<clsLayout> m_CurLayout;
    std::unique_ptr<clsDeviceMainInPaths> m_MainInPaths;
    std::unique_ptr<clsPrinters> m_Printers;
    QImage m_LayoutImage;  // the selected layout's thumbnail
    int16_t m_ShowUnit = 0;
    std::string m_ShowAreaFormat;  // the area format the area columns are written in at present
    bool m_FirstActivate = false;
    clsActivationDeviceArray m_ActivationDeviceArray;
    std::unique_ptr<clsSave> m_Save;
    std::unique_ptr<clsPrivateCfg> m_PrivateCfg;  // published as gPrivateCfg while loaded

    // The layout items' enabling as last computed; the New item is hidden in the menu bar, where
    // Qt would report it disabled.
    MainMenuEnabling::LayoutMenus m_LayoutMenus;
    QString m_Tag = QStringLiteral("0");
    std::unique_ptr<OutcomeStore> m_Outcomes;  // over m_Layouts, made and released with it
    bool m_Unloaded = false;
    int32_t m_ListedDeviceId = 0;  // whose layouts the layout list shows
    int32_t m_FollowedLayoutId = 0;  // the layout row the window last followed
    // The rows followed when a mouse press selected them: the click that ends that press has
    // nothing left to do.
    int32_t m_FollowedDeviceClick = 0;
    int32_t m_FollowedLayoutClick = 0;
    int32_t m_Queuing = 0;  // the layout QueueLayout hands to the queue, its Wait stored already

    // ---- Controls ----
    QTimer* TimerSave = nullptr;
    QTimer* TimerMenu = nullptr;
    QWidget* m_Client = nullptr;  // the client area below the menu bar
    QToolBar* Toolbar = nullptr;
    QToolButton* m_ToolButtons[12] = {};  // by the design's index 1..11; separators stay null
    QGroupBox* FrameDevices = nullptr;
    QGroupBox* FrameLayouts = nullptr;
    QTreeWidget* lvDevices = nullptr;
    QTreeWidget* lvLayouts = nullptr;
    QFrame* picLayoutPicBack = nullptr;
    LayoutPreviewBox* picLayoutPic = nullptr;

    QMenu* MenuLayouts = nullptr;
    QMenu* MenuLayouts_New_L = nullptr;
    QList<QAction*> MenuLayouts_New_L_Seed;  // item 0 is the placeholder "Empty"
    QAction* MenuLayouts_New = nullptr;
    QAction* MenuLayouts_Edit = nullptr;
    QAction* MenuLayouts_Work = nullptr;
    QAction* MenuLayouts_DWorkAll = nullptr;
    QAction* MenuLayouts_WorkAll = nullptr;
    QAction* MenuLayouts_Stop = nullptr;
    QAction* MenuLayouts_DStopAll = nullptr;
    QAction* MenuLayouts_StopAll = nullptr;
    QAction* MenuLayouts_Del = nullptr;
    QAction* MenuLayouts_DDelAllPicHaveSave = nullptr;
    QAction* MenuLayouts_DelAllPicHaveSave = nullptr;
    QMenu* MenumDevice = nullptr;
    QAction* MenumDevices_Add = nullptr;
    QAction* MenumDevices_Edit = nullptr;
    QAction* MenumDevices_Del = nullptr;
    QAction* MenumDevices_Work = nullptr;
    QAction* MenumDevices_Stop = nullptr;
    QMenu* MenumSeting = nullptr;
    QAction* MenumParameters = nullptr;
    QMenu* MenumCFG = nullptr;
    QAction* MenumCFG_Search = nullptr;
    QMenu* MenumHelp = nullptr;
    QAction* MenumHelp_Content = nullptr;
    QAction* MenumHelp_About = nullptr;
};
