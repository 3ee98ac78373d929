// The roads into the workbench, storing and sending layouts, and the record of job progress.
#include "mainwindow/frmMainNew.h"

#include <QTreeWidget>

#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/clsState.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "core/mdlMainTypesetting.h"
#include "mainwindow/LayoutProgress.h"
#include "mainwindow/LayoutSending.h"
#include "mainwindow/frmSysParameters.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"
#include "workbench/frmUnTypeSetting.h"

void frmMainNew::NewLayoutForSelectedDevice() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    if (!row) {
        mdlMain::ShowInfo(gLanguage().F_Main_SelectDevice());
        return;
    }
    const auto dev = m_Devices ? m_Devices->GetDeviceById(RowId(row)) : nullptr;
    if (!dev) {
        mdlMain::ShowErr(gLanguage().F_Main_NotGetDevice());
        return;
    }
    if (!BuildLayout(dev.get())) return;
    FreeCurImage();
    mdlMain::ShowTypesettingForm();
}

void frmMainNew::BeginOldTypeseting() {
    QTreeWidgetItem* row = SelectedRow(lvLayouts);
    if (!row) {
        mdlMain::ShowErr(gLanguage().F_Main_GetLayoutErr());
        return;
    }
    if (!LoadOldLayout(RowId(row))) return;
    FreeCurImage();
    mdlMain::ShowTypesettingForm();
}

bool frmMainNew::LoadOldLayout(int32_t LayoutId) {
    const auto stored = m_Layouts ? m_Layouts->GetLayoutById(LayoutId) : nullptr;
    m_CurLayout = stored;
    if (!stored) {
        mdlMain::ShowErr(gLanguage().F_Main_GetLayoutDataErr());
        return false;
    }
    if (stored->State == gState().Working() || stored->State == gState().Wait()) {
        mdlMain::ShowInfo(gLanguage().F_Main_AllowedEditLayoutAgain());
        return false;  // the refused layout stays current, so the menus describe it
    }
    // The workbench edits a copy: the collection's record changes only once the store succeeded,
    // so a failed store leaves nothing half-changed for a later progress report to write.
    m_CurLayout = std::make_shared<clsLayout>(*stored);
    return true;
}

bool frmMainNew::SaveCurLayout(std::vector<CopyCountChange>* counts) {
    if (!m_CurLayout || !m_Layouts) return false;
    clsLayout& cur = *m_CurLayout;
    if (cur.LayoutId != 0) {
        if (!m_Layouts->EditLayout(cur, false, counts)) {
            mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_EditLayoutErr(), m_Layouts->ErrInfo()));
            return false;
        }
        const auto stored = m_Layouts->GetLayoutById(cur.LayoutId);
        if (stored) {
            TakeDetails(cur, *stored);
            UpdateLayoutInList(*stored);
        }
        return true;
    }
    if (!m_Layouts->AddLayout(cur, counts)) {
        mdlMain::ShowErr(mdlMain::WithReason(gLanguage().F_Main_SaveLayoutErr(), m_Layouts->ErrInfo()));
        return false;
    }
    m_Devices->UpdateNewLayoutNameByDeviceID(cur.DeviceId, false);
    if (cur.DeviceId == m_ListedDeviceId)
        if (const auto stored = m_Layouts->GetLayoutById(cur.LayoutId)) AddLayoutToList(*stored);
    return true;
}

MainForm::Sent frmMainNew::SavePic(int32_t LayoutId, int32_t DeviceId) {
    const auto dev = m_Devices ? m_Devices->GetDeviceById(DeviceId) : nullptr;
    if (!dev || !m_Save) {
        mdlMain::ShowErr(gLanguage().F_Main_NotGetDevice());
        return Sent::Refused;
    }
    const Sent sent = QueueLayout(LayoutId);
    // Kept to be output once its device works.
    if (sent == Sent::Stopped) m_Save_PicSaveProgress(LayoutId, DeviceId, gState().Stoped());
    return sent;
}

MainForm::Sent frmMainNew::QueueLayout(int32_t LayoutId) {
    const auto l = m_Layouts ? m_Layouts->GetLayoutById(LayoutId) : nullptr;
    if (!l || !m_Save) return Sent::Refused;
    // The queue reports the new state itself, which is stored already.
    m_Queuing = LayoutId;
    const Sent sent = LayoutSending::Send(*m_Layouts, *m_Devices, *m_Save, *l);
    m_Queuing = 0;
    // A refusal leaves the record, its row and the list as they were.
    if (sent == Sent::Refused) mdlMain::ShowErr(m_Layouts->ErrInfo());
    return sent;
}

