/*
 * Builds the folder dialog: a tree from "/", filled lazily, and a path box. Each item keeps its
 * path's raw bytes under Qt::UserRole and a listed flag under kFilledRole. Expanding an item calls
 * Fill, which reads that folder once with opendir and readdir. SelectFolder walks a path prefix by
 * prefix through Child, which fills each level it passes. Picked writes the current item into the
 * box through mdlDirSelect, and Chosen reads it back and makes text paths plain.
 */
#include "core/frmDirSelect.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "core/NameOrder.h"
#include "core/PathText.h"
#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/mdlDirSelect.h"
#include "core/mdlMain.h"
#include "core/mdlWinSys.h"

namespace {

// The role after Qt::UserRole marks an item whose subfolders are already listed.
constexpr int kFilledRole = Qt::UserRole + 1;

std::string PathOf(const QTreeWidgetItem* item) { return PathText::Kept(item->data(0, Qt::UserRole)); }

// The subfolders of a folder by their names' bytes, hidden ones left out, in name order.
std::vector<std::string> SubfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Names starting with "." are left out, which also drops "." and "..".
        if (name.empty() || name.front() == '.') continue;
        struct stat st {};
        // folder ends in "/", so the join gives a full path; stat follows symbolic links, so a
        // link to a folder is listed, and entries that stat cannot read are skipped.
        if (::stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), LessByName);
    return names;
}

QTreeWidgetItem* NewItem(const QString& text, const std::string& path) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, Qt::UserRole, PathText::Keep(path));
    item->setToolTip(0, PathText::Shown(path));
    // The expand arrow shows before the children are known, so an unlisted folder can still be
    // unfolded to trigger Fill.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

}  // namespace

frmDirSelect::frmDirSelect(QWidget* owner)
    : QDialog(owner) {
    mdlWinSys::SetUpDialog(*this, "frmDirSelect");
    setWindowTitle(QString());
    tvFolders = new QTreeWidget(this);
    tvFolders->setObjectName("tvFolders");
    tvFolders->setHeaderHidden(true);
    tvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName("txtPath");
    cmdOK = new QPushButton(QString::fromStdString(gLanguage().G_Ok()), this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton(QString::fromStdString(gLanguage().G_Cancel()), this);
    cmdCancel->setObjectName("cmdCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tvFolders, 1);
    outer->addWidget(txtPath);
    outer->addLayout(buttons);
    resize(480, 420);

    // The one top-level item is the root; every other item hangs below it.
    tvFolders->addTopLevelItem(NewItem("/", "/"));
    connect(tvFolders, &QTreeWidget::itemExpanded, this, &frmDirSelect::Fill);
    connect(tvFolders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { Picked(item); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    mdlWinSys::SetConfirmButton(*this, *cmdOK);
    // The box comes first in the tab order and holds the focus when the dialog opens.
    setTabOrder(txtPath, tvFolders);
    txtPath->setFocus();
}

void frmDirSelect::Fill(QTreeWidgetItem* item) {
    // The flag is set before listing, so later expansions add no duplicate children.
    if (item->data(0, kFilledRole).toBool()) return;
    item->setData(0, kFilledRole, true);
    const std::string folder = PathOf(item);
    const std::vector<std::string> names = SubfolderNames(folder);
    // Child paths end in "/", matching the prefixes SelectFolder compares against.
    for (const std::string& name : names) item->addChild(NewItem(PathText::Shown(name), folder + name + "/"));
    // A folder without subfolders loses its arrow once listed.
    if (names.empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* frmDirSelect::Child(QTreeWidgetItem* parent, const std::string& path) {
    Fill(parent);
    for (int i = 0; i < parent->childCount(); ++i)
        if (PathOf(parent->child(i)) == path) return parent->child(i);
    return nullptr;
}

void frmDirSelect::Picked(QTreeWidgetItem* item) {
    if (!item) return;
    mdlDirSelect::ShowFolder(txtPath, PathOf(item));
    txtPath->selectAll();
}

bool frmDirSelect::SelectFolder(const std::string& folder) {
    std::string path = TrimBlanks(folder);
    // Only an absolute path to an existing folder is accepted.
    if (path.empty() || path.front() != '/' || !mdlMain::FolderExists(path)) return false;
    if (path.back() != '/') path += '/';
    QTreeWidgetItem* item = tvFolders->topLevelItem(0);
    // For "/home/user/" the slashes at 5 and 10 give "/home/" and then "/home/user/". item becomes
    // null at a level the tree does not list, such as a hidden folder, and the walk stops.
    for (std::size_t slash = path.find('/', 1); item && slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // Repeated slashes give empty components, which are skipped.
        if (slash == 0 || path[slash - 1] == '/') continue;  // "//"
        item->setExpanded(true);
        item = Child(item, path.substr(0, slash + 1));
    }
    if (item) {
        tvFolders->setCurrentItem(item);
        tvFolders->scrollToItem(item);
    } else {
        // Without a matching item the selection is cleared and the path is only written into the
        // box.
        tvFolders->setCurrentItem(nullptr);
        mdlDirSelect::ShowFolder(txtPath, path);
        txtPath->selectAll();
    }
    return true;
}

std::string frmDirSelect::Chosen() const {
    std::string chosen = mdlDirSelect::FolderOf(txtPath);
    if (chosen.empty()) return chosen;
    // Made plain as the file dialogs do ("/a//b/../c" is "/a/c"), when it is text: bytes that
    // are not UTF-8 name a folder picked in the tree, which is plain already.
    if (const QString text = QString::fromStdString(chosen); text.toStdString() == chosen)
        chosen = QDir::cleanPath(text).toStdString();
    // A trailing "/" is added, so "/a/c" becomes "/a/c/".
    if (chosen.back() != '/') chosen += '/';
    return chosen;
}
