#include "mainwindow/ListColumnFit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace ListColumnFit {
namespace {

void Widen(QTreeWidget* list, int column, int wanted) {
    if (wanted > list->columnWidth(column)) list->setColumnWidth(column, wanted);
}

int CellWidth(QTreeWidget* list, int row, int column) {
    return list->sizeHintForIndex(list->model()->index(row, column)).width();
}

// The width the list gives the widest cell of a column among rows [first, first + rows). The
// texts are compared by the font's measure, which is quick; the list's own measure of a cell
// (margins and icon included) is taken only for the widest texts, as it is slow on long lists.
int WidestCell(QTreeWidget* list, int column, int first, int rows) {
    constexpr int kSlack = 2;  // the two measures may round a text's width differently
    const QFontMetrics metrics(list->font());
    std::vector<std::pair<int, int>> widths;  // text width and row, once for each run of equal texts
    QString last;
    int widest = -1;
    for (int r = first; r < first + rows; ++r) {
        const QString text = list->topLevelItem(r)->text(column);
        if (!widths.empty() && text == last) continue;
        widths.emplace_back(metrics.horizontalAdvance(text), r);
        widest = std::max(widest, widths.back().first);
        last = text;
    }
    QSet<QString> measured;
    int cell = 0;
    for (const auto& [width, r] : widths) {
        if (width < widest - kSlack) continue;
        const QString text = list->topLevelItem(r)->text(column);
        if (measured.contains(text)) continue;
        measured.insert(text);
        cell = std::max(cell, CellWidth(list, r, column));
    }
    return cell;
}

}  // namespace

void ToRows(QTreeWidget* list) {
    // As many rows as the list itself measures for a column, from the first one shown.
    const int count = list->topLevelItemCount();
    const int precision = list->header()->resizeContentsPrecision();
    const int rows = precision < 0 ? count : std::min(count, precision);
    const int top = std::clamp(list->indexAt(QPoint(0, 0)).row(), 0, count - rows);
    for (int i = 0; i < list->columnCount(); ++i)
        Widen(list, i, std::max(list->header()->sectionSizeHint(i), std::min(WidestCell(list, i, top, rows), kLongestFitted)));
}

void ToRow(QTreeWidget* list, QTreeWidgetItem* row) {
    const int at = list->indexOfTopLevelItem(row);
    if (at < 0) return;
    for (int i = 0; i < list->columnCount(); ++i) Widen(list, i, std::min(CellWidth(list, at, i), kLongestFitted));
}

void ToHeaders(QTreeWidget* list) {
    for (int i = 0; i < list->columnCount(); ++i) Widen(list, i, list->header()->sectionSizeHint(i));
}

}  // namespace ListColumnFit
