#pragma once
// The rows of one list (a catalog, a journal, the report, a detail list of a
// form) shown through a table model, without holding every row: the model
// keeps the ids of its rows in display order and reads the rows themselves
// in pages, by id, as they are shown. The sort ranks the values of the
// sort columns (texts by the RUSSIAN collation, the id as the last key,
// RankSort.h) as SQL's ORDER BY would order them; footer
// sums are SQL aggregates in kopecks. No statement stays open once a call
// returns.

#include "core/base/GridSort.h"
#include "core/base/Money.h"
#include "core/db/Database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class RankRow;
struct RankKey;

struct ListColumn {
    enum class Kind : quint8 { Text, Integer, Money, Date, Bool };

    QString name;       // component name, e.g. "col_Name"
    QString field;      // result column, e.g. "name"
    QString caption;
    QString altCaption; // longer caption used in prints, when not empty
    Kind kind = Kind::Text;
    bool visible = true;
    int width = 128;
    int minWidth = 0;
    bool fixed = false; // cannot be moved or resized
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool footerSum = false;
    // Settings-key suffix ("Name", "Comment", ...); empty: no position/width keys.
    QString iniName;
    // Custom display text; the default formats by kind.
    std::function<QString(const QVariant &)> format;
};

class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The value of a cell by its kind, for searching: a QDate for dates, the
    // stored value otherwise (Money for money).
    static constexpr int ValueRole = Qt::UserRole + 1;
    // Whether the cell's row is deleted (isDeleted); the grid draws such rows grey.
    static constexpr int DeletedRole = Qt::UserRole + 2;
    static constexpr int DefaultPageSize = 128;

    explicit ListModel(QObject *parent = nullptr);

    void setColumns(QVector<ListColumn> columns);
    const QVector<ListColumn> &columns() const { return m_columns; }
    ListColumn &column(int i) { return m_columns[i]; }
    // The column of that component name; std::logic_error when the list has
    // none, so that a misspelled name fails where it is used.
    int columnByName(const QString &name) const;
    std::optional<int> findColumn(const QString &name) const;

    // Sets the list's SELECT (without ORDER BY; its named parameters bound
    // from params) and reads its ids in the current sort order. The names
    // beginning ":list_" are the model's own. std::logic_error when a
    // column's field is not among the SELECT's result columns.
    void setQuery(Database &db, const QString &selectSql, const SqlParams &params = {});
    // Reads the ids again: rows added, changed or gone since show as they are now.
    void requery();
    // After an operation wrote row `id` (changed it, or added it) and may
    // have changed the result columns `fields` of any row: the rows shown
    // are read again as they are now, and the ids only when the order
    // depends on one of `fields`; a row that has left the list is taken out
    // where it stood, one that has joined it is put in its place (by id, or
    // in a sorted list by a binary search over the sort values).
    void refreshRow(qint64 id, const QStringList &fields);
    // New values of the SELECT's parameters that change what rows show but
    // not which rows are listed: the rows are read again as they are shown.
    // When the values feed a sort column, the caller names its field in the
    // refreshRow that follows.
    void setParameters(const SqlParams &params);
    // How many times the ids have been read, for the tests that check that
    // a refresh keeps them.
    int idReads() const { return m_idReads; }
    void clear();
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }

    // The sort order: (column, direction) compared in turn. An empty order
    // shows the rows in id order. Changing it re-reads the ids.
    void setSortColumns(const SortColumns &columns);
    const SortColumns &sortColumns() const { return m_sort; }
    // Adds a column at the end of the order, or changes the direction of
    // one that is already in it.
    void addSortColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // A click on a column header. Alone (extend false): the list is sorted by
    // this column only, ascending, or reversed when it was already sorted by
    // it. With Ctrl or Shift (extend true): the column is added ascending at
    // the end, or its direction reversed when it is already in the order.
    void toggleSortColumn(int column, bool extend);
    void clearSort() { setSortColumns({}); }
    int sortPlace(int column) const; // -1 when the column takes no part
    Qt::SortOrder columnSortOrder(int column) const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Any result column of a row, shown or not; the field of a money column
    // as Money; null for a row that is not listed. std::logic_error when the
    // rows have no such field.
    QVariant field(int row, const QString &fieldName) const;
    // The stored value of a grid column's cell.
    QVariant rawValue(int row, int column) const;
    qint64 id(int row) const { return row >= 0 && row < m_ids.size() ? m_ids[row] : 0; }
    // -1 when absent. The row found is remembered: looking for the same id
    // again, as a focus and an operation on the focused row do, costs nothing.
    int rowOfId(qint64 id) const;
    bool isDeleted(int row) const;
    // Sum of a money or number column over every row, in kopecks;
    // std::logic_error for a column the list does not have.
    Money sum(int column) const;
    QVector<Money> sums(const QVector<int> &columns) const;
    QString displayText(int row, int column) const;

    // The first cell, in display order, whose value text contains `text`
    // ignoring case: row `row` from the entry `from` of `columns` on, then
    // the following rows from their first entry. {-1, -1} when none.
    struct Hit {
        int row = -1;
        int column = -1;
    };
    Hit find(const QString &text, int row, int from, const QVector<int> &columns) const;

    static QString formatValue(const ListColumn &column, const QVariant &value);
    // The stored value as the kind reads it (ValueRole).
    static QVariant typedValue(ListColumn::Kind kind, const QVariant &stored);
    // The plain text a search compares: numbers and dates in the locale's
    // plain form, not in a display format (1510, not "1 510,00").
    static QString searchText(const QVariant &value);

