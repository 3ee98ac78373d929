// Picture folders: the folder the browser shows, the window's folder history and its menu, the
// folder dialogs and the unplaced-picture checks.
#include "workbench/frmTypesetingNew.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/PathText.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlMainKeys.h"
#include "core/mdlMainMsg.h"
#include "model/clsDevices.h"
#include "workbench/FolderHistory.h"
#include "workbench/MainForm.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/frmCheck.h"
#include "workbench/frmPathCx.h"
#include "workbench/frmUnTypeSetting.h"
#include "workbench/ucPbPaper.h"
#include "workbench/ucPicList.h"

namespace {

// The folder's bytes: a folder named in an old code page keeps its name.
std::string Tag(const QTreeWidgetItem* item) { return PathText::Kept(item->data(0, Qt::UserRole)); }

}  // namespace

void frmTypesetingNew::ConnectHistory() {
    lvLsJl->viewport()->setMouseTracking(true);
    connect(menuDel_Del, &QAction::triggered, this, &frmTypesetingNew::menuDel_Del_Click);
    connect(menuDel_DelAll, &QAction::triggered, this, &frmTypesetingNew::menuDel_DelAll_Click);
}

bool frmTypesetingNew::PaperIsEmpty() const { return PbPaper_->IsEmpty(); }

bool frmTypesetingNew::PaperIsDirty() const { return PbPaper_->IsDirty(); }

// Every road that loads a folder ends here, so the highlight follows the folder shown whatever
// came of the request: a click on the entry of a folder gone from the disk leaves the highlight
// on the folder still shown.
void frmTypesetingNew::LoadPicList(const std::string& path) {
    ShowPicFolder(path);
    MarkShownFolder();
}

// A folder that does not exist is remembered as asked for, so that asking again is quiet, but
// never becomes the current folder: the layout would be stored with it and the folder dialog
// would start there.
void frmTypesetingNew::ShowPicFolder(const std::string& path) {
    if (path.empty()) {
        m_LastListPath.clear();
        return;
    }
    if (path == m_LastListPath) return;
    m_LastListPath = path;
    if (!mdlMain::FolderExists(path)) {
        mdlMain::ShowInfo(gLanguage().F_Typeseting_NoPath());
        return;
    }
    m_InPath = path;
    m_ShownPath = path;  // highlighted as it is added, before a long load starts
    AddLsJl(path);       // a full history does not keep the folder from loading
    PicList_->Clear();
    PicList_->LoadPicFromPath(m_InPath);
    TellFolderNotices();
    // A folder that could not be read may hold pictures.
    if (PicList_->PicNum() == 0 && PicList_->UnreadFolders().empty())
        mdlMain::ShowInfo(gLanguage().F_Typeseting_NoPic());
}

void frmTypesetingNew::TellFolderNotices() {
    std::vector<std::string> folders;
    for (const ucPicList::PathInfo& info : PicList_->PathInfos()) folders.push_back(info.Path);
    const FolderNotices::Texts texts = m_FolderNotices.Loaded(folders, PicList_->LeftOutPics(),
                                                              PicList_->UnwritableFolders(), PicList_->UnreadFolders());
    for (const std::string& text : {texts.Unread, texts.LeftOut, texts.Unwritable})
        if (!text.empty()) mdlMain::ShowInfo(text);
}

bool frmTypesetingNew::AddLsJl(const std::string& path) {
    FolderHistory history;
    for (const std::string& entry : LsJlPaths()) history.Add(entry);
    switch (history.Add(path)) {
        case FolderHistory::AddResult::Present: return true;
        case FolderHistory::AddResult::Full: mdlMain::ShowInfo(gLanguage().F_Typeseting_Full()); return false;
        case FolderHistory::AddResult::Added: break;
    }
    auto* item = new QTreeWidgetItem(lvLsJl);
    item->setText(0, PathText::Shown(FolderHistory::ItemText(path)));
    item->setData(0, Qt::UserRole, PathText::Keep(path));
    if (path == m_ShownPath) MarkShownFolder();  // shown while the history was full
    return true;
}

void frmTypesetingNew::ClearPicFolder() {
    m_ShownPath.clear();
    LoadPicList("");
    PicList_->Clear();
}

void frmTypesetingNew::MarkShownFolder() {
    QTreeWidgetItem* shown = nullptr;
    for (int i = 0; i < lvLsJl->topLevelItemCount() && !shown && !m_ShownPath.empty(); ++i)
        if (Tag(lvLsJl->topLevelItem(i)) == m_ShownPath) shown = lvLsJl->topLevelItem(i);
    lvLsJl->setCurrentItem(shown);
    if (!shown) lvLsJl->clearSelection();
}

std::vector<std::string> frmTypesetingNew::LsJlPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < lvLsJl->topLevelItemCount(); ++i) paths.push_back(Tag(lvLsJl->topLevelItem(i)));
    return paths;
}

std::string frmTypesetingNew::GetCurDeviceInPath() const {
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    if (!devices || m_CurDeviceIdx < 0 || m_CurDeviceIdx >= devices->DeviceNum()) return {};
    return devices->AllDevices().At(static_cast<std::size_t>(m_CurDeviceIdx))->InPath;
}

