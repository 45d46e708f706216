#pragma once
// A grid's multi-column sort order and its keys in the settings file:
// "Sort_Index_Column_<i>" holds the place of column i in the sort order
// (-1 when it takes no part) and "Sort_Order_Column_<i>" its direction
// (0 not sorted, 1 ascending, 2 descending); i is the model's column index.

#include <QList>
#include <QString>
#include <Qt>

class IniFile;

struct SortColumn {
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    bool operator==(const SortColumn &) const = default;
};
using SortColumns = QList<SortColumn>;

// Writes both keys for every column 0..columnCount-1.
void WriteSortKeys(IniFile &ini, const QString &section, int columnCount, const SortColumns &sort);
// Reads the keys of columns 0..columnCount-1 into a sort order, by place.
// A column takes part only with a place from 0 to columnCount-1 and an order
// of 1 or 2; anything else (missing, out of range, not a number) leaves it
// unsorted. A section without keys gives an empty order: the rows stay as
// the query returns them.
SortColumns ReadSortKeys(const IniFile &ini, const QString &section, int columnCount);
