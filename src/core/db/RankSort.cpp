/*
 * Orders the ids of a statement's rows by several sort keys: column 0 is the row id, and columns 1
 * and on hold one value per RankKey. For each key, DistinctValues numbers the distinct values as
 * they come in and then turns the numbers into dense ranks. Ranks follow the engine's order of
 * values, or the Russian sort key for texts in that collation. A descending key has its ranks
 * reversed, so that every key orders upwards. The ranks are packed into one 64-bit key when they
 * fit, and sorted by counting or by key and id; otherwise they are compared key by key, and ties
 * always fall to the smaller id. RankRow holds a single row's cells and compares them by the same
 * rules.
 */
#include "core/db/RankSort.h"

#include "core/db/Database.h"
#include "core/db/RussianCollation.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A value as the comparisons see it. A number keeps both its integer and its real reading, with
// `integer` choosing which is meant. `bytes` only points at storage owned by a map key or a Cell.
struct Value {
    ValueClass kind = ValueClass::Null;
    bool integer = false;
    qint64 i = 0;
    double r = 0;
    // A text's or blob's bytes.
    const char *bytes = nullptr;
    size_t length = 0;
    const char *data() const { return bytes; }
    size_t size() const { return length; }
};

// An integer against a real, as the engine compares them.
int CompareIntReal(qint64 i, double r)
{
    // A real beyond the 64-bit range lies past every integer, so it is settled first. Otherwise
    // the real is truncated toward zero and the parts are compared. For example, i=3 against r=3.5
    // gives y=3, and then 3.0<3.5 gives -1; i=-3 against r=-3.5 gives y=-3, and then -3.0>-3.5
    // gives 1.
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const auto y = qint64(r);
    if (i != y)
        return i < y ? -1 : 1;
    const auto s = double(i);
    return s < r ? -1 : (s > r ? 1 : 0);
}

int CompareBytes(const Value &a, const Value &b)
{
    // The common prefix is compared first, then the lengths, so "ab" comes before "abc".
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Two values in the engine's order, texts byte by byte.
int Compare(const Value &a, const Value &b)
{
    // Values of different classes are ordered by their ValueClass order, before any content is
    // looked at.
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case ValueClass::Null:
        return 0;
    case ValueClass::Number:
        if (a.integer && b.integer)
            return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        if (!a.integer && !b.integer)
            return a.r < b.r ? -1 : (a.r > b.r ? 1 : 0);
        // With the real on the left, the arguments are swapped and the result is negated.
        return a.integer ? CompareIntReal(a.i, b.r) : -CompareIntReal(b.i, a.r);
    case ValueClass::Text:
    case ValueClass::Blob:
        return CompareBytes(a, b);
    }
    return 0;
}

// The distinct values of one sort column, each numbered as it first
// comes; NULL is number 0.
class DistinctValues
{
public:
    explicit DistinctValues(bool russian) : m_russian(russian) {}

