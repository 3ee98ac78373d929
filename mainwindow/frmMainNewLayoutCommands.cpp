// The layout commands: sending stored layouts, taking waiting jobs back, deleting layouts, and
// the enabling of the menu items they run from.
#include "mainwindow/frmMainNew.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/clsLanguage.h"
#include "core/clsPath.h"
#include "core/clsState.h"
#include "core/mdlMainDb.h"
#include "core/mdlMainMsg.h"
#include "mainwindow/LayoutFailure.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/MainListTexts.h"
#include "mainwindow/MainMenuEnabling.h"
#include "mainwindow/frmLayoutFailure.h"
#include "mainwindow/frmSysInfo.h"
#include "model/clsDevices.h"
#include "model/clsLayouts.h"
#include "model/clsSave.h"
#include "workbench/CopyCountApplying.h"
#include "workbench/DeletedLayoutCopies.h"

namespace {

void DeleteThumbnail(int32_t layoutId) {
    std::error_code ignored;  // a missing file is normal: the collection deleted it already
    std::filesystem::remove(gPath().MyDataPath() + "/Layout/" + std::to_string(layoutId), ignored);
}

}  // namespace

std::shared_ptr<clsLayout> frmMainNew::CommandLayout() const {
    if (!m_CurLayout || !m_Layouts) return nullptr;
    const QTreeWidgetItem* row = SelectedRow(lvLayouts);
    if (!row || RowId(row) != m_CurLayout->LayoutId) return nullptr;
    return m_Layouts->GetLayoutById(m_CurLayout->LayoutId);
}

// ---- Work ----

void frmMainNew::MenuLayouts_Work_Click() {
    const auto l = CommandLayout();
    if (!l || !m_Save || l->State != gState().Stoped()) return;
    if (QueueLayout(l->LayoutId) == Sent::Stopped) mdlMain::ShowInfo(gLanguage().F_Main_AllowedLayoutToWork());
}

void frmMainNew::MenuLayouts_DWorkAll_Click() {
    QTreeWidgetItem* device = SelectedRow(lvDevices);
    if (!device || !m_Save) return;
    const int32_t deviceId = RowId(device);
    if (m_Devices->GetDeviceStateById(deviceId) == 0) {
        mdlMain::ShowInfo(gLanguage().F_Main_AllowedLayoutToWork());
        return;
    }
    // Ids first: sending changes states (and rows) while the collection is walked.
    std::vector<std::shared_ptr<clsLayout>> send;
    const auto& all = m_Layouts->AllLayouts();
    for (std::size_t i = 0; i < all.Count(); ++i)
        if (all.At(i)->State == gState().Stoped() && all.At(i)->DeviceId == deviceId) send.push_back(all.At(i));
    SendLayouts(send);
}

void frmMainNew::MenuLayouts_WorkAll_Click() {
    if (!m_Save) return;
    std::vector<std::shared_ptr<clsLayout>> send;
    const auto& all = m_Layouts->AllLayouts();
    for (std::size_t i = 0; i < all.Count(); ++i)
        if (all.At(i)->State == gState().Stoped() && m_Devices->GetDeviceStateById(all.At(i)->DeviceId) == 1)
            send.push_back(all.At(i));
    SendLayouts(send);
}

void frmMainNew::SendLayouts(const std::vector<std::shared_ptr<clsLayout>>& layouts) {
    for (const auto& l : layouts) {
        // One refused, the others still go; but a database another program holds refuses them all.
        if (l->State != gState().Stoped()) continue;
        if (QueueLayout(l->LayoutId) == Sent::Refused && m_Layouts->DbInUse()) break;
    }
}

// ---- Stop ----

void frmMainNew::MenuLayouts_Stop_Click() {
    const auto l = CommandLayout();
    if (l && m_Save && l->State == gState().Wait()) m_Save->StopWorkById(l->LayoutId);
}

void frmMainNew::MenuLayouts_DStopAll_Click() {
    if (QTreeWidgetItem* device = SelectedRow(lvDevices); device && m_Save) m_Save->StopWorkAll(RowId(device));
}

void frmMainNew::MenuLayouts_StopAll_Click() {
    if (m_Save) m_Save->StopWorkAll(0);
}

// ---- Delete ----

