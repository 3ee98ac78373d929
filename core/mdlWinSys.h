#pragma once
#include <Qt>

#include <cstdint>

class QDialog;
class QPushButton;
class QWidget;

// Window-system helpers of the main program.
namespace mdlWinSys {

// Positions of the message-box icons among the system's icons.
inline constexpr int32_t kIconWarning = 1;
inline constexpr int32_t kIconQuestion = 2;
inline constexpr int32_t kIconError = 3;
inline constexpr int32_t kIconInformation = 4;

// Shows the system icon at that position (32 x 32) on the window with its top left corner
// at (x, y) of the client area. The icon stays when the window is repainted. An unknown
// position or an icon the style lacks leaves the window without it.
void DrawSysIcon(QWidget* window, int32_t position, int32_t x, int32_t y);

// The frame of the program's fixed-size dialogs: a caption with a close button, no resizing.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Gives a dialog its object name (none for nullptr) and the program's dialog font.
void SetUpDialog(QDialog& dialog, const char* objectName);

// The keys of a dialog that Confirm ends (OK, Yes, Save, Edit): Return presses Confirm wherever
// the focus is, and nothing while Confirm is disabled, except on another push button, which Return
// presses as Space does, and in a widget that takes Return for itself (a text box or list that
// gives it a meaning eats the key). Escape stays the dialog's reject(): its Cancel or close, never
// a confirmation. Called once the dialog's buttons exist.
void SetConfirmButton(QDialog& dialog, QPushButton& confirm);

}  // namespace mdlWinSys
