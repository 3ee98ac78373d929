/*
 * Builds a fixed-size search window with a text box, a single-choice list of matching folders, two
 * option boxes and a close button. Enter in the box runs the folder search, passing the open
 * workbench's current device input folder, and fills the list with the matches. Enter or a double
 * click in the list hands the current folder to that workbench. The option boxes are preset from
 * the global configuration when the window loads. Through done, they are written back once, and
 * only when they differ.
 */
#include "workbench/frmPathCx.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PathText.h"
#include "core/TextTrim.h"
#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlMainKeys.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"
#include "platform/QtText.h"
#include "workbench/FolderHistory.h"
#include "workbench/FolderNameSearch.h"
#include "workbench/MainForm.h"
#include "workbench/TypesettingForm.h"

namespace {

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

frmPathCx::frmPathCx(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, "frmPathCx");
    lblPathInclude = new QLabel(this);
    lblPathInclude->setObjectName("lblPathInclude");
    txtPathCx_ = new QLineEdit(this);
    txtPathCx_->setObjectName("txtPathCx");
    lvPath_ = new QListWidget(this);
    lvPath_->setObjectName("lvPath");
    lvPath_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One box per array slot; the names chkOption0 and chkOption1 match the indexes chkOption()
    // takes.
    for (std::size_t i = 0; i < chkOption_.size(); ++i) {
        chkOption_[i] = new QCheckBox(this);
        chkOption_[i]->setObjectName(QString("chkOption%1").arg(i));
    }
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    // Keeps Close from becoming the default button that Enter would press.
    cmdCancel->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(lblPathInclude);
    search->addWidget(txtPathCx_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(search);
    outer->addWidget(lvPath_, 1);
    outer->addWidget(chkOption_[0]);
    outer->addWidget(chkOption_[1]);
    outer->addLayout(bottom);
    setFixedSize(320, 400);

    // The filter lets this window catch Enter in the box and the list before they handle it
    // themselves.
    txtPathCx_->installEventFilter(this);
    lvPath_->installEventFilter(this);
    connect(lvPath_, &QListWidget::itemDoubleClicked, this, [this] { lvPath_Pick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmPathCx::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.F_Typeseting_T_SearchPath()));
    lblPathInclude->setText(Q(t.F_PathCx_Include()));
    chkOption_[0]->setText(Q(t.F_PathCx_LoadPic()));
    chkOption_[1]->setText(Q(t.F_PathCx_AfterSelectClose()));
    cmdCancel->setText(Q(t.G_Close()));
}

void frmPathCx::Form_Load() {
    SetCaptions();
    lvPath_->clear();
    // The states at opening are remembered so Form_Unload can tell whether the operator changed
    // either box.
    openedWith_ = {mdlMain::gPathSearchAutoLoad, mdlMain::gPathSearchAutoClose};
    for (std::size_t i = 0; i < chkOption_.size(); ++i) chkOption_[i]->setChecked(openedWith_[i]);
}

// The settings are written only when the operator changed a box, and then both together.
void frmPathCx::Form_Unload() {
    // Guarded so the boxes are compared and saved at most once, however many times done runs.
    if (unloaded_) return;
    unloaded_ = true;
    const bool load = chkOption_[0]->isChecked(), close = chkOption_[1]->isChecked();
    if (load == openedWith_[0] && close == openedWith_[1]) return;
    mdlMain::gPathSearchAutoLoad = load;
    mdlMain::gPathSearchAutoClose = close;
    mdlMain::SavePathSearchConfig();
}

void frmPathCx::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frmPathCx::txtPathCx_Search() {
    lvPath_->clear();
    // Blanks around the key are dropped; an empty key only clears the list.
    const std::string key = TrimBlanks(txtPathCx_->text().toStdString());
    if (key.empty()) return;
    TypesettingForm* workbench = CurTypesettingForm();
    // Without an open workbench the search gets an empty first folder.
    const std::string first = workbench ? workbench->GetCurDeviceInPath() : std::string();
    const std::vector<std::string> found =
        FolderNameSearch::Find(key, first, gMainForm ? gMainForm->MainInPaths() : nullptr);
    if (found.empty()) {
        mdlMain::ShowInfo(gLanguage().F_PathCx_UnFindPath());
        return;
    }
    AddMatchingFolders(found);
    // The first match is selected and the list focused, so a second Enter picks it at once.
    lvPath_->setCurrentRow(0);
    lvPath_->setFocus();
}

void frmPathCx::AddMatchingFolders(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // Each row shows the history text of the path, keeps the path itself in its user data for
        // the pick, and shows the full path as a tooltip.
        auto* item = new QListWidgetItem(PathText::Shown(FolderHistory::ItemText(path)), lvPath_);
        item->setData(Qt::UserRole, PathText::Keep(path));
        item->setToolTip(PathText::Shown(path));
    }
}

void frmPathCx::lvPath_Pick() {
    QListWidgetItem* item = lvPath_->currentItem();
    TypesettingForm* workbench = CurTypesettingForm();
    // Nothing happens unless a row is both current and selected and a workbench is open.
    if (!item || !item->isSelected() || !workbench) return;
    const std::string path = PathText::Kept(item->data(Qt::UserRole));
    if (chkOption_[0]->isChecked()) workbench->LoadPicList(path);
    // A row whose folder AddLsJl reports as added is removed, and its item freed by delete.
    if (workbench->AddLsJl(path)) delete item;
    if (chkOption_[1]->isChecked()) {
        reject();
        return;
    }
    // When the window stays open, focus goes back to the box for the next search.
    txtPathCx_->setFocus();
}

bool frmPathCx::eventFilter(QObject* watched, QEvent* event) {
    // Entering the box selects its text, so typing replaces the last key.
    if (event->type() == QEvent::FocusIn && watched == txtPathCx_) mdlMain::SelectAllText(txtPathCx_);
    if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == txtPathCx_) {
            txtPathCx_Search();
            return true;
        }
        if (watched == lvPath_) {
            lvPath_Pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter belongs to the box or the list that has the focus, never to a button.
void frmPathCx::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) return;
    QDialog::keyPressEvent(event);
}
