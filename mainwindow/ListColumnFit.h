#pragma once

class QTreeWidget;
class QTreeWidgetItem;

// The main window's lists widen a column to show its header and, up to a limit, its cells;
// a column never shrinks below its design width. A list is fitted to its rows (as many as the
// list itself measures for a column) when it is filled, and to one row when that row is
// written, so a long list is measured once, not after every row.
namespace ListColumnFit {

// The widest a column grows to show its cells, in pixels.
constexpr int kLongestFitted = 400;

void ToRows(QTreeWidget* list);
void ToRow(QTreeWidget* list, QTreeWidgetItem* row);
void ToHeaders(QTreeWidget* list);

}  // namespace ListColumnFit
