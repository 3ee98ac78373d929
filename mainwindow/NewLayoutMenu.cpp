/*
 * Builds the captions of the New-layout submenu from the device names in row order. Only the
 * selected row is padded and marked, and DropDownText prefixes each caption for the New button's
 * drop-down.
 */
#include "mainwindow/NewLayoutMenu.h"

#include <algorithm>

namespace NewLayoutMenu {

QList<Item> Items(const QStringList& deviceNames, int selected) {
    qsizetype longest = 0;
    // The longest name sets the padding, so " Ctrl+N" starts in the same column whichever row is
    // selected; leftJustified does not cut longer names.
    for (const QString& name : deviceNames) longest = std::max(longest, name.size());
    QList<Item> items;
    for (int i = 0; i < deviceNames.size(); ++i) {
        // A selected index of -1, or one past the last row, matches no item, so nothing is
        // checked.
        if (i == selected)
            items.append({deviceNames[i].leftJustified(longest, QLatin1Char(' ')) + QStringLiteral(" Ctrl+N"), true});
        else
            items.append({deviceNames[i], false});
    }
    return items;
}

QString DropDownText(const Item& item) { return (item.checked ? QStringLiteral("> ") : QStringLiteral("  ")) + item.caption; }

}  // namespace NewLayoutMenu
