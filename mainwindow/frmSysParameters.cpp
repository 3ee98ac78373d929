/*
 * The system parameters dialog: nine drop-down lists and four check boxes, shown locked until
 * Change unlocks them. The constructor builds and lays out the controls, then runs Form_Load,
 * which sets captions, fills the lists, shows the values read from the configuration and locks the
 * controls. Save writes the controls into the configuration and saves the file; on failure it
 * restores the earlier values and stays in edit mode. On success it refreshes the main window's
 * units and closes. Cancel shows the stored values again and closes. values_ lists every editable
 * control so SetChanging can switch them together.
 */
#include "mainwindow/frmSysParameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clsLanguage.h"
#include "core/mdlMain.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"
#include "platform/QtText.h"
#include "workbench/MainForm.h"

namespace {

template <typename T>
T* Named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

void Fill(QComboBox* box, const std::vector<std::string>& entries) {
    // Clearing first lets a refill replace the entries instead of adding to them.
    box->clear();
    for (const auto& e : entries) box->addItem(Q(e));
}

// Both ends are included: Numbers(1, 10, s) gives ten entries from "1" followed by s up to "10"
// followed by s, and Numbers(0, 5) gives "0" to "5".
std::vector<std::string> Numbers(int first, int last, const std::string& suffix = {}) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(std::to_string(n) + suffix);
    return out;
}

}  // namespace

