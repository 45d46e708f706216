#pragma once
// Sorts a list by several columns at once: an ordered list of (column,
// direction), compared in turn. Values are read by ListModel::ValueRole (the
// raw value, not the display text; the sort role can be changed): nulls come
// first, numbers compare by value, dates by date, texts by Russian collation
// ignoring case. Rows that compare equal keep the order of the source. An
// empty list shows the rows in the source's order.

#include "core/base/GridSort.h"

#include <QCollator>
#include <QSortFilterProxyModel>

class MultiSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit MultiSortProxyModel(QObject *parent = nullptr);

    // Replaces the sort order; negative and repeated columns are dropped.
    void setSortColumns(const SortColumns &columns);
    const SortColumns &sortColumns() const { return m_sort; }
    // Adds a column at the end of the order, or changes the direction of one
    // that is already in it.
    void addSortColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // A click on a column header. Alone (extend false): the list is sorted by
    // this column only, ascending, or reversed when it was already sorted by
    // it. With Ctrl or Shift (extend true): the column is added ascending at
    // the end, or its direction reversed when it is already in the order.
    void toggleSortColumn(int column, bool extend);
    void clearSort();

    // The column's place in the order, -1 when it takes no part.
    int sortPlace(int column) const;
    // Its direction; meaningful only when sortPlace() >= 0.
    Qt::SortOrder columnSortOrder(int column) const;

    // A single-column sort (column -1: the source's order), as QTableView
    // asks for it.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // -1, 0 or 1 by the rules above.
    int compareValues(const QVariant &left, const QVariant &right) const;

signals:
    void sortColumnsChanged();

protected:
    bool lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const override;

private:
    void applySort();
    SortColumns m_sort;
    QCollator m_collator;
};
