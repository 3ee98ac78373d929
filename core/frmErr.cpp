/*
 * Sets up the error dialog with fixed geometry, the warning icon and one button that accepts the
 * dialog.
 */
#include "core/frmErr.h"

#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

frmErr::frmErr()
    : MsgDialog(QSize(319, 114), QRect(19, 19, 32, 32), QRect(60, 26, 241, 46), mdlWinSys::kIconWarning) {
    // The caption starts empty; SetCaptions fills it from the language strings.
    cmdYes_ = AddButton("cmdYes", QRect(127, 81, 89, 22), "");
    connect(cmdYes_, &QPushButton::clicked, this, &QDialog::accept);
    SetCaptions();
}

void frmErr::SetCaptions() {
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));
    cmdYes_->setText(QString::fromStdString(gLanguage().G_Ok()));
}
