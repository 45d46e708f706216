#pragma once
// The order of a list's rows by its sort columns, found without comparing
// row against row in the collation: each sort column's distinct values are
// put in order once (texts by the RUSSIAN collation), each row takes the
// rank of its value, and the rows are ordered by their ranks and then by
// id. The result is the order that
//   ORDER BY key1 [COLLATE RUSSIAN] ASC|DESC, ..., id
// gives: NULLs first (last when descending), then numbers by value, texts,
// blobs; values equal in the order share a rank and so fall back on the id.
// A list of a million rows has some thousands of payers: their names are
// compared some hundred thousand times instead of twenty million.

#include <QVector>

#include <string>
#include <vector>

class Statement;

// The classes of values in the engine's order.
enum class ValueClass : quint8 { Null, Number, Text, Blob };

struct RankKey {
    bool russian = false;    // texts by the RUSSIAN collation, else byte by byte
    bool descending = false;
};

// Steps `rows` to its end: column 0 the id, columns 1..n the values of
// `keys` in turn. `ids` gets the ids in order.
void ReadRankSortedIds(Statement &rows, const QVector<RankKey> &keys, QVector<qint64> &ids);
// Makes `ids` hold `rows` ids and some more without growing.
void ReserveIds(QVector<qint64> &ids, size_t rows);

// The sort values of one row, compared with another row's as the ranks
// order them, for placing one row in an order read before.
class RankRow
{
public:
    // Columns `first`, `first` + 1, ... of the current row of `row` hold the
    // values of `keys` in turn.
    RankRow(Statement &row, int first, const QVector<RankKey> &keys);
    // Below 0 when `a` stands before `b` by the keys, 0 when the keys leave
    // them equal (the id decides), above 0 when after.
    static int compare(const RankRow &a, const RankRow &b, const QVector<RankKey> &keys);

private:
    struct Cell {
        ValueClass kind = ValueClass::Null;
        bool integer = false;
        qint64 i = 0;
        double r = 0;
        std::string bytes; // a blob's bytes, a text's, or its key in the collation
    };
    std::vector<Cell> m_cells;
};
