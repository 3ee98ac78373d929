#pragma once
#include <QImage>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "workbench/MainForm.h"

class QAction;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class clsPrivateCfg;

// The main window: owns the devices, the layouts, the printer list and the job queue for the
// whole run, drives the job queue once a second, opens the workbench for a new or a stored
// layout, stores what the workbench hands back and records every job's progress in the
// layout's record, row and list line. Its unload ends the program.
class frmMainNew : public QMainWindow, public MainForm {
    Q_OBJECT

public:
    explicit frmMainNew(QWidget* parent = nullptr);
    ~frmMainNew() override;

    // ---- What the other windows use (MainForm) ----
    clsLayouts* Layouts() override { return m_Layouts.get(); }
    clsDevices* Devices() override { return m_Devices.get(); }
    clsDeviceMainInPaths* MainInPaths() override;
    clsSave* ObjSave() override { return m_Save.get(); }
    std::shared_ptr<clsLayout> CurLayout() override { return m_CurLayout; }
    clsPrinters* Printers() override { return m_Printers.get(); }
    void BeginOldTypeseting() override;
    bool LoadOldLayout(int32_t LayoutId) override;
    bool SaveCurLayout() override;
    void RefreshUnitsShow() override;
    bool SavePic(int32_t LayoutId, int32_t DeviceId) override;
    void FreeCurImage() override;
    bool BuildLayout(const clsDevice* dev) override;

    // Loads the model and fills the lists; the program shows the window only after a
    // successful load. On failure the error has been shown and the window has unloaded.
    bool Form_Load();
    // The steps after every activation; the first one also starts the devices.
    void Form_Activate();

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
    // Layouts whose last reported state is not stored yet; the job timer tries again.
    std::size_t UnstoredStateCount() const { return m_UnstoredStates.size(); }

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
    void StoreState(clsLayout& layout);
    void RetryUnstoredStates();

    // ---- Lists (frmMainNewLists.cpp) ----
    void FillDevicesList();
    void AddDeviceToList(const clsDevice& dev);
    void FillLayoutsList();
    void AddLayoutToList(const clsLayout& l);
    void UpdateLayoutInList(const clsLayout& l);
    void FillLayoutItem(QTreeWidgetItem* row, const clsLayout& l);
    void FillDeviceItem(QTreeWidgetItem* row, const clsDevice& dev);
    void lvDevices_ItemClick(QTreeWidgetItem* item);
    void lvLayouts_ItemClick(QTreeWidgetItem* item);
    // The selected row of a list and the record id it carries (0 without a selected row).
    static QTreeWidgetItem* SelectedRow(QTreeWidget* list);
    static int32_t RowId(const QTreeWidgetItem* row);

    // ---- The model, in the window's own order ----
    std::unique_ptr<clsDevices> m_Devices;
    std::unique_ptr<clsLayouts> m_Layouts;
    std::shared_ptr<clsLayout> m_CurLayout;
    std::unique_ptr<clsDeviceMainInPaths> m_MainInPaths;
    std::unique_ptr<clsPrinters> m_Printers;
    QImage m_LayoutImage;  // the selected layout's thumbnail
    int16_t m_ShowUnit = 0;
    bool m_FirstActivate = false;
    std::unique_ptr<clsSave> m_Save;
    std::unique_ptr<clsPrivateCfg> m_PrivateCfg;  // published as gPrivateCfg while loaded

    QString m_Tag = QStringLiteral("0");
    std::set<int32_t> m_UnstoredStates;
    bool m_Unloaded = false;

    // ---- Controls ----
    QTimer* TimerSave = nullptr;
    QTimer* TimerMenu = nullptr;
    QTreeWidget* lvDevices = nullptr;
    QTreeWidget* lvLayouts = nullptr;
    QAction* MenuLayouts_New = nullptr;
    QAction* MenuLayouts_Edit = nullptr;
};
