#pragma once

class QWidget;

// Keyboard helpers of the input boxes.
namespace mdlMain {

// Puts the selection start of `control` at 0; a line edit gets its whole text selected.
// Called when an input box gets the focus.
void SelectAllText(QWidget* control);

// Whether keyCode is Enter: 13, Qt::Key_Return or the keypad's Qt::Key_Enter.
bool IsEnterKey(int keyCode);

// When keyCode is Enter (13, Qt::Key_Return or Qt::Key_Enter), sets it to 0 and sends one
// Tab key stroke to the focused widget so the focus moves on. Other codes stay as they are.
void EnterToTab(int& keyCode);

}  // namespace mdlMain
