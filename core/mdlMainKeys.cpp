/*
 * Keyboard helpers for the input boxes, built on Qt widgets and key events.
 */
#include "core/mdlMainKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace mdlMain {

void SelectAllText(QWidget* control) {
    if (!control) return;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
        return;
    }
    // Combo and spin boxes edit through an inner line edit.
    if (auto* inner = control->findChild<QLineEdit*>()) inner->setCursorPosition(0);
}

bool IsEnterKey(int keyCode) { return keyCode == 13 || keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter; }

void EnterToTab(int& keyCode) {
    if (!IsEnterKey(keyCode)) return;
    // The code is cleared before the focus check, so the caller drops the key even when no widget
    // has the focus.
    keyCode = 0;
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(target, &tab);
}

}  // namespace mdlMain