bool frmMainNew::JobMayStart(int32_t LayoutId) const {
    // The job timer has just tried what waits; a job whose Wait still waits waits with it.
    return !m_Outcomes || !m_Outcomes->Waits(LayoutId);
}

bool frmMainNew::BuildLayout(const clsDevice* dev) {
    if (!dev) return false;
    auto l = std::make_shared<clsLayout>();
    l->LayoutId = 0;
    l->DeviceId = dev->DeviceId;
    l->DeviceDpi = dev->Dpi;
    l->DeviceInchWidth = dev->InchWidth;
    l->DeviceInchHeight = dev->InchHeight;
    l->WidthAutoCut = dev->WidthAutoCut;
    l->HeightAutoCut = dev->HeightAutoCut;
    l->InPath = dev->InPath;
    l->OutPath = dev->OutPath;
    m_CurLayout = std::move(l);
    return true;
}

void frmMainNew::m_Save_PicSaveProgress(int32_t LayoutId, int32_t /*DeviceId*/, const std::string& State) {
    const auto l = m_Layouts ? m_Layouts->GetLayoutById(LayoutId) : nullptr;
    if (!l) return;  // deleted meanwhile
    const bool storedAlready = LayoutId == m_Queuing && TrimBlanks(State) == gState().Wait();
    if (LayoutProgress::Apply(*l, State, m_Devices->IsPrinterLayout(*l)) && !storedAlready) StoreState(*l);
    for (int i = 0; i < lvLayouts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvLayouts->topLevelItem(i);
        if (RowId(row) == LayoutId) {
            FillLayoutItem(row, *l);
            break;
        }
    }
}

// Shown with the layout's Finished state, which the job's report stores next.
void frmMainNew::m_Save_PicNotice(int32_t LayoutId, const std::string& Text) {
    if (const auto l = m_Layouts ? m_Layouts->GetLayoutById(LayoutId) : nullptr) LayoutProgress::ApplyNotice(*l, Text);
}

void frmMainNew::m_Save_PicOutput(int32_t LayoutId, const std::string& Identity) {
    const auto l = m_Layouts ? m_Layouts->GetLayoutById(LayoutId) : nullptr;
    if (!l) return;
    LayoutProgress::ApplyOutput(*l, Identity);
    // Stored at once, so that a program ended before the job's report still knows its sheet; when
    // the store fails, it waits like a state.
    StoreOutcome(LayoutId, OutcomeStore::Part::Output);
}

void frmMainNew::StoreState(clsLayout& layout) {
    // A state the database does not take stays in memory and in the list, and the job timer
    // writes it later. Else a finished sheet would come back stopped after a restart and be
    // output twice.
    StoreOutcome(layout.LayoutId, OutcomeStore::Part::State);
}

void frmMainNew::StoreOutcome(int32_t LayoutId, OutcomeStore::Part part) {
    if (!m_Outcomes) return;
    m_Outcomes->Store(LayoutId, part);
    // Reports arrive inside the job queue's own calls: the message waits for the event loop.
    if (m_Outcomes->TakeNews()) QMetaObject::invokeMethod(this, &frmMainNew::TellResultsWait, Qt::QueuedConnection);
}

void frmMainNew::TellResultsWait() {
    if (m_Outcomes && m_Outcomes->Held()) mdlMain::ShowInfo(gLanguage().F_Main_ResultsWait0(mdlMain::DatabaseFile()));
}

void frmMainNew::RetryUnstoredStates() {
    if (m_Outcomes) m_Outcomes->Retry();
}

void frmMainNew::MenumCFG_Search_Click() {
    // The search for unplaced pictures looks through the devices' folders: nothing without devices.
    if (lvDevices->topLevelItemCount() == 0) return;
    frmUnTypeSetting search(this);
    search.setFromMain(true);
    search.exec();
}

// The dialog has the lists show the unit it saved.
void frmMainNew::MenumParameters_Click() {
    frmSysParameters settings(this);
    settings.exec();
}