    quint32 number(sqlite3_value *v)
    {
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL)
            return 0;
        // The lookup key: the type, then the value's bytes.
        m_key.assign(1, char(type));
        // The type byte in front keeps integer 1 and real 1.0, or a text and a blob with the same
        // bytes, under different numbers. Equal values can still share a rank later. m_key is
        // reused between calls so the key buffer is not allocated again.
        if (type == SQLITE_INTEGER) {
            const qint64 i = sqlite3_value_int64(v);
            m_key.append(reinterpret_cast<const char *>(&i), sizeof i);
        } else if (type == SQLITE_FLOAT) {
            const double r = sqlite3_value_double(v);
            m_key.append(reinterpret_cast<const char *>(&r), sizeof r);
        } else {
            const void *p = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            m_key.append(static_cast<const char *>(p), size_t(sqlite3_value_bytes(v)));
        }
        // A value seen before gets its first number back, so each distinct value is stored only
        // once.
        auto it = m_numbers.find(m_key);
        if (it != m_numbers.end())
            return it->second;
        Value value;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            value.kind = ValueClass::Number;
            value.integer = type == SQLITE_INTEGER;
            value.i = sqlite3_value_int64(v);
            value.r = sqlite3_value_double(v);
        } else {
            value.kind = type == SQLITE_TEXT ? ValueClass::Text : ValueClass::Blob;
        }
        // Numbers start at 1, so that 0 stays free for NULL and number n is found at m_values[n -
        // 1].
        const auto n = quint32(m_values.size() + 1);
        // The map's keys stay where they are while it grows; the bytes
        // follow the type byte.
        const std::string &key = m_numbers.emplace(m_key, n).first->first;
        value.bytes = key.data() + 1;
        value.length = key.size() - 1;
        m_values.push_back(value);
        return n;
    }

    // The rank of each number: 0 for NULL, then 1, 2, ... in the order of
    // the values, equal values sharing theirs.
    std::vector<quint32> ranks() const
    {
        // Texts in the collation are compared by their keys, each made once.
        std::vector<std::string> textKeys(m_russian ? m_values.size() : 0);
        for (size_t i = 0; i < textKeys.size(); ++i)
            if (m_values[i].kind == ValueClass::Text)
                textKeys[i] = RussianSortKey(m_values[i].data(), int(m_values[i].size()));
        const auto compare = [&](quint32 a, quint32 b) {
            if (m_russian && m_values[a].kind == ValueClass::Text && m_values[b].kind == ValueClass::Text) {
                const int c = textKeys[a].compare(textKeys[b]);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            return Compare(m_values[a], m_values[b]);
        };
        std::vector<quint32> order(m_values.size());
        std::iota(order.begin(), order.end(), 0u);
        // The sort works on positions in m_values, which are each number minus 1.
        std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });
        std::vector<quint32> rank(m_values.size() + 1, 0);
        quint32 r = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            // Dense ranks: a new rank starts only where a value differs from the one before it.
            // For example, numbers 1 (integer 5), 2 (real 2.0) and 3 (real 5.0) sort as 2, 1, 3
            // and give the rank vector [0, 2, 1, 2].
            if (k == 0 || compare(order[k - 1], order[k]) != 0)
                ++r;
            rank[order[k] + 1] = r;
        }
        return rank;
    }

private:
    bool m_russian;
    std::string m_key;
    std::unordered_map<std::string, quint32> m_numbers;
    std::vector<Value> m_values;
};
} // namespace

// Reads the cells of one row from column `first` on, with one cell per key. The cells own copies
// of their bytes, unlike the Values in DistinctValues.
RankRow::RankRow(Statement &row, int first, const QVector<RankKey> &keys)
{
    sqlite3_stmt *q = row.handle();
    m_cells.reserve(size_t(keys.size()));
    for (int k = 0; k < keys.size(); ++k) {
        sqlite3_value *v = sqlite3_column_value(q, first + k);
        Cell cell;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            cell.kind = ValueClass::Null;
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            cell.kind = ValueClass::Number;
            cell.integer = sqlite3_value_type(v) == SQLITE_INTEGER;
            cell.i = sqlite3_value_int64(v);
            cell.r = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT: {
            cell.kind = ValueClass::Text;
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            // A text in the collation is compared by its key, as the ranks compare it.
            cell.bytes = keys[k].russian ? RussianSortKey(p, n) : std::string(p, size_t(n));
            break;
        }
        default:
            cell.kind = ValueClass::Blob;
            cell.bytes.assign(static_cast<const char *>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v)));
        }
        m_cells.push_back(std::move(cell));
    }
}

// Compares two rows key by key, in the same order the ranks give: NULL is a class of its own and
// Russian texts are compared by the keys stored at construction. Rows that differ only past the
// shorter row's cells compare as equal.
int RankRow::compare(const RankRow &a, const RankRow &b, const QVector<RankKey> &keys)
{
    const auto value = [](const Cell &c) {
        Value v;
        v.kind = c.kind;
        v.integer = c.integer;
        v.i = c.i;
        v.r = c.r;
        v.bytes = c.bytes.data();
        v.length = c.bytes.size();
        return v;
    };
    for (size_t k = 0; k < a.m_cells.size() && k < b.m_cells.size(); ++k) {
        const int c = Compare(value(a.m_cells[k]), value(b.m_cells[k]));
        if (c != 0)
            return keys.value(int(k)).descending ? -c : c;
    }
    return 0;
}

// For example, 6400 rows get room for 6400 + 100 + 16 = 6516 ids.
void ReserveIds(QVector<qint64> &ids, size_t rows)
{
    // Room for some rows more: a row that an operation adds later is put in
    // place without copying every id to a larger block.
    ids.reserve(qsizetype(rows + rows / 64 + 16));
}

