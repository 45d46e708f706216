#pragma once
// A grid's multi-column sort order and its keys in the settings file:
// "Sort_Index_Column_<i>" holds the place of a column in the sort order
// (-1 when it takes no part) and "Sort_Order_Column_<i>" its direction
// (0 not sorted, 1 ascending, 2 descending); i is the column's position in
// the view (hidden columns counted), so a moved column takes its keys along
// under its new position.

#include <QList>
#include <QString>
#include <QVector>
#include <Qt>

class IniFile;

struct SortColumn {
    int column = 0; // the model's column
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortColumn &) const = default;
};
using SortColumns = QList<SortColumn>;

// viewOrder: the model's columns in the order the view shows them.
// Writes both keys for every position of the view.
void WriteSortKeys(IniFile &ini, const QString &section, const QVector<int> &viewOrder, const SortColumns &sort);
// Reads the keys of every position into a sort order, by place. A column
// takes part only with a place from 0 to the column count less one and an
// order of 1 or 2; anything else (missing, out of range, not a number)
// leaves it unsorted. A section without keys gives an empty order: the rows
// stay as the query returns them.
SortColumns ReadSortKeys(const IniFile &ini, const QString &section, const QVector<int> &viewOrder);