frmSysParameters::frmSysParameters(QWidget* parent)
    : QDialog(parent, mdlWinSys::kFixedDialogFlags) {
    mdlWinSys::SetUpDialog(*this, "frmSysParameters");
    lblLocation = Named<QLabel>(this, "lblLocation");
    cboPicNotes_Location = Named<QComboBox>(this, "cboPicNotes_Location");
    lblSize = Named<QLabel>(this, "lblSize");
    cboPicNotes_Width = Named<QComboBox>(this, "cboPicNotes_Width");
    lblSoLong = Named<QLabel>(this, "lblSoLong");
    cboPicNotes_Hold = Named<QComboBox>(this, "cboPicNotes_Hold");
    lblWorkModel = Named<QLabel>(this, "lblWorkModel");
    cboWorkModel = Named<QComboBox>(this, "cboWorkModel");
    lblWorkDisk = Named<QLabel>(this, "lblWorkDisk");
    cboWorkDisk = Named<QComboBox>(this, "cboWorkDisk");
    lblDepth = Named<QLabel>(this, "lblDepth");
    cboPathSelect_Depth = Named<QComboBox>(this, "cboPathSelect_Depth");
    lblAreaFormat = Named<QLabel>(this, "lblAreaFormat");
    cboAreaFormat_Format = Named<QComboBox>(this, "cboAreaFormat_Format");
    lblShowUnits = Named<QLabel>(this, "lblShowUnits");
    cboUnits_LenUnit = Named<QComboBox>(this, "cboUnits_LenUnit");
    lblTypesetingFlag = Named<QLabel>(this, "lblTypesetingFlag");
    cboTypesettingFlag_TypesettingFlag = Named<QComboBox>(this, "cboTypesettingFlag_TypesettingFlag");
    chkPicCopy_AutoReset = Named<QCheckBox>(this, "chkPicCopy_AutoReset");
    chkAllowAotoCut = Named<QCheckBox>(this, "chkAllowAotoCut");
    chkAllowSelectOutPath = Named<QCheckBox>(this, "chkAllowSelectOutPath");
    chkAllowTypesettingFlag = Named<QCheckBox>(this, "chkAllowTypesettingFlag");
    // SetCaptions and SetChanging use the slots 0, 1 and 2 as Change, Save and Cancel.
    for (std::size_t i = 0; i < cmdSysSeting_.size(); ++i) {
        cmdSysSeting_[i] = new QPushButton(this);
        cmdSysSeting_[i]->setObjectName(QString("cmdSysSeting%1").arg(i));
    }
    // The thirteen controls that SetChanging enables and disables together.
    values_ = {cboPicNotes_Location, cboPicNotes_Width,   cboPicNotes_Hold,      cboWorkModel,
               cboWorkDisk,          cboPathSelect_Depth, cboAreaFormat_Format,  cboUnits_LenUnit,
               cboTypesettingFlag_TypesettingFlag,        chkPicCopy_AutoReset,  chkAllowAotoCut,
               chkAllowSelectOutPath, chkAllowTypesettingFlag};

    // Two columns of labelled lists, the check boxes below, the buttons at the bottom.
    auto* grid = new QGridLayout;
    const std::vector<std::pair<QLabel*, QComboBox*>> rows = {
        {lblLocation, cboPicNotes_Location}, {lblSize, cboPicNotes_Width},   {lblSoLong, cboPicNotes_Hold},
        {lblWorkModel, cboWorkModel},        {lblWorkDisk, cboWorkDisk},     {lblDepth, cboPathSelect_Depth},
        {lblAreaFormat, cboAreaFormat_Format}, {lblShowUnits, cboUnits_LenUnit},
        {lblTypesetingFlag, cboTypesettingFlag_TypesettingFlag}};
    for (int i = 0; i < int(rows.size()); ++i) {
        grid->addWidget(rows[std::size_t(i)].first, i, 0);
        grid->addWidget(rows[std::size_t(i)].second, i, 1);
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (auto* b : cmdSysSeting_) buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    for (auto* c : {chkPicCopy_AutoReset, chkAllowAotoCut, chkAllowSelectOutPath, chkAllowTypesettingFlag})
        outer->addWidget(c);
    outer->addStretch(1);
    outer->addLayout(buttons);
    setFixedSize(460, 440);
    // Return saves, so it does nothing until Change; Escape closes without saving, as Cancel.
    mdlWinSys::SetConfirmButton(*this, *cmdSysSeting_[1]);

    // Shows or hides the disk row as the work model changes.
    connect(cboWorkModel, &QComboBox::currentIndexChanged, this, [this] { cboWorkModel_Click(); });
    for (int i = 0; i < int(cmdSysSeting_.size()); ++i)
        connect(cmdSysSeting_[std::size_t(i)], &QPushButton::clicked, this, [this, i] { cmdSysSeting_Click(i); });
    Form_Load();
}

void frmSysParameters::SetCaptions() {
    const clsLanguage& t = gLanguage();
    setWindowTitle(Q(t.F_SysParameters_Caption()));
    lblLocation->setText(Q(t.F_SysParameters_Location()));
    lblSize->setText(Q(t.F_SysParameters_Size()));
    lblSoLong->setText(Q(t.F_SysParameters_SoLong()));
    lblDepth->setText(Q(t.F_SysParameters_Depth()));
    lblAreaFormat->setText(Q(t.F_SysParameters_Decimal()));
    lblShowUnits->setText(Q(t.F_SysParameters_ShowUnits()));
    lblTypesetingFlag->setText(Q(t.F_SysParameters_TypesetingFlag()));
    lblWorkModel->setText(Q(t.F_SysParameters_WorkModel()));
    lblWorkDisk->setText(Q(t.F_SysParameters_WorkDisk()));
    chkPicCopy_AutoReset->setText(Q(t.F_SysParameters_AutoReset()));
    chkAllowAotoCut->setText(Q(t.F_SysParameters_AllowSelectCut()));
    chkAllowSelectOutPath->setText(Q(t.F_SysParameters_AllowSelectOutPath()));
    chkAllowTypesettingFlag->setText(Q(t.F_SysParameters_AllowSelectTypesetingFlag()));
    cmdSysSeting_[0]->setText(Q(t.G_Changes()));
    cmdSysSeting_[1]->setText(Q(t.G_Save()));
    cmdSysSeting_[2]->setText(Q(t.G_Cancel()));
}

void frmSysParameters::FillLists() {
    const clsLanguage& t = gLanguage();
    Fill(cboPicNotes_Location, {t.G_Notes_No(), t.G_Notes_Bottom(), t.G_Notes_Right()});
    Fill(cboPicNotes_Width, Numbers(1, 10, t.G_Mm()));
    Fill(cboPicNotes_Hold, {t.F_SysParameters_HoldFront(), t.F_SysParameters_HoldBack()});
    Fill(cboWorkModel, {t.F_SysParameters_RamWorkModel(), t.F_SysParameters_DiskWorkModel()});
    // The drives found now are kept, so FromConfig can check the stored disk against the same list
    // the box shows.
    disks_ = mdlMain::GetFixedDrives();
    Fill(cboWorkDisk, disks_);
    // Entries start at 1, so the stored index is one less than the depth shown: index 4 shows "5".
    Fill(cboPathSelect_Depth, Numbers(1, 50));
    // Entries start at 0, so here the index equals the number of decimals shown.
    Fill(cboAreaFormat_Format, Numbers(0, 5));
    Fill(cboUnits_LenUnit, {t.F_SysParameters_ShowInch(), t.F_SysParameters_ShowCm()});
    Fill(cboTypesettingFlag_TypesettingFlag, {t.F_SysParameters_UseTips(), t.F_SysParameters_UsePixel(),
                                              t.F_SysParameters_UseSize()});
}

void frmSysParameters::Form_Load() {
    SetCaptions();
    FillLists();
    ShowValues(SysParameters::FromConfig(disks_));
    SetChanging(false);
}

void frmSysParameters::ShowValues(const SysParameters& p) {
    cboPicNotes_Location->setCurrentIndex(p.Location);
    cboPicNotes_Width->setCurrentIndex(p.Width);
    cboPicNotes_Hold->setCurrentIndex(p.Hold);
    cboWorkModel->setCurrentIndex(p.WorkModel);
    // A disk not found in the list selects nothing (index -1), and ReadValues then reads an empty
    // disk name.
    cboWorkDisk->setCurrentIndex(cboWorkDisk->findText(Q(p.WorkDisk), Qt::MatchExactly | Qt::MatchCaseSensitive));
    cboPathSelect_Depth->setCurrentIndex(p.Depth);
    cboAreaFormat_Format->setCurrentIndex(p.Decimals);
    cboUnits_LenUnit->setCurrentIndex(p.LenUnit);
    cboTypesettingFlag_TypesettingFlag->setCurrentIndex(p.TypesettingFlag);
    chkPicCopy_AutoReset->setChecked(p.AutoReset);
    chkAllowAotoCut->setChecked(p.AllowAotoCut);
    chkAllowSelectOutPath->setChecked(p.AllowSelectOutPath);
    chkAllowTypesettingFlag->setChecked(p.AllowTypesettingFlag);
    // Called directly because an unchanged work-model index emits no signal, and the disk row's
    // visibility must still match it.
    cboWorkModel_Click();
}

// The lists are stored as indexes, except the disk, which is stored by its text.
SysParameters frmSysParameters::ReadValues() const {
    SysParameters p;
    p.Location = cboPicNotes_Location->currentIndex();
    p.Width = cboPicNotes_Width->currentIndex();
    p.Hold = cboPicNotes_Hold->currentIndex();
    p.WorkModel = cboWorkModel->currentIndex();
    p.WorkDisk = cboWorkDisk->currentText().toStdString();
    p.Depth = cboPathSelect_Depth->currentIndex();
    p.Decimals = cboAreaFormat_Format->currentIndex();
    p.LenUnit = cboUnits_LenUnit->currentIndex();
    p.TypesettingFlag = cboTypesettingFlag_TypesettingFlag->currentIndex();
    p.AutoReset = chkPicCopy_AutoReset->isChecked();
    p.AllowAotoCut = chkAllowAotoCut->isChecked();
    p.AllowSelectOutPath = chkAllowSelectOutPath->isChecked();
    p.AllowTypesettingFlag = chkAllowTypesettingFlag->isChecked();
    return p;
}

// Locked means the value controls and Save and Cancel are disabled with only Change enabled;
// editing is the reverse.
void frmSysParameters::SetChanging(bool changing) {
    for (QWidget* w : values_) w->setEnabled(changing);
    cmdSysSeting_[0]->setEnabled(!changing);
    cmdSysSeting_[1]->setEnabled(changing);
    cmdSysSeting_[2]->setEnabled(changing);
}

void frmSysParameters::cboWorkModel_Click() {
    // Index 0 is the RAM entry and index 1 the disk entry, as FillLists adds them, so the disk row
    // is shown only for disk mode.
    const bool disk = cboWorkModel->currentIndex() > 0;
    lblWorkDisk->setVisible(disk);
    cboWorkDisk->setVisible(disk);
}

void frmSysParameters::cmdSysSeting_Click(int index) {
    switch (index) {
        case 0:
            SetChanging(true);
            cboPicNotes_Location->setFocus();
            break;
        case 1: {
            // The earlier configuration is captured before ToConfig overwrites it, so a failed
            // save can put it back.
            const SysParametersBackup before;
            ReadValues().ToConfig();
            if (!mdlMain::SaveConfig()) {
                // Nothing takes effect that the file does not hold; the operator may try again.
                before.Restore();
                // The message names the configuration file that could not be written.
                mdlMain::ShowErr(gLanguage().F_SysParameters_SaveErr() + " " + mdlMain::gConfigFile);
                return;
            }
            SetChanging(false);
            if (gMainForm) gMainForm->RefreshUnitsShow();
            accept();
            break;
        }
        default:
            // Reloading from the configuration drops any edits before the dialog closes.
            ShowValues(SysParameters::FromConfig(disks_));
            SetChanging(false);
            reject();
            break;
    }
}