void frmMainNew::MenuLayouts_Del_Click() {
    const auto l = CommandLayout();
    if (!l) return;
    if (l->State == gState().Working() || l->State == gState().Wait()) {
        mdlMain::ShowInfo(gLanguage().F_Main_AllowedDelLayout());
        return;
    }
    if (mdlMain::AskYesNo(gLanguage().F_Main_ToDelLayout0(l->Name)) != 1) return;
    const int32_t id = l->LayoutId;
    // A deletion the database refuses leaves every count as it was; one it takes records the
    // count changes with it.
    std::vector<CopyCountChange> counts;
    std::vector<DeletedSheet> sheets;
    if (!DeleteCounted(id, counts, sheets)) {
        mdlMain::ShowErr(m_Layouts->ErrInfo());
        return;
    }
    FreeCurImage();
    ClearPreview();
    AfterLayoutsDeleted(id);
    GiveBackCopies(counts);
    ClearDeletedLayoutFiles(sheets);
}

void frmMainNew::MenuLayouts_DDelAllPicHaveSave_Click() { DeleteFinishedLayouts(true); }

void frmMainNew::MenuLayouts_DelAllPicHaveSave_Click() { DeleteFinishedLayouts(false); }

void frmMainNew::DeleteFinishedLayouts(bool selectedDeviceOnly) {
    if (!m_Layouts) return;
    QTreeWidgetItem* device = SelectedRow(lvDevices);
    if (selectedDeviceOnly && !device) return;
    const clsLanguage& t = gLanguage();
    if (mdlMain::AskYesNo(selectedDeviceOnly ? t.F_Main_ToDelAllDLayout() : t.F_Main_ToDelAllLayout()) != 1) return;
    const int32_t deviceId = RowId(device);
    const int32_t selected = RowId(SelectedRow(lvLayouts));
    std::vector<int32_t> ids;
    const auto& all = m_Layouts->AllLayouts();
    for (std::size_t i = 0; i < all.Count(); ++i) {
        const clsLayout& l = *all.At(i);
        if (l.State == gState().PicOver() && (!selectedDeviceOnly || l.DeviceId == deviceId)) ids.push_back(l.LayoutId);
    }
    FreeCurImage();
    std::vector<CopyCountChange> given;
    std::vector<DeletedSheet> sheets;
    bool inUse = false;
    for (int32_t id : ids) {
        // One refused, the others still go; but a database another program holds refuses them all.
        if (DeleteCounted(id, given, sheets) || !m_Layouts->DbInUse()) continue;
        inUse = true;
        break;
    }
    ClearPreview();
    AfterLayoutsDeleted(selected);
    GiveBackCopies(given);
    if (inUse) mdlMain::ShowErr(m_Layouts->ErrInfo());
    ClearDeletedLayoutFiles(sheets);
}

bool frmMainNew::DeleteCounted(int32_t LayoutId, std::vector<CopyCountChange>& given,
                               std::vector<DeletedSheet>& sheets) {
    const auto l = m_Layouts->GetLayoutById(LayoutId);
    std::vector<CopyCountChange> counts = l ? DeletedLayoutCopies::ChangesOf(*l) : std::vector<CopyCountChange>();
    // Taken before the record goes with the row.
    const auto sheet = l ? DeletedSheet::Of(*l, m_Devices->IsPrinterLayout(*l)) : std::nullopt;
    if (!m_Layouts->DelLayout(LayoutId, &counts)) return false;
    given.insert(given.end(), counts.begin(), counts.end());
    if (sheet) sheets.push_back(*sheet);
    RemoveLayoutRow(LayoutId);
    DeleteThumbnail(LayoutId);
    return true;
}

void frmMainNew::ClearDeletedLayoutFiles(const std::vector<DeletedSheet>& sheets) {
    if (sheets.empty()) return;
    DeletedLayoutFiles files;
    if (const auto connection = mdlMain::GetConnection())
        files.ClearAll(*connection, sheets);
    else
        for (const DeletedSheet& sheet : sheets) files.Unread(sheet, mdlMain::DbLinkErr());
    if (const std::string text = files.Message(); !text.empty()) mdlMain::ShowInfo(text);
}

void frmMainNew::GiveBackCopies(const std::vector<CopyCountChange>& counts) {
    // The layouts are deleted whatever becomes of the counts; the folders that keep theirs are
    // named, or their pictures would look placed on a layout that no longer exists.
    if (!m_PrivateCfg || counts.empty()) return;
    const auto connection = mdlMain::GetConnection();
    const CopyCountApplying::Outcome outcome = CopyCountApplying::Apply(*m_PrivateCfg, connection.get(), counts);
    if (!outcome.Unchanged.empty()) mdlMain::ShowInfo(DeletedLayoutCopies::NotGivenBackText(outcome.Unchanged));
    if (const std::string failed = CopyCountApplying::DbErrText(mdlMain::DatabaseFile(), outcome); !failed.empty())
        mdlMain::ShowErr(failed);
}

