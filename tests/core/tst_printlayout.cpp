// The arithmetic of a printed table without a printer: how the width is
// shared among the columns (amounts and dates whole, captions broken
// between words, the text columns sharing the rest) and which rows go on
// which page.

#include "core/base/PrintLayout.h"

#include <QtTest>

namespace {
// Checks two pure layout functions with data-driven Qt tests: FitColumnWidths, which shares a
// room's width among columns from each column's wrap mode, weight and width needs, and
// PageFirstRows, which picks the first row of each page from the row heights. OneLine and Text
// build the ColumnNeeds entries. A one-line column repeats its width in both the caption-word and
// widest places and has no longest word, so it has a single fixed need.
ColumnNeeds OneLine(qreal weight, qreal width) { return {ColumnWrap::OneLine, weight, width, 0, width}; }
ColumnNeeds Text(qreal weight, qreal captionWord, qreal longestWord, qreal widest)
{
    return {ColumnWrap::Words, weight, captionWord, longestWord, widest};
}
} // namespace

class PrintLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void columnWidths_data();
    void columnWidths();
    void pageFirstRows_data();
    void pageFirstRows();
};

void PrintLayoutTest::columnWidths_data()
{
    QTest::addColumn<QVector<ColumnNeeds>>("columns");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<QVector<qreal>>("widths");
    // A date, then two text columns; the floors take 130 of the 440.
    QTest::newRow("a one-line column keeps its width, the text shares the rest by weight")
        << QVector<ColumnNeeds>{OneLine(64, 40), Text(300, 30, 50, 1000), Text(100, 30, 40, 1000)} << qreal(440)
        << QVector<qreal>{40, 50 + 232.5, 40 + 77.5};
    // The first text column is capped at its widest, 100. That leaves 440 − 40 − 100 = 300 for the
    // second, more than its weight share would give.
    QTest::newRow("a text column wide on screen takes no more than its widest value")
        << QVector<ColumnNeeds>{OneLine(64, 40), Text(1000, 30, 50, 100), Text(100, 30, 40, 1000)} << qreal(440)
        << QVector<qreal>{40, 100, 300};
    QTest::newRow("all text at its widest: the rest goes to the text by weight")
        << QVector<ColumnNeeds>{OneLine(64, 40), Text(100, 30, 50, 60), Text(300, 30, 40, 80)} << qreal(440)
        << QVector<qreal>{40, 60 + 65, 80 + 195};
    QTest::newRow("no text: the rest goes to every column by weight")
        << QVector<ColumnNeeds>{OneLine(1, 40), OneLine(3, 60)} << qreal(200) << QVector<qreal>{40 + 25, 60 + 75};
    // The 40 floor and two caption words of 30 leave 100. That 100 is shared in proportion to the
    // longest words' excesses over the captions, 100 and 40.
    QTest::newRow("short of room: the longest words of the text give up first")
        << QVector<ColumnNeeds>{OneLine(64, 40), Text(1, 30, 130, 500), Text(1, 30, 70, 500)} << qreal(200)
        << QVector<qreal>{40, 30 + 100 * 100 / 140.0, 30 + 40 * 100 / 140.0};
    // The one-line columns take 100 of the 150. The two equal caption words of 50 then halve the
    // remaining 50.
    QTest::newRow("shorter still: the captions' words give up, amounts and dates keep theirs")
        << QVector<ColumnNeeds>{OneLine(64, 40), OneLine(90, 60), Text(1, 50, 50, 500), Text(1, 50, 80, 500)} << qreal(150)
        << QVector<qreal>{40, 60, 25, 25};
    // One-line needs of 400 in a room of 200 are each scaled by half, leaving the text column 0.
    QTest::newRow("one-line columns alone too wide: all shrink alike")
        << QVector<ColumnNeeds>{OneLine(64, 100), OneLine(90, 300), Text(1, 50, 50, 500)} << qreal(200)
        << QVector<qreal>{50, 150, 0};
}

void PrintLayoutTest::columnWidths()
{
    QFETCH(QVector<ColumnNeeds>, columns);
    QFETCH(qreal, room);
    QFETCH(QVector<qreal>, widths);
    const QVector<qreal> fitted = FitColumnWidths(columns, room);
    QCOMPARE(fitted.size(), widths.size());
    // A tolerance is used because shares such as 100*100/140 are not exact in floating point.
    for (qsizetype i = 0; i < widths.size(); ++i)
        QVERIFY2(qAbs(fitted[i] - widths[i]) < 1e-6, qPrintable(QStringLiteral("column %1: %2 instead of %3").arg(i).arg(fitted[i]).arg(widths[i])));
}

void PrintLayoutTest::pageFirstRows_data()
{
    QTest::addColumn<QVector<qreal>>("heights");
    QTest::addColumn<QVector<int>>("firstRows");
    // Under a caption row of 5, the first page has 25 for its table, the others 35.
    QTest::newRow("no rows") << QVector<qreal>{} << QVector<int>{0};
    QTest::newRow("rows that fill a page exactly stay on it") << QVector<qreal>{10, 10, 10, 10, 10} << QVector<int>{0, 2};
    // Page 1 holds 5+10=15, and adding 12 would make 27 > 25, so row 1 opens page 2. Page 2 holds
    // 5+12+10=27, and adding 10 would make 37 > 35, so row 3 opens page 3.
    QTest::newRow("a row that does not fit goes whole to the next page") << QVector<qreal>{10, 12, 10, 10, 14} << QVector<int>{0, 1, 3};
    QTest::newRow("a row taller than a page is alone on its page") << QVector<qreal>{10, 100, 10} << QVector<int>{0, 1, 2};
    // 5+30 = 35 exceeds the first page's 25, yet row 0 still takes page 1 and row 1 moves on.
    QTest::newRow("a first row taller than the first page's room stays on it") << QVector<qreal>{30, 10} << QVector<int>{0, 1};
}

void PrintLayoutTest::pageFirstRows()
{
    QFETCH(QVector<qreal>, heights);
    QFETCH(QVector<int>, firstRows);
    // After the heights come the caption row of 5, the first page's 25 and the later pages' 35.
    QCOMPARE(PageFirstRows(heights, 5, 25, 35), firstRows);
}

QTEST_GUILESS_MAIN(PrintLayoutTest)
#include "tst_printlayout.moc"
