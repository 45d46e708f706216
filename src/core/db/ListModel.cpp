#include "core/db/ListModel.h"

#include "core/db/Database.h"
#include "core/base/MoneyFormat.h"
#include "core/base/SqlFormat.h"

#include <QBrush>
#include <QLocale>
#include <QPalette>

ListModel::ListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ListModel::setColumns(QVector<ListColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    endResetModel();
}

int ListModel::columnByName(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name)
            return i;
    return -1;
}

void ListModel::mapColumns()
{
    m_columnField.clear();
    for (const auto &c : m_columns)
        m_columnField.append(m_fieldIndex.value(c.field.toLower(), -1));
    m_isDelField = m_fieldIndex.value(QStringLiteral("is_del"), -1);
}

void ListModel::load(Statement &query)
{
    beginResetModel();
    m_cells.clear();
    m_rowCount = 0;
    m_fieldNames.clear();
    m_fieldIndex.clear();
    const int n = query.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString name = query.columnName(i).toLower();
        m_fieldNames << name;
        if (!m_fieldIndex.contains(name)) // the first of equal names wins, as reads by name do
            m_fieldIndex.insert(name, i);
    }
    m_stride = n;
    while (query.step()) {
        for (int i = 0; i < n; ++i)
            m_cells.append(query.value(i));
        ++m_rowCount;
    }
    mapColumns();
    endResetModel();
}

void ListModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_rowCount = 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

int ListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString ListModel::formatValue(const ListColumn &column, const QVariant &value)
{
    if (column.format)
        return column.format(value);
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case ListColumn::Money:
        return FormatMoneyForGrid(value.toDouble());
    case ListColumn::Date: {
        const QDate d = SQLDateToDate(value.toString());
        return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : value.toString();
    }
    case ListColumn::Bool:
        return value.toLongLong() != 0 ? QStringLiteral("Да") : QStringLiteral("Нет");
    default:
        return value.toString();
    }
}

QString ListModel::displayText(int row, int column) const
{
    const int f = m_columnField.value(column, -1);
    if (f < 0 || row < 0 || row >= m_rowCount)
        return {};
    return formatValue(m_columns[column], cell(row, f));
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int f = m_columnField.value(index.column(), -1);
    static const QVariant none;
    const QVariant &value = f >= 0 ? cell(index.row(), f) : none;
    switch (role) {
    case Qt::DisplayRole:
        return formatValue(m_columns[index.column()], value);
    case ValueRole: {
        const auto kind = m_columns[index.column()].kind;
        if (kind == ListColumn::Date)
            return SQLDateToDate(value.toString());
        if (kind == ListColumn::Money)
            return value.isNull() ? QVariant() : QVariant(value.toDouble());
        return value;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    case Qt::ForegroundRole:
        if (isDeleted(index.row()))
            return QPalette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ListModel::field(int row, const QString &fieldName) const
{
    const int f = m_fieldIndex.value(fieldName.toLower(), -1);
    if (f < 0 || row < 0 || row >= m_rowCount)
        return {};
    return cell(row, f);
}

qint64 ListModel::id(int row) const { return field(row, m_keyField).toLongLong(); }

int ListModel::rowOfId(qint64 id) const
{
    // One look-up per query: a scan costs less than building an index.
    const int key = m_fieldIndex.value(m_keyField, -1);
    if (key < 0)
        return -1;
    for (int r = 0; r < m_rowCount; ++r)
        if (cell(r, key).toLongLong() == id)
            return r;
    return -1;
}

bool ListModel::isDeleted(int row) const
{
    // Only a stored 1 counts: a NULL is neither deleted nor active.
    return m_isDelField >= 0 && row >= 0 && row < m_rowCount && cell(row, m_isDelField).toLongLong() == 1;
}

Money ListModel::sum(int column) const
{
    const int f = m_columnField.value(column, -1);
    Money total;
    if (f < 0)
        return total;
    for (int r = 0; r < m_rowCount; ++r)
        if (!cell(r, f).isNull())
            total += Money::fromDouble(cell(r, f).toDouble());
    return total;
}
