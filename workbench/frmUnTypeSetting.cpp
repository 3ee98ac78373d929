/*
 * Lists the pictures that UnTypesetPics::Search finds under the devices' input roots, and on OK
 * can add their folders to the workbench's folder history. The constructor builds and lays out the
 * widgets. Form_Load runs on the first show only and fills the captions and the root list.
 * cmdSearch_Click fills found_ and the text box, and cmdExit_Click reads found_ back. The roots
 * object is taken from the main form at load, and is dropped on OK or on close.
 */
#include "workbench/frmUnTypeSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PathText.h"
#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"
#include "platform/QtText.h"
#include "workbench/MainForm.h"
#include "workbench/TypesettingForm.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsDeviceMainInPaths.h"

frmUnTypeSetting::frmUnTypeSetting(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, "frmUnTypeSetting");
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setWordWrap(true);
    lblPath = new QLabel(this);
    lblPath->setObjectName("lblPath");
    cboPaths = new QComboBox(this);
    cboPaths->setObjectName("cboPaths");
    cboPaths->setEditable(false);
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName("cmdSearch");
    txtList = new QPlainTextEdit(this);
    txtList->setObjectName("txtList");
    txtList->setReadOnly(true);
    txtList->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stpBar = new QProgressBar(this);
    stpBar->setObjectName("stpBar");
    stpBar->setTextVisible(false);
    stpBar->setVisible(false);
    chkToLsJl = new QCheckBox(this);
    chkToLsJl->setObjectName("chkToLsJl");
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName("cmdExit");

    auto* roots = new QHBoxLayout;
    roots->addWidget(lblPath);
    roots->addWidget(cboPaths, 1);
    roots->addWidget(cmdSearch);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkToLsJl, 1);
    bottom->addWidget(cmdExit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblTitle);
    outer->addLayout(roots);
    outer->addWidget(txtList, 1);
    outer->addWidget(stpBar);
    outer->addLayout(bottom);
    setFixedSize(560, 420);
    // Return searches until a search has run; then it confirms.
    mdlWinSys::SetConfirmButton(*this, *cmdSearch);

    connect(cmdSearch, &QPushButton::clicked, this, &frmUnTypeSetting::cmdSearch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUnTypeSetting::cmdExit_Click);
}

void frmUnTypeSetting::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.F_UnTypeSetting_Caption()));
    lblTitle->setText(Q(t.F_UnTypeSetting_Title()));
    lblPath->setText(Q(t.F_UnTypeSetting_Path()));
    cmdSearch->setText(Q(t.F_UnTypeSetting_Search()));
    chkToLsJl->setText(Q(t.F_UnTypeSetting_ImportToList()));
    cmdExit->setText(Q(t.G_Ok()));
}

void frmUnTypeSetting::showEvent(QShowEvent* event) {
    // loaded_ makes this run once, so FromMain must be set before the first show, and later shows
    // keep the same list.
    if (!loaded_) Form_Load();
    QDialog::showEvent(event);
}

void frmUnTypeSetting::Form_Load() {
    loaded_ = true;
    SetCaptions();
    // When opened from the main window the box is always off and cannot be changed.
    chkToLsJl->setChecked(!FromMain && mdlMain::gUnTypeSettingToLsJl);
    chkToLsJl->setEnabled(!FromMain);
    // cmdExit_Click compares against this value, so the setting is saved only when the operator
    // changed it.
    toLsJlTag_ = chkToLsJl->isChecked();
    m_MainInPaths = gMainForm ? gMainForm->MainInPaths() : nullptr;
    cboPaths->clear();
    // Entry 0 means all roots, and cmdSearch_Click tests index 0 for it. Each root entry keeps its
    // raw path as item data, read back with PathText::Kept.
    cboPaths->addItem(Q(gLanguage().F_UnTypeSetting_AllPath()));
    if (m_MainInPaths) {
        // InitIdx restarts the walk, and an empty path ends it. The same walk runs again in
        // cmdSearch_Click, so each walk must start with InitIdx.
        m_MainInPaths->InitIdx();
        for (std::string path = m_MainInPaths->GetNextMainInPath(); !path.empty();
             path = m_MainInPaths->GetNextMainInPath())
            cboPaths->addItem(PathText::Shown(path), PathText::Keep(path));
    }
    cboPaths->setCurrentIndex(0);
}

void frmUnTypeSetting::Form_Unload() { m_MainInPaths = nullptr; }

// The progress bar runs over the folders of the root being searched and is repainted after each.
UnTypesetPics::Found frmUnTypeSetting::SearchUnTypesetPics(const std::string& root) {
    const auto progress = [this](int folder, int folders) {
        // The maximum is folders - 1, so the last folder fills the bar: with 5 folders the maximum
        // is 4. With a single folder, the 0..1 range set by cmdSearch_Click stays.
        if (folders > 1 && stpBar->maximum() != folders - 1) stpBar->setMaximum(folders - 1);
        stpBar->setValue(folder);
        // repaint draws at once. The search runs inside the click handler, so a queued update
        // would not show until the search ends.
        stpBar->repaint();
    };
    return UnTypesetPics::Search(root, mdlMain::gPathSelectDepth, progress);
}

void frmUnTypeSetting::cmdSearch_Click() {
    txtList->clear();
    found_.clear();
    // The range is reset on each search so that the previous search's maximum does not carry over.
    stpBar->setRange(0, 1);
    stpBar->setValue(0);
    stpBar->setVisible(true);
    UnTypesetPics::Found total;
    // With all roots, each root is searched in turn and its results are appended to total.
    if (cboPaths->currentIndex() == 0) {
        if (m_MainInPaths) {
            m_MainInPaths->InitIdx();
            for (std::string path = m_MainInPaths->GetNextMainInPath(); !path.empty();
                 path = m_MainInPaths->GetNextMainInPath())
                total.Append(SearchUnTypesetPics(path));
        }
    } else {
        total = SearchUnTypesetPics(PathText::Kept(cboPaths->currentData()));
    }
    // found_ keeps the listed paths as text, and cmdExit_Click splits them again into lines.
    found_ = UnTypesetPics::Lines(total.Pics);
    txtList->setPlainText(Q(found_));
    mdlMain::ShowInfo(UnTypesetPics::SearchMessage(total));
    stpBar->setVisible(false);
    // From now on Return confirms, also while the search button keeps the focus a click gave it.
    cmdSearch->setAutoDefault(false);
    cmdExit->setDefault(true);
}

void frmUnTypeSetting::cmdExit_Click() {
    // Only a workbench-opened window saves the box, and only when its value differs from the one
    // at load.
    if (!FromMain && chkToLsJl->isChecked() != toLsJlTag_) {
        mdlMain::gUnTypeSettingToLsJl = chkToLsJl->isChecked();
        mdlMain::SaveUnTypeSettingConfig();
    }
    TypesettingForm* workbench = CurTypesettingForm();
    // Folders are added in list order, and the first AddLsJl that returns false stops the rest.
    if (chkToLsJl->isChecked() && workbench && m_MainInPaths) {
        for (const std::string& pic : UnTypesetPics::SplitLines(found_))
            if (!workbench->AddLsJl(UnTypesetPics::HistoryFolderOf(*m_MainInPaths, pic))) break;
    }
    // The roots pointer is dropped before the dialog closes.
    Form_Unload();
    accept();
}

void frmUnTypeSetting::closeEvent(QCloseEvent* event) {
    // Closing through the frame drops the pointer too, but saves nothing and adds no history.
    Form_Unload();
    QDialog::closeEvent(event);
}
