#pragma once
#include <QString>
#include <QStringList>

// The captions of the New-layout submenu (one item per device row) and of the New button's
// drop-down, which copies them.
namespace NewLayoutMenu {

struct Item {
    QString caption;
    bool checked = false;
};

// One item per device name in row order. The selected row's item (selected from 0; -1 none)
// is padded with blanks to the longest name, gets " Ctrl+N" and the check mark.
QList<Item> Items(const QStringList& deviceNames, int selected);

// A drop-down entry: "> " before a checked item's caption, two blanks before the others.
QString DropDownText(const Item& item);

}  // namespace NewLayoutMenu
