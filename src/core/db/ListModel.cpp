#include "core/db/ListModel.h"

#include "core/base/MoneyFormat.h"
#include "core/base/SqlFormat.h"
#include "core/db/Database.h"
#include "core/db/RankSort.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// Pages kept at once; older ones are read again when shown again.
constexpr int MaxPages = 16;
// Rows a search reads page by page before it asks SQL for the matching ids.
constexpr int NearbyPages = 4;

QVariant StoredValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

// Case folding of one code point, as QString's case-insensitive compare does it.
char32_t FoldCase(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    return QChar::toCaseFolded(cp);
}

using Folded = std::vector<char32_t>;

void AppendFolded(Folded &out, const unsigned char *p, const unsigned char *end)
{
    while (p < end) {
        unsigned c = *p++;
        char32_t cp = c;
        if (c >= 0xC0) {
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            if (end - p >= extra) {
                cp = c & (0x3F >> extra);
                while (extra-- > 0)
                    cp = (cp << 6) | (*p++ & 0x3F);
            }
        }
        out.push_back(FoldCase(cp));
    }
}

Folded FoldedText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    Folded out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.constData());
    AppendFolded(out, p, p + utf8.size());
    return out;
}

bool ContainsFolded(const Folded &hay, const Folded &needle)
{
    const size_t n = hay.size(), m = needle.size();
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && hay[i + k] == needle[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

// LIST_MATCH(value, ...): true when the search text of one value (as
// ListModel::searchText gives it for the column's kind) contains the needle,
// ignoring case. Texts are matched in place; dates and amounts, whose search
// text goes through the locale, are formatted once per distinct value.
struct MatchContext {
    Folded needle;
    QVector<ListColumn::Kind> kinds;
    std::unordered_map<std::string, Folded> formatted;
    Folded scratch;
};

void ListMatch(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *m = static_cast<MatchContext *>(sqlite3_user_data(ctx));
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL)
            continue;
        const ListColumn::Kind kind = m->kinds.value(i);
        const Folded *hay = &m->scratch;
        m->scratch.clear();
        if (type == SQLITE_TEXT && kind != ListColumn::Kind::Date && kind != ListColumn::Kind::Money) {
            const auto *p = sqlite3_value_text(argv[i]);
            AppendFolded(m->scratch, p, p + sqlite3_value_bytes(argv[i]));
        } else if (type == SQLITE_INTEGER && kind != ListColumn::Kind::Date && kind != ListColumn::Kind::Money) {
            const std::string digits = std::to_string(sqlite3_value_int64(argv[i]));
            m->scratch.assign(digits.begin(), digits.end());
        } else {
            // The cache key: the kind and the engine's type, then the value's bytes.
            std::string key{char(kind), char(type)};
            if (type == SQLITE_FLOAT) {
                const double d = sqlite3_value_double(argv[i]);
                key.append(reinterpret_cast<const char *>(&d), sizeof d);
            } else {
                key.append(reinterpret_cast<const char *>(sqlite3_value_blob(argv[i])), size_t(sqlite3_value_bytes(argv[i])));
            }
            auto it = m->formatted.find(key);
            if (it == m->formatted.end()) {
                if (m->formatted.size() > 100000)
                    m->formatted.clear();
                const QVariant value = kind == ListColumn::Kind::Money
                                           ? QVariant::fromValue(Money::fromKopecks(sqlite3_value_int64(argv[i])))
                                           : ListModel::typedValue(kind, StoredValue(argv[i]));
                it = m->formatted.emplace(key, FoldedText(ListModel::searchText(value))).first;
            }
            hay = &it->second;
        }
        if (ContainsFolded(*hay, m->needle)) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}
} // namespace

ListModel::ListModel(QObject *parent) : QAbstractTableModel(parent) {}

void ListModel::setColumns(QVector<ListColumn> columns)
{
    checkFields(columns);
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    dropPages(); // money fields are read as kopecks: the pages follow the kinds
    endResetModel();
}

std::optional<int> ListModel::findColumn(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name)
            return i;
    return std::nullopt;
}

int ListModel::columnByName(const QString &name) const
{
    if (const std::optional<int> column = findColumn(name))
        return *column;
    throw std::logic_error(QStringLiteral("the list has no column %1").arg(name).toStdString());
}

