/*
 * Sets up the yes/no dialog; both buttons record the answer in mdlMain::gDialogAnswer and then
 * accept the dialog.
 */
#include "core/frmYesNo.h"

#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "core/mdlWinSys.h"

frmYesNo::frmYesNo()
    : MsgDialog(QSize(319, 113), QRect(17, 23, 32, 32), QRect(59, 27, 241, 45), mdlWinSys::kIconQuestion) {
    // No is added before yes, so the tab order and focus are set explicitly to put no first.
    cmdArray_[1] = AddButton("cmdNo", QRect(175, 81, 78, 22), "");
    cmdArray_[0] = AddButton("cmdYes", QRect(79, 81, 78, 22), "");
    setTabOrder(cmdArray_[1], cmdArray_[0]);
    cmdArray_[1]->setFocus();
    // Each lambda captures its own index by value, so a click reports 0 for yes and 1 for no.
    for (int i = 0; i < 2; ++i)
        connect(cmdArray_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdArray_Click(i); });
    SetCaptions();
}

void frmYesNo::SetCaptions() {
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));
    cmdArray_[0]->setText(QString::fromStdString(gLanguage().G_Yes()));
    cmdArray_[1]->setText(QString::fromStdString(gLanguage().G_No()));
}

void frmYesNo::cmdArray_Click(int index) {
    // Both buttons accept the dialog, so exec's result alone does not tell yes from no.
    mdlMain::gDialogAnswer = index == 0 ? 1 : 0;
    accept();
}