signals:
    void sortColumnsChanged();

private:
    struct Page {
        QVector<QVariant> cells; // rows one after another, m_fieldNames.size() cells each
        quint64 used = 0;
    };
    const Page &page(int index) const;
    const QVariant &cell(int row, int f) const;
    bool cellMatches(int row, int column, const QString &text) const;
    void readIds();
    // The keys of the sort columns that take part, their fields appended to `fields`.
    QVector<RankKey> sortKeys(QStringList &fields) const;
    // A read of `fields` of one row by id, and the read of row `id` by it.
    Statement prepareRowRead(const QStringList &fields) const;
    bool readRow(Statement &q, qint64 id) const;
    // Where row `id`, whose sort values are `row`, stands in the sorted ids,
    // each row passed read by `q`, a row read whose columns from 1 on hold
    // the sort values of `keys`; -1 when a row passed is no longer listed.
    qsizetype sortedPlace(Statement &q, qint64 id, const RankRow &row, const QVector<RankKey> &keys) const;
    // The column takes part in a sort: it exists and its field is in the result.
    bool sortable(int column) const;
    void mapColumns();
    // The result column of that name; std::logic_error when there is none.
    int fieldByName(const QString &name) const;
    // Every column's field is a result column of the query set (none set: nothing to check).
    void checkFields(const QVector<ListColumn> &columns) const;
    void dropPages() const;

    QVector<ListColumn> m_columns;
    SortColumns m_sort;
    Database *m_db = nullptr;
    QString m_sql;
    SqlParams m_params;
    QVector<qint64> m_ids;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    QVector<int> m_columnField; // grid column -> result column, -1 when missing
    const QString m_keyField = QStringLiteral("id");
    QVector<int> m_moneyFields; // result columns of the money grid columns, held as Money
    int m_isDelField = -1;
    int m_pageSize = DefaultPageSize;
    int m_idReads = 0;
    mutable int m_rowHint = 0; // the row rowOfId found last
    // The remembered row when it holds `id`, else -1.
    int hintedRow(qint64 id) const;
    mutable QHash<int, Page> m_pages;
    mutable quint64 m_useClock = 0;
    mutable QHash<int, Money> m_sums;
};