int ListModel::fieldByName(const QString &name) const
{
    const int f = m_fieldIndex.value(name.toLower(), -1);
    if (f < 0)
        throw std::logic_error(QStringLiteral("the list's rows have no field %1").arg(name).toStdString());
    return f;
}

void ListModel::checkFields(const QVector<ListColumn> &columns) const
{
    // Before a query is set there are no fields to look for.
    if (m_fieldNames.isEmpty())
        return;
    for (const ListColumn &c : columns)
        fieldByName(c.field);
}

void ListModel::mapColumns()
{
    m_columnField.clear();
    m_moneyFields.clear();
    for (const auto &c : m_columns) {
        const int f = m_fieldIndex.value(c.field.toLower(), -1);
        m_columnField.append(f);
        if (c.kind == ListColumn::Kind::Money && f >= 0 && !m_moneyFields.contains(f))
            m_moneyFields.append(f);
    }
    m_isDelField = m_fieldIndex.value(QStringLiteral("is_del"), -1);
}

void ListModel::setQuery(Database &db, const QString &selectSql, const SqlParams &params)
{
    m_db = &db;
    m_sql = selectSql;
    m_params = params;
    // The names of the result columns, without running the query.
    Statement names = db.prepare(QStringLiteral("SELECT * FROM (\n%1\n) WHERE 0").arg(selectSql));
    m_fieldNames.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < names.columnCount(); ++i) {
        const QString name = names.columnName(i).toLower();
        m_fieldNames << name;
        if (!m_fieldIndex.contains(name)) // the first of equal names wins, as reads by name do
            m_fieldIndex.insert(name, i);
    }
    checkFields(m_columns);
    requery();
}

void ListModel::requery()
{
    beginResetModel();
    dropPages();
    mapColumns();
    readIds();
    endResetModel();
}

void ListModel::readIds()
{
    m_ids.clear(); // keeps its capacity: a re-query mostly reads as many ids again
    if (!m_db)
        return;
    ++m_idReads;
    {
        // The sort columns' values beside each id, ranked (RankSort.h).
        QStringList fields{QuotedIdentifier(m_keyField)};
        const QVector<RankKey> keys = sortKeys(fields);
        Statement q = m_db->prepare(QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(fields.join(QStringLiteral(", ")), m_sql));
        q.bind(m_params);
        if (keys.isEmpty()) {
            // Unsorted rows stand in id order, the order of the table: the
            // engine mostly reads them so, but an index it chooses may not,
            // and a row must not move because a value in that index changed.
            while (q.step())
                m_ids.append(q.value(0).toLongLong());
            if (!std::is_sorted(m_ids.cbegin(), m_ids.cend()))
                std::sort(m_ids.begin(), m_ids.end());
            if (m_ids.capacity() - m_ids.size() < 16)
                ReserveIds(m_ids, size_t(m_ids.size()));
        } else {
            ReadRankSortedIds(q, keys, m_ids);
        }
    }
#ifdef __GLIBC__
    // A sort of many rows leaves its scratch memory scattered over the heap;
    // give it back to the system now that the statement is finished.
    malloc_trim(0);
#endif
}

QVector<RankKey> ListModel::sortKeys(QStringList &fields) const
{
    // Texts by the Russian collation; dates are stored as ISO text and sort
    // by date as they are, numbers by value; the id orders equal rows.
    QVector<RankKey> keys;
    for (const SortColumn &s : std::as_const(m_sort)) {
        if (!sortable(s.column))
            continue;
        fields << QuotedIdentifier(m_columns[s.column].field);
        keys.append({m_columns[s.column].kind == ListColumn::Kind::Text, s.order == Qt::DescendingOrder});
    }
    return keys;
}

Statement ListModel::prepareRowRead(const QStringList &fields) const
{
    return m_db->prepare(QStringLiteral("SELECT %1 FROM (\n%2\n) WHERE %3=:list_row_id")
                             .arg(fields.join(QStringLiteral(", ")), m_sql, QuotedIdentifier(m_keyField)));
}

bool ListModel::readRow(Statement &q, qint64 id) const
{
    q.reset();
    q.bind(m_params).bind(":list_row_id", id);
    return q.step();
}

