/*
 * Sets up the information dialog with fixed geometry, the information icon and one accepting
 * button.
 */
#include "core/frmInfo.h"

#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

frmInfo::frmInfo()
    : MsgDialog(QSize(321, 116), QRect(20, 22, 32, 32), QRect(62, 28, 241, 52), mdlWinSys::kIconInformation) {
    // The caption starts empty; SetCaptions fills it from the language strings.
    cmdYes_ = AddButton("cmdYes", QRect(121, 82, 89, 22), "");
    connect(cmdYes_, &QPushButton::clicked, this, &QDialog::accept);
    SetCaptions();
}

void frmInfo::SetCaptions() {
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));
    cmdYes_->setText(QString::fromStdString(gLanguage().G_Ok()));
}
