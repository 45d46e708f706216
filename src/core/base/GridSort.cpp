#include "core/base/GridSort.h"

#include "core/base/IniFile.h"

#include <algorithm>

namespace {
QString indexKey(int column) { return QStringLiteral("Sort_Index_Column_") + QString::number(column); }
QString orderKey(int column) { return QStringLiteral("Sort_Order_Column_") + QString::number(column); }
} // namespace

void WriteSortKeys(IniFile &ini, const QString &section, int columnCount, const SortColumns &sort)
{
    for (int i = 0; i < columnCount; ++i) {
        int place = -1, order = 0;
        for (int p = 0; p < sort.size(); ++p)
            if (sort[p].column == i) {
                place = p;
                order = sort[p].order == Qt::AscendingOrder ? 1 : 2;
                break;
            }
        ini.writeInteger(section, indexKey(i), place);
        ini.writeInteger(section, orderKey(i), order);
    }
}

SortColumns ReadSortKeys(const IniFile &ini, const QString &section, int columnCount)
{
    struct Entry { int place; SortColumn col; };
    QList<Entry> entries;
    for (int i = 0; i < columnCount; ++i) {
        const int place = ini.readInteger(section, indexKey(i), -1);
        const int order = ini.readInteger(section, orderKey(i), 0);
        if (place < 0 || place >= columnCount || (order != 1 && order != 2))
            continue;
        entries.append(Entry{place, {i, order == 1 ? Qt::AscendingOrder : Qt::DescendingOrder}});
    }
    // Equal places (a hand-edited file) keep the column order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.place < b.place; });
    SortColumns sort;
    for (const Entry &e : entries)
        sort.append(e.col);
    return sort;
}