qsizetype ListModel::sortedPlace(Statement &q, qint64 id, const RankRow &row, const QVector<RankKey> &keys) const
{
    qsizetype low = 0, high = m_ids.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (!readRow(q, m_ids[middle]))
            return -1;
        const int c = RankRow::compare(RankRow(q, 1, keys), row, keys);
        if (c < 0 || (c == 0 && m_ids[middle] < id))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool ListModel::sortable(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columnField.value(column, -1) >= 0;
}

void ListModel::refreshRow(qint64 id, const QStringList &fields)
{
    if (!m_db)
        return;
    for (const SortColumn &s : std::as_const(m_sort))
        if (sortable(s.column) && fields.contains(m_columns[s.column].field, Qt::CaseInsensitive)) {
            requery();
            return;
        }
    // Where the row stands now: mostly the row last looked for; else a
    // listed row, whose sort values the operation left as they were, stands
    // at its place in the order, which a binary search finds (by id when
    // unsorted, over the sort values of the rows it passes when sorted);
    // should a row passed be gone, the whole order is read again.
    int row = hintedRow(id);
    qsizetype at = -1;
    bool listed = false;
    {
        // Whether the row is listed, and its sort values; the same read
        // gives those of the rows the search passes.
        QStringList read{QStringLiteral("1")};
        const QVector<RankKey> keys = sortKeys(read);
        Statement q = prepareRowRead(read);
        std::optional<RankRow> values;
        if (readRow(q, id))
            values.emplace(q, 1, keys);
        listed = values.has_value();
        if (row < 0 && listed)
            at = keys.isEmpty() ? std::lower_bound(m_ids.cbegin(), m_ids.cend(), id) - m_ids.cbegin() : sortedPlace(q, id, *values, keys);
    }
    if (row < 0 && listed) {
        if (at < 0) {
            requery();
            return;
        }
        if (m_ids.value(at) == id)
            row = int(at);
    } else if (row < 0) {
        row = rowOfId(id);
    }
    if (listed && row < 0) {
        beginInsertRows({}, int(at), int(at));
        m_ids.insert(at, id);
        m_rowHint = int(at);
        dropPages();
        endInsertRows();
    } else if (!listed && row >= 0) {
        beginRemoveRows({}, row, row);
        m_ids.remove(row);
        dropPages();
        endRemoveRows();
    } else {
        dropPages();
    }
    if (!m_ids.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListModel::setParameters(const SqlParams &params)
{
    if (params == m_params)
        return;
    m_params = params;
    dropPages();
    if (!m_ids.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListModel::clear()
{
    beginResetModel();
    m_db = nullptr;
    m_sql.clear();
    m_params.clear();
    m_fieldNames.clear();
    m_fieldIndex.clear();
    mapColumns();
    m_ids = {};
    dropPages();
    endResetModel();
}

void ListModel::dropPages() const
{
    m_pages.clear();
    m_sums.clear();
}

void ListModel::setPageSize(int rows)
{
    m_pageSize = qMax(1, rows);
    dropPages();
}

void ListModel::setSortColumns(const SortColumns &columns)
{
    SortColumns clean;
    for (const SortColumn &c : columns)
        if (c.column >= 0 && std::none_of(clean.begin(), clean.end(), [&](const SortColumn &x) { return x.column == c.column; }))
            clean.append(c);
    if (clean == m_sort)
        return;
    m_sort = clean;
    if (m_db)
        requery();
    emit sortColumnsChanged();
}

void ListModel::addSortColumn(int column, Qt::SortOrder order)
{
    SortColumns next = m_sort;
    const int place = sortPlace(column);
    if (place >= 0)
        next[place].order = order;
    else
        next.append({column, order});
    setSortColumns(next);
}

void ListModel::toggleSortColumn(int column, bool extend)
{
    const int place = sortPlace(column);
    const Qt::SortOrder flipped =
        place >= 0 && m_sort[place].order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (extend)
        addSortColumn(column, flipped);
    else
        setSortColumns({{column, flipped}});
}

int ListModel::sortPlace(int column) const
{
    for (int i = 0; i < m_sort.size(); ++i)
        if (m_sort[i].column == column)
            return i;
    return -1;
}

Qt::SortOrder ListModel::columnSortOrder(int column) const
{
    const int place = sortPlace(column);
    return place >= 0 ? m_sort[place].order : Qt::AscendingOrder;
}

void ListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        clearSort();
    else
        setSortColumns({{column, order}});
}

int ListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

int ListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

const ListModel::Page &ListModel::page(int index) const
{
    auto it = m_pages.find(index);
    if (it != m_pages.end()) {
        it->used = ++m_useClock;
        return *it;
    }
    if (m_pages.size() >= MaxPages) {
        auto oldest = m_pages.begin();
        for (auto p = m_pages.begin(); p != m_pages.end(); ++p)
            if (p->used < oldest->used)
                oldest = p;
        m_pages.erase(oldest);
    }
    const int first = index * m_pageSize;
    const int count = qMin(m_pageSize, int(m_ids.size()) - first);
    const int stride = int(m_fieldNames.size());
    Page page;
    page.used = ++m_useClock;
    page.cells.resize(qsizetype(count) * stride);
    // Where each id sits on the page (an id listed twice fills both places).
    QMultiHash<qint64, int> slot;
    slot.reserve(count);
    // The page's ids are bound by their places, after the list's named
    // parameters, which the SELECT text gives first: a name of its own for
    // each id made a page read a fifth slower.
    QStringList marks;
    for (int i = 0; i < count; ++i) {
        slot.insert(m_ids[first + i], i);
        marks << QStringLiteral("?");
    }
    if (count > 0) {
        // A money field is read as whole kopecks, after the row's own columns.
        QString kopecks;
        for (int f : m_moneyFields)
            kopecks += QStringLiteral(", ") + KopecksSql(QuotedIdentifier(m_fieldNames[f]));
        Statement q = m_db->prepare(QStringLiteral("SELECT *%4 FROM (\n%1\n) WHERE %2 IN (%3)")
                                        .arg(m_sql, QuotedIdentifier(m_keyField), marks.join(QLatin1Char(',')), kopecks));
        q.bind(m_params);
        const int firstId = q.parameterCount() - count + 1;
        for (int i = 0; i < count; ++i)
            q.bindInt(firstId + i, m_ids[first + i]);
        const int key = m_fieldIndex.value(m_keyField.toLower(), -1);
        while (q.step()) {
            const auto places = slot.equal_range(q.value(key).toLongLong());
            for (auto at = places.first; at != places.second; ++at) {
                for (int f = 0; f < stride; ++f)
                    page.cells[qsizetype(*at) * stride + f] = q.value(f);
                for (int k = 0; k < m_moneyFields.size(); ++k) {
                    const QVariant v = q.value(stride + k);
                    page.cells[qsizetype(*at) * stride + m_moneyFields[k]] =
                        v.isNull() ? QVariant() : QVariant::fromValue(Money::fromKopecks(v.toLongLong()));
                }
            }
        }
    }
    return *m_pages.insert(index, page);
}

const QVariant &ListModel::cell(int row, int f) const
{
    const Page &p = page(row / m_pageSize);
    return p.cells[qsizetype(row % m_pageSize) * m_fieldNames.size() + f];
}

QVariant ListModel::typedValue(ListColumn::Kind kind, const QVariant &stored)
{
    if (kind == ListColumn::Kind::Date)
        return stored.isNull() ? QVariant() : QVariant(SQLDateToDate(stored.toString()));
    return stored;
}

QString ListModel::searchText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QLocale locale;
    if (v.metaType() == QMetaType::fromType<Money>())
        return MoneyToText(v.value<Money>(), locale);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble(), locale);
    case QMetaType::QDate:
        return locale.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = locale.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + locale.toString(dt.time(), QLocale::LongFormat);
        return s;
    }
    default:
        return v.toString();
    }
}

