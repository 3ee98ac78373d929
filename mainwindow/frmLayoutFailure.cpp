/*
 * Shows a failed layout's text in a message box with the warning sign, a Copy button and OK. OK
 * accepts the dialog; Copy puts the message on the clipboard.
 */
#include "mainwindow/frmLayoutFailure.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "core/clsLanguage.h"
#include "core/mdlWinSys.h"

frmLayoutFailure::frmLayoutFailure(const std::string& text)
    : MsgDialog(QSize(319, 114), QRect(19, 19, 32, 32), QRect(60, 26, 241, 46), mdlWinSys::kIconWarning) {
    setObjectName("frmLayoutFailure");
    cmdCopy_ = AddButton("cmdCopy", QRect(79, 81, 78, 22), gLanguage().G_Copy());
    cmdYes_ = AddButton("cmdYes", QRect(175, 81, 78, 22), gLanguage().G_Ok());
    // A click on Copy leaves the focus on OK, so that Return still closes the message.
    cmdCopy_->setFocusPolicy(Qt::TabFocus);
    // OK comes first in the tab order and holds the starting focus.
    setTabOrder(cmdYes_, cmdCopy_);
    cmdYes_->setFocus();
    connect(cmdCopy_, &QPushButton::clicked, this, &frmLayoutFailure::cmdCopy_Click);
    connect(cmdYes_, &QPushButton::clicked, this, &QDialog::accept);
    ShowInfo(text);
}

void frmLayoutFailure::cmdCopy_Click() {
    // The text is read back from the shown label, so the whole message is copied.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(lblInfo()->text());
}
