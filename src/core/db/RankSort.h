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

class Statement;

struct RankKey {
    bool russian = false;    // texts by the RUSSIAN collation, else byte by byte
    bool descending = false;
};

// Steps `rows` to its end: column 0 the id, columns 1..n the values of
// `keys` in turn. `ids` gets the ids in order.
void ReadRankSortedIds(Statement &rows, const QVector<RankKey> &keys, QVector<qint64> &ids);