void frmMainNew::RemoveLayoutRow(int32_t LayoutId) {
    QTreeWidgetItem* row = RowById(lvLayouts, LayoutId);
    if (!row) return;
    // The list would make the next row current and selected; the first row is, after the fill.
    if (row == lvLayouts->currentItem()) lvLayouts->setCurrentItem(nullptr);
    delete row;
}

void frmMainNew::AfterLayoutsDeleted(int32_t Before) {
    // The current layout must not name a deleted record.
    if (m_CurLayout && m_CurLayout->LayoutId != 0 && !m_Layouts->GetLayoutById(m_CurLayout->LayoutId))
        m_CurLayout.reset();
    // The window follows the row selected now, as after a click: its picture in the cleared preview.
    {
        const QSignalBlocker quiet(lvLayouts);
        SelectRowAfterFill(lvLayouts, Before);
    }
    if (QTreeWidgetItem* row = SelectedRow(lvLayouts))
        lvLayouts_ItemClick(row);
    else
        UpdateMenus();
}

// ---- Help ----

void frmMainNew::MenumHelp_About_Click() {
    frmSysInfo about(this);
    about.exec();
}

// ---- Right-click in the layout list ----

void frmMainNew::lvLayouts_MouseDown(const QPoint& pos) {
    if (QTreeWidgetItem* row = lvLayouts->itemAt(pos)) {
        lvLayouts->setCurrentItem(row);
        // The press that selected the row, or the line above, has followed it already.
        if (std::exchange(m_FollowedLayoutClick, 0) != RowId(row)) lvLayouts_ItemClick(row);
    }
    MenuLayouts_New_L->menuAction()->setVisible(false);
    MenuLayouts_New->setVisible(true);
    MenuLayouts->exec(lvLayouts->viewport()->mapToGlobal(pos));
    MenuLayouts_New_L->menuAction()->setVisible(true);
    MenuLayouts_New->setVisible(false);
}

// ---- A failed job's text ----

void frmMainNew::lvLayouts_DblClick(QTreeWidgetItem* item, int column) {
    // The first click of the two has made the row the current layout.
    if (item && column == MainListTexts::kLayoutStateColumn) ShowLayoutFailure(item);
}

bool frmMainNew::ShowLayoutFailure(QTreeWidgetItem* row) {
    const auto l = row && m_Layouts ? m_Layouts->GetLayoutById(RowId(row)) : nullptr;
    const std::string text = l ? LayoutFailure::Message(*l, m_Devices->IsPrinterLayout(*l)) : std::string();
    if (text.empty()) return false;
    frmLayoutFailure message(text);
    message.exec();
    return true;
}

// ---- Enabling ----

void frmMainNew::UpdateMenus() {
    UpdateDeviceMenus();
    UpdateDeviceWorkMenus();
    UpdateLayoutMenus();
}

void frmMainNew::UpdateLayoutMenus() {
    const bool rows = lvLayouts->topLevelItemCount() > 0;
    const auto current = rows ? CommandLayout() : nullptr;
    const MainMenuEnabling::LayoutMenus m = MainMenuEnabling::Layouts(rows, current.get());
    m_LayoutMenus = m;
    MenuLayouts_New->setEnabled(m.New);
    MenuLayouts_Edit->setEnabled(m.Edit);
    MenuLayouts_Work->setEnabled(m.Work);
    MenuLayouts_DWorkAll->setEnabled(m.DWorkAll);
    MenuLayouts_WorkAll->setEnabled(m.WorkAll);
    MenuLayouts_Stop->setEnabled(m.Stop);
    MenuLayouts_DStopAll->setEnabled(m.DStopAll);
    MenuLayouts_StopAll->setEnabled(m.StopAll);
    MenuLayouts_Del->setEnabled(m.Del);
    MenuLayouts_DDelAllPicHaveSave->setEnabled(m.DDelAll);
    MenuLayouts_DelAllPicHaveSave->setEnabled(m.DelAll);
}

void frmMainNew::UpdateDeviceMenus() {
    const MainMenuEnabling::DeviceMenus m = MainMenuEnabling::Devices(SelectedRow(lvDevices) != nullptr);
    MenumDevices_Add->setEnabled(m.Add);
    MenumDevices_Edit->setEnabled(m.Edit);
    MenumDevices_Del->setEnabled(m.Del);
}

void frmMainNew::UpdateDeviceWorkMenus() {
    QTreeWidgetItem* row = SelectedRow(lvDevices);
    const auto dev = row && m_Devices ? m_Devices->GetDeviceById(RowId(row)) : nullptr;
    if (const auto m = MainMenuEnabling::DeviceWork(lvDevices->topLevelItemCount(), dev.get())) {
        MenumDevices_Work->setEnabled(m->Work);
        MenumDevices_Stop->setEnabled(m->Stop);
    }
}
