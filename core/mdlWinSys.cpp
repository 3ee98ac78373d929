/*
 * Dresses the program's dialogs: it places a style's message-box icon as a child label, sets the
 * dialog font and object name, and decides which push button Return presses.
 */
#include "core/mdlWinSys.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace mdlWinSys {

namespace {

constexpr int kIconSize = 32;

// Maps the four icon positions to the style's message-box pixmaps; any other position gives false
// and leaves out unset.
bool StandardIcon(int32_t position, QStyle::StandardPixmap& out) {
    switch (position) {
    case kIconWarning: out = QStyle::SP_MessageBoxWarning; return true;
    case kIconQuestion: out = QStyle::SP_MessageBoxQuestion; return true;
    case kIconError: out = QStyle::SP_MessageBoxCritical; return true;
    case kIconInformation: out = QStyle::SP_MessageBoxInformation; return true;
    default: return false;
    }
}

}  // namespace

void DrawSysIcon(QWidget* window, int32_t position, int32_t x, int32_t y) {
    QStyle::StandardPixmap which;
    if (!window || !StandardIcon(position, which)) return;
    const QIcon icon = window->style()->standardIcon(which, nullptr, window);
    const QPixmap pixmap = icon.pixmap(kIconSize, kIconSize);
    if (pixmap.isNull()) return;
    // A child label keeps the picture through every repaint of the window.
    auto* label = new QLabel(window);
    label->setObjectName("SysIcon");
    label->setPixmap(pixmap);
    label->setGeometry(x, y, kIconSize, kIconSize);
    label->setFocusPolicy(Qt::NoFocus);
    label->show();
}

void SetUpDialog(QDialog& dialog, const char* objectName) {
    if (objectName) dialog.setObjectName(objectName);
    dialog.setFont(QFont("Tahoma", 9));
}

void SetConfirmButton(QDialog& dialog, QPushButton& confirm) {
    // Each push button whose own window is this dialog gets auto-default, so a focused one takes
    // Return; buttons inside child windows are left as they are.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->window() == &dialog) button->setAutoDefault(true);
    // Set after the loop, making confirm the button Return presses when no other push button has
    // the focus.
    confirm.setDefault(true);
}

}  // namespace mdlWinSys