QString ListModel::formatValue(const ListColumn &column, const QVariant &value)
{
    if (column.format)
        return column.format(value);
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.kind) {
    case ListColumn::Kind::Money:
        return FormatMoneyForGrid(value.value<Money>());
    case ListColumn::Kind::Date: {
        const QDate d = SQLDateToDate(value.toString());
        return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : value.toString();
    }
    case ListColumn::Kind::Bool:
        return value.toLongLong() != 0 ? QStringLiteral("Да") : QStringLiteral("Нет");
    default:
        return value.toString();
    }
}

QVariant ListModel::rawValue(int row, int column) const
{
    const int f = m_columnField.value(column, -1);
    if (f < 0 || row < 0 || row >= m_ids.size())
        return {};
    return cell(row, f);
}

QString ListModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size() || row < 0 || row >= m_ids.size())
        return {};
    return formatValue(m_columns[column], rawValue(row, column));
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size() || index.column() >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return formatValue(m_columns[index.column()], rawValue(index.row(), index.column()));
    case ValueRole:
        return typedValue(m_columns[index.column()].kind, rawValue(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    case DeletedRole:
        return isDeleted(index.row());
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
    const int f = fieldByName(fieldName);
    if (row < 0 || row >= m_ids.size())
        return {};
    return cell(row, f);
}

int ListModel::hintedRow(qint64 id) const { return m_rowHint < m_ids.size() && m_ids[m_rowHint] == id ? m_rowHint : -1; }

int ListModel::rowOfId(qint64 id) const
{
    const int hinted = hintedRow(id);
    if (hinted >= 0)
        return hinted;
    const int row = int(m_ids.indexOf(id));
    if (row >= 0)
        m_rowHint = row;
    return row;
}

bool ListModel::isDeleted(int row) const
{
    // Only a stored 1 counts: a NULL is neither deleted nor active.
    return m_isDelField >= 0 && row >= 0 && row < m_ids.size() && cell(row, m_isDelField).toLongLong() == 1;
}

Money ListModel::sum(int column) const { return sums({column}).value(0); }

QVector<Money> ListModel::sums(const QVector<int> &columns) const
{
    QVector<Money> out(columns.size());
    QStringList terms;
    QVector<int> asked; // places in `out` that the statement fills
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        if (c < 0 || c >= m_columns.size())
            throw std::logic_error(QStringLiteral("the list has no column number %1 to sum").arg(c).toStdString());
        if (m_sums.contains(c)) {
            out[i] = m_sums.value(c);
            continue;
        }
        if (!m_db)
            continue;
        // Each amount rounded to kopecks first, so the total is exact.
        terms << QStringLiteral("IFNULL(SUM(%1), 0)").arg(KopecksSql(QuotedIdentifier(m_columns[c].field)));
        asked << i;
    }
    if (terms.isEmpty())
        return out;
    Statement q = m_db->prepare(QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(terms.join(QStringLiteral(", ")), m_sql));
    q.bind(m_params);
    if (q.step())
        for (int k = 0; k < asked.size(); ++k) {
            const Money m = Money::fromKopecks(q.value(k).toLongLong());
            out[asked[k]] = m;
            m_sums.insert(columns[asked[k]], m);
        }
    return out;
}

