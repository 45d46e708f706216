/*
 * Sorts rows by an ordered list of keys. setSortColumns is the only place m_sort changes:
 * addSortColumn, toggleSortColumn, clearSort and sort each build a new list and pass it there. It
 * drops bad entries and, only when the list really differs, re-sorts and emits sortColumnsChanged.
 * applySort makes the base class sort again, and it calls lessThan. lessThan walks the keys in
 * order, compares the two rows' sort-role values with compareValues and negates descending keys.
 * Ties fall back to source row order.
 */
#include "core/widgets/MultiSortProxyModel.h"

#include "core/db/ListModel.h"

#include <QDate>
#include <QDateTime>

namespace {
// An invalid variant and a null one both count as null.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    // Bool counts as integral, so true and false compare as 1 and 0 against integers.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &v)
{
    return isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Only operator< is needed, so the same template serves numbers, QDate and QDateTime.
template <typename T>
int cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

MultiSortProxyModel::MultiSortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Russian, QLocale::Russia))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setSortRole(ListModel::ValueRole);
}

void MultiSortProxyModel::setSortColumns(const SortColumns &columns)
{
    // The first entry for a column wins. For example, [(2,Asc),(-1,Desc),(2,Desc),(0,Asc)] becomes
    // [(2,Asc),(0,Asc)].
    SortColumns clean;
    for (const SortColumn &c : columns)
        if (c.column >= 0 && std::none_of(clean.begin(), clean.end(), [&](const SortColumn &x) { return x.column == c.column; }))
            clean.append(c);
    // An unchanged order triggers neither a re-sort nor the signal.
    if (clean == m_sort)
        return;
    m_sort = clean;
    applySort();
    emit sortColumnsChanged();
}

void MultiSortProxyModel::addSortColumn(int column, Qt::SortOrder order)
{
    SortColumns next = m_sort;
    const int place = sortPlace(column);
    if (place >= 0)
        next[place].order = order;
    else
        next.append({column, order});
    setSortColumns(next);
}

void MultiSortProxyModel::toggleSortColumn(int column, bool extend)
{
    const int place = sortPlace(column);
    // The result is Descending only when the column is already a key sorted ascending. Otherwise,
    // whether absent or descending, it is Ascending.
    const Qt::SortOrder flipped =
        place >= 0 && m_sort[place].order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (extend)
        addSortColumn(column, flipped);
    else
        setSortColumns({{column, flipped}});
}

void MultiSortProxyModel::clearSort() { setSortColumns({}); }

int MultiSortProxyModel::sortPlace(int column) const
{
    for (int i = 0; i < m_sort.size(); ++i)
        if (m_sort[i].column == column)
            return i;
    return -1;
}

Qt::SortOrder MultiSortProxyModel::columnSortOrder(int column) const
{
    const int place = sortPlace(column);
    return place >= 0 ? m_sort[place].order : Qt::AscendingOrder;
}

void MultiSortProxyModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        clearSort();
    else
        setSortColumns({{column, order}});
}

void MultiSortProxyModel::applySort()
{
    if (m_sort.isEmpty()) {
        QSortFilterProxyModel::sort(-1);
        return;
    }
    // Every key carries its own direction, so the base sort always runs
    // ascending; the first key's column only names the sort for views.
    int column = m_sort.first().column;
    // A first key beyond the proxy's columns is replaced by 0 so the base sort still runs. With no
    // columns yet, the key is kept as it is.
    if (column >= columnCount() && columnCount() > 0)
        column = 0;
    // When the base class is already sorted by that column ascending, calling sort again would
    // change nothing, so invalidate forces a re-sort with the new keys.
    if (sortColumn() == column && sortOrder() == Qt::AscendingOrder)
        invalidate();
    else
        QSortFilterProxyModel::sort(column, Qt::AscendingOrder);
}

int MultiSortProxyModel::compareValues(const QVariant &left, const QVariant &right) const
{
    const bool ln = isNullValue(left), rn = isNullValue(right);
    // A null sorts before any value, and two nulls are equal.
    if (ln || rn)
        return ln == rn ? 0 : (ln ? -1 : 1);
    if (isIntegral(left) && isIntegral(right))
        return cmp(left.toLongLong(), right.toLongLong());
    // An integer against a double compares as doubles.
    if (isNumber(left) && isNumber(right))
        return cmp(left.toDouble(), right.toDouble());
    if (left.typeId() == QMetaType::QDate && right.typeId() == QMetaType::QDate)
        return cmp(left.toDate(), right.toDate());
    // A date against a date-time compares both as date-times.
    if ((left.typeId() == QMetaType::QDateTime || left.typeId() == QMetaType::QDate)
        && (right.typeId() == QMetaType::QDateTime || right.typeId() == QMetaType::QDate))
        return cmp(left.toDateTime(), right.toDateTime());
    const int c = m_collator.compare(left.toString(), right.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool MultiSortProxyModel::lessThan(const QModelIndex &sourceLeft, const QModelIndex &sourceRight) const
{
    const QAbstractItemModel *src = sourceModel();
    for (const SortColumn &key : m_sort) {
        // A key beyond this row's column count is skipped, and the next key decides.
        if (key.column >= src->columnCount(sourceLeft.parent()))
            continue;
        const QVariant l = src->index(sourceLeft.row(), key.column, sourceLeft.parent()).data(sortRole());
        const QVariant r = src->index(sourceRight.row(), key.column, sourceRight.parent()).data(sortRole());
        int c = compareValues(l, r);
        // Only this key's result is negated, so later keys keep their own direction.
        if (key.order == Qt::DescendingOrder)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    // Equal rows keep the source's order, not that of an earlier sort.
    return sourceLeft.row() < sourceRight.row();
}
