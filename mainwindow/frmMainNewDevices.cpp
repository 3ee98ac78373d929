// The device commands: adding and editing through the device editor, deleting, putting a
// device to work and stopping it, with at most one working device per shared printer.
#include "mainwindow/frmMainNew.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <vector>

#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/ListColumnFit.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/frmDevice.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsPrinter.h"
#include "model/clsPrinters.h"
#include "model/clsSave.h"
#include "workbench/clsDeviceMainInPaths.h"

// ---- Members the device dialogs call ----

bool frmMainNew::AddDevice(clsDevice& dev) {
    if (!m_Devices) return false;
    dev.NewLayoutName = m_Devices->FirstLayoutName(dev.Bh);
    if (!m_Devices->AddDevice(dev)) {
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_AddDeviceErr(), m_Devices->ErrInfo()));
        return false;
    }
    AddDeviceToList(dev);
    UpdateMenus();
    return true;
}

bool frmMainNew::EditDevice(clsDevice& dev) {
    if (!m_Devices) return false;
    if (!m_Devices->EditDevice(dev)) {
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_EditDeviceErr(), m_Devices->ErrInfo()));
        return false;
    }
    if (QTreeWidgetItem* row = RowById(lvDevices, dev.DeviceId)) FillDeviceItem(row, dev);
    UpdateMenus();
    return true;
}

bool frmMainNew::SetDeviceState(int32_t DeviceId, int16_t State) {
    if (State < 0 || State > 1 || !m_Devices) return false;
    const auto dev = m_Devices->GetDeviceById(DeviceId);
    if (!dev) return false;
    // Stopping never touches the printer; starting applies the device's stored settings.
    if (clsDevices::IsPrinterDevice(*dev) && State != 0) {
        clsPrinter printer;
        printer.setName(dev->Printer);
        if (!printer.LoadCfgFromFile(DeviceId)) return false;
    }
    if (!m_Devices->SetDeviceStateById(DeviceId, State)) return false;
    if (QTreeWidgetItem* row = RowById(lvDevices, DeviceId)) {
        row->setText(MainListTexts::kDeviceStateColumn, QString::fromStdString(MainListTexts::DeviceStateText(State)));
        ListColumnFit::ToRow(lvDevices, row);
    }
    UpdateMenus();
    return true;
}

// ---- Commands ----

bool frmMainNew::RefuseDeviceChange() {
    if (!m_Save || m_Save->IsEmpty()) return false;
    mdlMain::ShowInfo(gLanguage().F_Main_AllowedEditDevice());
    return true;
}

void frmMainNew::AfterDeviceEditor() {
    // Also after Cancel: the editor may have stored before it was closed.
    MainInPaths()->BiuldInPaths(*m_Devices);
    RebuildNewLayoutDeviceMenu();
    UpdateMenus();
}

void frmMainNew::MenumDevices_Add_Click() {
    if (!m_Devices || RefuseDeviceChange()) return;
    frmDevice editor(this);
    editor.setIsAdd(true);
    editor.exec();
    AfterDeviceEditor();
}

void frmMainNew::MenumDevices_Edit_Click() { EditSelectedDevice(); }

void frmMainNew::EditSelectedDevice() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (!row || !m_Devices || RefuseDeviceChange()) return;
    const auto dev = m_Devices->GetDeviceById(RowId(row));
    if (!dev) return;
    frmDevice editor(this);
    editor.setEditDevice(dev);  // the collection's own record, changed in place
    editor.setIsAdd(false);
    editor.exec();
    AfterDeviceEditor();
}

void frmMainNew::MenumDevices_Del_Click() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    // Deleting reloads the printer list, which would strand queued print jobs.
    if (!row || !m_Devices || RefuseDeviceChange()) return;
    if (mdlMain::AskYesNo(gLanguage().F_Main_ToDelDevice()) != 1) return;
    if (!m_Devices->DelDevice(RowId(row))) {
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_DelDeviceErr(), m_Devices->ErrInfo()));
        return;
    }
    {
        // Qt would select the next row in its place: the first one is selected after the fill.
        const QSignalBlocker quiet(lvDevices);
        lvDevices->setCurrentItem(nullptr);
        delete row;
    }
    FollowDevicesFill(0);
    MainInPaths()->BiuldInPaths(*m_Devices);
    RebuildNewLayoutDeviceMenu();
    if (m_Printers) m_Printers->LoadPrinters();
    UpdateMenus();
}

void frmMainNew::MenumDevices_Stop_Click() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (!row || !m_Layouts) return;
    const int32_t id = RowId(row);
    if (m_Layouts->HaveWorkOrWaitLayoutInDevice(id)) {
        mdlMain::ShowInfo(gLanguage().F_Main_AllowedStop());
        return;
    }
    SetDeviceState(id, 0);
    UpdateDeviceWorkMenus();
}

void frmMainNew::MenumDevices_Work_Click() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (!row || !m_Devices || !m_Layouts) return;
    const int32_t id = RowId(row);
    std::vector<int32_t> others;
    m_Devices->GetExclusiveDeviceById(id, others);
    for (int32_t other : others) {
        if (m_Layouts->HaveWorkOrWaitLayoutInDevice(other)) {
            mdlMain::ShowInfo(gLanguage().F_Main_AllowedWork());
            return;
        }
    }
    // The device starts first; the others on its printer stop only once it works, so a printer
    // that refuses the settings leaves its working device working.
    if (!SetDeviceState(id, 1)) {
        mdlMain::ShowErr(gLanguage().F_Main_ActivationDeviceErr());
        return;
    }
    for (int32_t other : others) SetDeviceState(other, 0);
    UpdateDeviceWorkMenus();
}

// ---- Mouse in the device list ----

void frmMainNew::lvDevices_DblClick(QTreeWidgetItem* item) {
    if (item) EditSelectedDevice();  // empty space opens nothing
}

void frmMainNew::lvDevices_MouseDown(const QPoint& pos) {
    // The list selects the row under a right-click; its layouts follow, as after a click.
    if (QTreeWidgetItem* row = lvDevices->itemAt(pos)) {
        lvDevices->setCurrentItem(row);
        if (RowId(row) != m_ListedDeviceId) lvDevices_ItemClick(row);
    }
    UpdateDeviceMenus();
    MenumDevice->exec(lvDevices->viewport()->mapToGlobal(pos));
}
