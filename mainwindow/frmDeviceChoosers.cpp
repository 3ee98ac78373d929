// The device editor's folder pickers, profile chooser and colour button.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include "core/AppPath.h"
#include "core/TextTrim.h"
#include "core/mdlDirSelect.h"
#include "mainwindow/frmDevice.h"
#include "mainwindow/frmRGBSeting.h"

namespace {

// Profiles are named in either letter case on a case-sensitive file system.
const QStringList kIccFilters = {"ICC File(*.Icc *.icc *.ICC)", "ICM File(*.Icm *.icm *.ICM)", "All Files(*)"};

// The box keeps the chosen folder's bytes, whatever code page names it.
void BrowseInto(QWidget* owner, QLineEdit* box) {
    const std::string chosen = mdlDirSelect::BrowseForFolder(owner, mdlDirSelect::FolderOf(box));
    if (!chosen.empty()) mdlDirSelect::ShowFolder(box, chosen);
}

}  // namespace

void frmDevice::cmdInPath_Click() { BrowseInto(this, txtInPath); }

void frmDevice::cmdOutPath_Click() { BrowseInto(this, txtOutPath); }

void frmDevice::cmdSelectIccFile_Click() { ChooseIccFile(txtIccFile); }

void frmDevice::cmdSelectPicIccFile_Click() { ChooseIccFile(txtPicIccFile); }

void frmDevice::ChooseIccFile(QLineEdit* box) {
    QFileDialog dialog(this, "ICC", QString::fromStdString(AppPath() + "/Icc"));
    dialog.setObjectName("cdlSelectIccFile");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(kIccFilters);
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    mdlDirSelect::ShowFolder(box, TrimBlanks(QFile::encodeName(dialog.selectedFiles().first()).toStdString()));
}

void frmDevice::cmdRGB_Click() {
    frmRGBSeting colours(*this);
    colours.exec();
}