void frmTypesetingNew::SelectPicFolder(bool browse) {
    if (!browse) {
        // Over the sheet area, which the full-screen window places on its grid.
        frmPathCx search(this);
        search.move(picBack->mapToGlobal(QPoint(0, 0)));
        search.exec();
        return;
    }
    const std::string chosen = mdlDirSelect::BrowseForFolder(this, m_InPath);
    if (chosen.empty()) return;
    if (chosen == "/") {
        mdlMain::ShowInfo(gLanguage().F_Typeseting_AllowedRoot());
        return;
    }
    LoadPicList(chosen);
}

// The file-system root is a folder like any other here.
void frmTypesetingNew::cmdPath_Click() {
    const std::string chosen = mdlDirSelect::BrowseForFolder(this, mdlDirSelect::FolderOf(txtOutPath));
    if (!chosen.empty()) mdlDirSelect::ShowFolder(txtOutPath, chosen);
}

// A file the browser left out was never shown, so it is not one the operator forgot to place;
// a picture placed in this session is placed, whether its folder could keep the count or not.
UnTypesetPics::Found frmTypesetingNew::ListUnTypesetPics(const std::string& folder) const {
    const int16_t depth =
        UnTypesetPics::HistoryDepth(gMainForm ? gMainForm->MainInPaths() : nullptr, folder, mdlMain::gPathSelectDepth);
    UnTypesetPics::Found found = UnTypesetPics::Search(folder, depth);
    std::erase_if(found.Pics, [this](const std::string& pic) {
        return m_FolderNotices.NeverShown(pic) || m_PlacedInSession.Placed(pic);
    });
    return found;
}

UnTypesetPics::Found frmTypesetingNew::ListAllUnTypesetPics() const {
    UnTypesetPics::Found found;
    for (const std::string& folder : LsJlPaths()) found.Append(ListUnTypesetPics(folder));
    return found;
}

bool frmTypesetingNew::AgreeToLeaveUnplaced(const UnTypesetPics::Found& found, const std::string& caption) {
    if (found.Empty()) return true;
    frmCheck check(this);
    check.setInfo(UnTypesetPics::CheckText(found));
    check.SetCaption(caption);
    check.exec();
    return mdlMain::gDialogAnswer != 0;
}

void frmTypesetingNew::DelPicCopy(const std::string& PathFileName) { PicList_->DelPicCopy(PathFileName); }

bool frmTypesetingNew::lvLsJl_MouseEvent(QObject* watched, QEvent* event) {
    if (watched != lvLsJl->viewport() || lvLsJl->topLevelItemCount() == 0) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QTreeWidgetItem* item = lvLsJl->itemAt(mouse->position().toPoint());
    if (event->type() == QEvent::MouseMove) {
        lvLsJl->setToolTip(item ? PathText::Shown(Tag(item)) : QString());
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (mouse->button() != Qt::LeftButton) {
        if (item) lvLsJl->setCurrentItem(item);
        menuDel_Del->setEnabled(item != nullptr);
        menuDel_DelAll->setEnabled(true);
        menuDel->popup(mouse->globalPosition().toPoint());
        return true;
    }
    if (!item) return false;
    lvLsJl->setCurrentItem(item);
    lvLsJl->viewport()->repaint();
    LoadPicList(Tag(item));
    return true;
}

// The arrows are left to the list: they move the highlight and load nothing, so that passing
// over a folder of thousands of pictures costs nothing. The highlight is the keyboard's cursor
// only while the list has the focus; a context menu taking the focus keeps it for its command.
bool frmTypesetingNew::lvLsJl_KeyEvent(QObject* watched, QEvent* event) {
    if (watched != lvLsJl) return false;
    if (event->type() == QEvent::FocusOut) {
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) MarkShownFolder();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!mdlMain::IsEnterKey(key->key())) return false;
    // Used up even when no entry is highlighted: Return in the list is never a button's.
    QTreeWidgetItem* item = lvLsJl->currentItem();
    if (item && item->isSelected() && !key->isAutoRepeat()) LoadPicList(Tag(item));
    return true;
}

void frmTypesetingNew::menuDel_Del_Click() {
    QTreeWidgetItem* item = lvLsJl->currentItem();
    if (!item || !item->isSelected()) return;
    const std::string tag = Tag(item);
    if (!AgreeToLeaveUnplaced(ListUnTypesetPics(tag), gLanguage().F_Typeseting_HaveUnTypesetingPicToDel())) return;
    if (PicList_->MainPath() == tag) ClearPicFolder();
    delete item;
    MarkShownFolder();
}

void frmTypesetingNew::menuDel_DelAll_Click() {
    if (lvLsJl->topLevelItemCount() == 0) return;
    if (!AgreeToLeaveUnplaced(ListAllUnTypesetPics(), gLanguage().F_Typeseting_HaveUnTypesetingPicToDelAll())) return;
    ClearPicFolder();
    lvLsJl->clear();
}

void frmTypesetingNew::ShowUnTypeSetting() {
    frmUnTypeSetting search(this);
    search.setFromMain(false);
    search.exec();
}
