#pragma once
// The arithmetic of a printed table: how the page's width is shared among
// its columns and which rows go on which page, from widths and heights the
// printing code measures, so that it is worked out and tested without a
// printer.

#include <QVector>

// How a column's values are laid out on paper.
enum class ColumnWrap : quint8 {
    Words,   // text, wrapped between words
    OneLine, // amounts, dates, numbers: never broken
};

// What one column needs, in the units of the page.
struct ColumnNeeds {
    ColumnWrap wrap = ColumnWrap::Words;
    qreal weight = 1;      // its width on screen: its part of the room to spare
    qreal narrowest = 0;   // the longest word of its caption; for one-line columns also its widest value
    qreal longestWord = 0; // the longest word of its values (text columns)
    qreal widest = 0;      // its widest value or caption unwrapped
};

// The width of each column's text, together `room`. Every column is at
// least as wide as its `narrowest` and a text column as its longest word,
// as far as the room allows (text columns give up their longest words
// first, then their captions' words; one-line columns keep theirs while
// they alone fit). The room left goes to the text columns in proportion to
// their weights, none wider than its widest value while another still
// wraps; what is left after that goes to the text columns by weight, or to
// every column when none is text.
QVector<qreal> FitColumnWidths(const QVector<ColumnNeeds> &columns, qreal room);

// The first row of each page (the first is 0) for rows of these heights
// under a caption row of `headerHeight` repeated on every page; the first
// page has `firstRoom` for the table, the others `room`. A page holds
// whole rows, at least one: a row taller than a page is alone on its page.
QVector<int> PageFirstRows(const QVector<qreal> &rowHeights, qreal headerHeight, qreal firstRoom, qreal room);