bool ListModel::cellMatches(int row, int column, const QString &text) const
{
    return searchText(typedValue(m_columns[column].kind, rawValue(row, column))).contains(text, Qt::CaseInsensitive);
}

ListModel::Hit ListModel::find(const QString &text, int row, int from, const QVector<int> &columns) const
{
    const int rows = int(m_ids.size());
    if (row < 0 || columns.isEmpty())
        return {};
    // Rows near the start are read page by page; a hit is often close.
    const int nearEnd = qMin(rows, row + NearbyPages * m_pageSize);
    for (; row < nearEnd; ++row, from = 0)
        for (int i = from; i < columns.size(); ++i)
            if (cellMatches(row, columns[i], text))
                return {row, columns[i]};
    if (row >= rows || !m_db)
        return {};
    // Further on, SQL names the rows that hold the text anywhere, and the
    // display order decides which of them comes first.
    MatchContext context;
    context.needle = FoldedText(text);
    QStringList args;
    for (int c : columns) {
        if (m_columnField.value(c, -1) < 0)
            continue;
        const QString field = QuotedIdentifier(m_columns[c].field);
        args << (m_columns[c].kind == ListColumn::Kind::Money ? KopecksSql(field) : field);
        context.kinds << m_columns[c].kind;
    }
    if (args.isEmpty())
        return {};
    sqlite3 *handle = m_db->handle();
    sqlite3_create_function_v2(handle, "LIST_MATCH", -1, SQLITE_UTF8, &context, ListMatch, nullptr, nullptr, nullptr);
    QSet<qint64> matching;
    try {
        Statement q = m_db->prepare(QStringLiteral("SELECT %1 FROM (\n%2\n) WHERE LIST_MATCH(%3)")
                                        .arg(QuotedIdentifier(m_keyField), m_sql, args.join(QStringLiteral(", "))));
        q.bind(m_params);
        while (q.step())
            matching.insert(q.value(0).toLongLong());
    } catch (...) {
        sqlite3_create_function_v2(handle, "LIST_MATCH", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_create_function_v2(handle, "LIST_MATCH", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (matching.isEmpty())
        return {};
    for (; row < rows; ++row) {
        if (!matching.contains(m_ids[row]))
            continue;
        for (int c : columns)
            if (cellMatches(row, c, text))
                return {row, c};
    }
    return {};
}
