// Picture folders: the folder the browser shows and the window's folder history.
#include "workbench/frmTypesetingNew.h"

#include <QLineEdit>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "model/clsDevices.h"
#include "workbench/MainForm.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsDeviceMainInPaths.h"
#include "workbench/ucPicList.h"

namespace {

// Entries beyond this many refuse a new folder.
constexpr int kMaxLsJl = 50;

}  // namespace

void frmTypesetingNew::LoadPicList(const std::string& path) {
    if (path.empty()) {
        m_LastListPath.clear();
        return;
    }
    if (path == m_LastListPath) return;
    m_LastListPath = path;
    m_InPath = path;
    if (!mdlMain::FolderExists(path)) {
        mdlMain::ShowInfo(gLanguage().F_Typeseting_NoPath());
        return;
    }
    AddLsJl(path);  // a full history does not keep the folder from loading
    PicList_->Clear();
    PicList_->LoadPicFromPath(m_InPath);
    if (PicList_->PicNum() == 0) mdlMain::ShowInfo(gLanguage().F_Typeseting_NoPic());
}

bool frmTypesetingNew::AddLsJl(const std::string& path) {
    const QString tag = QString::fromStdString(path);
    for (int i = 0; i < lvLsJl->topLevelItemCount(); ++i)
        if (lvLsJl->topLevelItem(i)->data(0, Qt::UserRole).toString() == tag) return true;
    if (lvLsJl->topLevelItemCount() > kMaxLsJl) {
        mdlMain::ShowInfo(gLanguage().F_Typeseting_Full());
        return false;
    }
    auto* item = new QTreeWidgetItem(lvLsJl);
    item->setText(0, QString::fromStdString(mdlMain::GetFolderName(path)));
    item->setData(0, Qt::UserRole, tag);
    return true;
}

std::vector<std::string> frmTypesetingNew::LsJlPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < lvLsJl->topLevelItemCount(); ++i)
        paths.push_back(lvLsJl->topLevelItem(i)->data(0, Qt::UserRole).toString().toStdString());
    return paths;
}

std::string frmTypesetingNew::GetCurDeviceInPath() const {
    clsDevices* devices = gMainForm ? gMainForm->Devices() : nullptr;
    if (!devices || m_CurDeviceIdx < 0 || m_CurDeviceIdx >= devices->DeviceNum()) return {};
    return devices->AllDevices().At(static_cast<std::size_t>(m_CurDeviceIdx))->InPath;
}

void frmTypesetingNew::SelectPicFolder(bool browse) {
    // The folder search window (browse false) opens from here once it exists.
    if (!browse) return;
    const std::string chosen = mdlDirSelect::BrowseForFolder(this, m_InPath);
    if (chosen.empty()) return;
    if (chosen == "/") {
        mdlMain::ShowInfo(gLanguage().F_Typeseting_AllowedRoot());
        return;
    }
    m_InPath = chosen;
    LoadPicList(m_InPath);
}

void frmTypesetingNew::cmdPath_Click() {
    const std::string chosen = mdlDirSelect::BrowseForFolder(this, txtOutPath->text().toStdString());
    if (!chosen.empty()) txtOutPath->setText(QString::fromStdString(chosen));
}

std::string frmTypesetingNew::ListUnTypesetPics(const std::string& folder) const {
    clsDeviceMainInPaths* inPaths = gMainForm ? gMainForm->MainInPaths() : nullptr;
    const bool inside = inPaths && !inPaths->ThePathIsInMainInPath(folder).empty();
    return ::ListUnTypesetPics(folder, inside ? mdlMain::gPathSelectDepth : 1);
}

void frmTypesetingNew::DelPicCopy(const std::string& PathFileName) { PicList_->DelPicCopy(PathFileName); }
