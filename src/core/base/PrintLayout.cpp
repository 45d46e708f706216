/*
 * Works out printed table geometry from measured sizes. FitColumnWidths lays down floors in three
 * parts, scaling each part down when the room runs short, then hands what is left to Share. Share
 * splits room among columns by weight under a cap per column. PageFirstRows walks the row heights
 * once, starting a new page whenever a row that is not first on its page would overflow it.
 */
#include "core/base/PrintLayout.h"

#include <limits>

namespace {
qreal Sum(const QVector<qreal> &values)
{
    qreal sum = 0;
    for (qreal v : values)
        sum += v;
    return sum;
}

// Gives `room` to the columns `chosen` in proportion to their weights, each
// no more than its cap above what it has; returns what is left.
qreal Share(const QVector<ColumnNeeds> &columns, QVector<qreal> &widths, QVector<bool> chosen, const QVector<qreal> &caps, qreal room)
{
    // Water filling: weights under 1 count as 1. Each column whose share would reach its cap is
    // set to the cap and dropped, and the rest is shared again. For example, with room 30, weights
    // 1 and 2 starting from 0, and caps 5 and unlimited, the shares are 10 and 20; the first is
    // capped at 5 and the second takes the remaining 25.
    while (room > 0) {
        qreal weight = 0;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (chosen[i])
                weight += qMax<qreal>(columns[i].weight, 1);
        // No chosen column can still grow because every one reached its cap, so the remaining room
        // goes back to the caller.
        if (weight <= 0)
            break;
        bool capped = false;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (chosen[i] && widths[i] + room * qMax<qreal>(columns[i].weight, 1) / weight >= caps[i]) {
                room -= caps[i] - widths[i];
                widths[i] = caps[i];
                chosen[i] = false;
                capped = true;
            }
        }
        if (capped)
            continue;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (chosen[i])
                widths[i] += room * qMax<qreal>(columns[i].weight, 1) / weight;
        room = 0;
    }
    return room;
}
} // namespace

QVector<qreal> FitColumnWidths(const QVector<ColumnNeeds> &columns, qreal room)
{
    const qsizetype n = columns.size();
    QVector<qreal> oneLine(n, 0), captions(n, 0), words(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        if (columns[i].wrap == ColumnWrap::OneLine)
            oneLine[i] = columns[i].narrowest;
        else
            captions[i] = columns[i].narrowest;
        if (columns[i].wrap == ColumnWrap::Words)
            words[i] = qMax<qreal>(columns[i].longestWord - columns[i].narrowest, 0);
    }
    // The floors, given up in this order when the room is short: the
    // longest words of the text, then the words of the text columns'
    // captions, then the one-line columns' own.
    QVector<qreal> widths(n, 0);
    qreal left = room;
    for (const QVector<qreal> *part : {&oneLine, &captions, &words}) {
        const qreal need = Sum(*part);
        // A part that does not fit entirely is scaled down evenly, and once left reaches 0 the
        // later parts get nothing. For example, with room 100 and parts of 60, 30 and 40, the
        // first two are kept whole and each longest word gets a quarter (10/40).
        const qreal scale = need <= left ? 1 : qMax<qreal>(left, 0) / need;
        for (qsizetype i = 0; i < n; ++i)
            widths[i] += (*part)[i] * scale;
        left -= need * scale;
    }
    if (left <= 0)
        return widths;
    QVector<bool> text(n, false);
    QVector<qreal> widest(n, 0), unlimited(n, std::numeric_limits<qreal>::max());
    for (qsizetype i = 0; i < n; ++i) {
        text[i] = columns[i].wrap == ColumnWrap::Words;
        // A cap below the width already given keeps that width, so Share never shrinks a column.
        widest[i] = qMax(columns[i].widest, widths[i]);
    }
    left = Share(columns, widths, text, widest, left);
    if (left > 0)
        Share(columns, widths, text.contains(true) ? text : QVector<bool>(n, true), unlimited, left);
    return widths;
}

QVector<int> PageFirstRows(const QVector<qreal> &rowHeights, qreal headerHeight, qreal firstRoom, qreal room)
{
    QVector<int> first{0};
    qreal pageRoom = firstRoom, used = headerHeight;
    for (int r = 0; r < rowHeights.size(); ++r) {
        // The test r > first.last() keeps at least one row on each page. For example, with heights
        // 30, 30, 30 under a 10 header and firstRoom 70, rows 0 and 1 fill 70 exactly and row 2
        // would make 100, so pages start at {0, 2}. No rows gives {0}.
        if (r > first.last() && used + rowHeights[r] > pageRoom) {
            first << r;
            pageRoom = room;
            used = headerHeight;
        }
        used += rowHeights[r];
    }
    return first;
}
