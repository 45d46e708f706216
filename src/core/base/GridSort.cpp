/*
 * Stores a grid's multi-column sort as two integer keys per view position and rebuilds it from
 * them. WriteSortKeys turns each position's column into its index in the sort list and a direction
 * code. ReadSortKeys drops any position whose keys fail the range checks, then orders the rest by
 * that index.
 */
#include "core/base/GridSort.h"

#include "core/base/IniFile.h"

#include <algorithm>

namespace {
QString IndexKey(int position) { return QStringLiteral("Sort_Index_Column_") + QString::number(position); }
QString OrderKey(int position) { return QStringLiteral("Sort_Order_Column_") + QString::number(position); }
} // namespace

void WriteSortKeys(IniFile &ini, const QString &section, const QVector<int> &viewOrder, const SortColumns &sort)
{
    // Example: viewOrder {3,1,0} and sort {column 1 descending, column 3 ascending} give position
    // 0 place 1 order 1, position 1 place 0 order 2, and position 2 place -1 order 0. A sorted
    // column that is not in viewOrder gets no keys.
    for (int i = 0; i < viewOrder.size(); ++i) {
        int place = -1, order = 0;
        for (int p = 0; p < sort.size(); ++p)
            if (sort[p].column == viewOrder[i]) {
                place = p;
                order = sort[p].order == Qt::AscendingOrder ? 1 : 2;
                break;
            }
        ini.writeInteger(section, IndexKey(i), place);
        ini.writeInteger(section, OrderKey(i), order);
    }
}

SortColumns ReadSortKeys(const IniFile &ini, const QString &section, const QVector<int> &viewOrder)
{
    struct Entry { int place; SortColumn col; };
    QList<Entry> entries;
    const int count = int(viewOrder.size());
    for (int i = 0; i < count; ++i) {
        const int place = ini.readInteger(section, IndexKey(i), -1);
        const int order = ini.readInteger(section, OrderKey(i), 0);
        // A place past the column count is dropped even when the file otherwise looks whole.
        if (place < 0 || place >= count || (order != 1 && order != 2))
            continue;
        entries.append(Entry{place, {viewOrder[i], order == 1 ? Qt::AscendingOrder : Qt::DescendingOrder}});
    }
    // Equal places (a hand-edited file) keep the view's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.place < b.place; });
    SortColumns sort;
    for (const Entry &e : entries)
        sort.append(e.col);
    return sort;
}