// Every id is read and every value is numbered before anything is ranked, because a value's rank
// depends on all the values of its column.
void ReadRankSortedIds(Statement &rows, const QVector<RankKey> &keys, QVector<qint64> &ids)
{
    const size_t keyCount = size_t(keys.size());
    std::vector<DistinctValues> distinct;
    distinct.reserve(keyCount);
    for (const RankKey &k : keys)
        distinct.emplace_back(k.russian);
    std::vector<qint64> rowIds;
    std::vector<quint32> cells; // keyCount per row: the value's number, then its rank
    sqlite3_stmt *q = rows.handle();
    while (rows.step()) {
        rowIds.push_back(sqlite3_column_int64(q, 0));
        for (size_t k = 0; k < keyCount; ++k)
            cells.push_back(distinct[k].number(sqlite3_column_value(q, int(k) + 1)));
    }
    const size_t n = rowIds.size();

    // Numbers become ranks, reversed for a descending key, so that every
    // key orders upwards; the keys together make one 64-bit key where
    // their ranks fit in it.
    quint64 span = 1;
    bool packed = true;
    std::vector<quint64> weight(keyCount, 1);
    // Keys are walked from last to first. Each key's weight is the product of (top + 1) over the
    // keys after it. For example, with key 1 top 3 and key 0 top 2, the weights are 4 and 1 and
    // span becomes 12. A row with ranks (2, 3) packs to 2*4+3 = 11, which is below 12.
    for (size_t k = keyCount; k-- > 0;) {
        const std::vector<quint32> rank = distinct[k].ranks();
        const quint32 top = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
        for (size_t row = 0; row < n; ++row) {
            quint32 &cell = cells[row * keyCount + k];
            // Each cell is replaced in place by its rank, which is read from the number before the
            // cell is written. With a descending key NULL's rank 0 becomes the top rank, so NULLs
            // come last.
            cell = keys[int(k)].descending ? top - rank[cell] : rank[cell];
        }
        weight[k] = span;
        // Once a product overflows, packing stays off for good, and the rank comparison below is
        // used instead.
        packed = packed && !__builtin_mul_overflow(span, quint64(top) + 1, &span);
    }

    if (packed) {
        std::vector<quint64> packedKeys(n);
        for (size_t row = 0; row < n; ++row) {
            quint64 key = 0;
            for (size_t k = 0; k < keyCount; ++k)
                key += cells[row * keyCount + k] * weight[k];
            packedKeys[row] = key;
        }
        // Swapping with an empty vector frees the cells before the ids are filled in, which lowers
        // the peak memory.
        std::vector<quint32>().swap(cells);
        ReserveIds(ids, n);
        ids.resize(qsizetype(n));
        // A counting sort runs only when there are few key values compared with the rows, and when
        // the ids came in ascending order. Its stable placement then gives the same id tie-break
        // as the other sorts.
        if (span <= 2 * quint64(n) + (1 << 16) && std::is_sorted(rowIds.cbegin(), rowIds.cend())) {
            // Rows read in id order are placed by counting, each key's rows
            // keeping that order.
            std::vector<quint32> next(size_t(span) + 1, 0);
            for (size_t row = 0; row < n; ++row)
                ++next[size_t(packedKeys[row]) + 1];
            // The counts are stored one slot up, so after the prefix sum next[key] is where that
            // key's rows begin. For example, keys [2, 0, 2] with ids [10, 11, 12] give next = [0,
            // 1, 1, 3], which places the ids as [11, 10, 12].
            std::partial_sum(next.begin(), next.end(), next.begin());
            for (size_t row = 0; row < n; ++row)
                ids[next[size_t(packedKeys[row])]++] = rowIds[row];
            return;
        }
        struct Entry {
            quint64 key;
            qint64 id;
        };
        std::vector<Entry> entries(n);
        for (size_t row = 0; row < n; ++row)
            entries[row] = {packedKeys[row], rowIds[row]};
        std::vector<quint64>().swap(packedKeys);
        // Equal packed keys are ordered by id, as in the counting sort and in the comparison by
        // ranks.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return a.key != b.key ? a.key < b.key : a.id < b.id; });
        for (size_t row = 0; row < n; ++row)
            ids[qsizetype(row)] = entries[row].id;
        return;
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Ranks are compared key by key, and the id settles rows whose ranks are all equal.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const quint32 x = cells[a * keyCount + k], y = cells[b * keyCount + k];
            if (x != y)
                return x < y;
        }
        return rowIds[a] < rowIds[b];
    });
    ReserveIds(ids, n);
    ids.resize(qsizetype(n));
    for (size_t row = 0; row < n; ++row)
        ids[qsizetype(row)] = rowIds[order[row]];
}
