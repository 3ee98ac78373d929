#pragma once
#include <QIcon>
#include <QPixmap>

// The main window's pictures, drawn here rather than loaded from files.
namespace MainIcons {

constexpr int kStateIconCount = 6;

// The 16 by 16 layout state picture 1 to 6: composed, finished, working, waiting, stopped,
// and interrupted or failed. Outside 1..6: an empty picture.
QPixmap StatePixmap(int index);

// The 24 by 24 toolbar picture 1 to 8: new, edit, delete, output, stop, search, help, exit.
QIcon ToolIcon(int index);

}  // namespace MainIcons
