#pragma once
// The one grid of every list: a read-only QTableView over a ListModel (rows
// read in pages, sorted in SQL). Whole rows are focused; the vertical header
// is the row indicator; rows on screen grow to wrap their text while
// wrapping is on; the shown columns share the grid's width in the
// proportions of their stored widths; typing looks a row up by the
// incremental-search column.

#include "core/db/ListModel.h"

#include <QColor>
#include <QTableView>

class IncrementalSearch;

class DataGrid : public QTableView
{
    Q_OBJECT
public:
    // Regions of the grid a point can lie in.
    enum class HitArea { None = 0, DataCell = 107, ColumnHeader = 202, RowIndicator = 209, IndicatorHeader = 212 };

    explicit DataGrid(QWidget *parent = nullptr);

    ListModel *model() const { return m_model; }
    void setColumns(const QVector<ListColumn> &columns);

    int recordCount() const;
    // Position of the focused row among the displayed rows (display order), -1 when none.
    int focusedRow() const;
    // Focuses a displayed row, clamped to the last one.
    void focusRow(int displayRow);
    // Focuses the row with this id; false (focus unchanged) when absent.
    bool focusId(qint64 id);
    qint64 focusedId() const;
    QVariant focusedField(const QString &field) const;
    int topRowIndex() const;
    void setTopRowIndex(int displayRow);

    void setWrapInCell(bool on);
    // Single-cell selection, as a search leaves the grid.
    void setCellSelect(bool on);
    bool cellSelect() const;

    HitArea hitTest(const QPoint &gridPos) const;
    // The colour a cell's text is drawn in: grey for a deleted row.
    QColor cellTextColor(int row, int column) const;

    // Column layout: index among all columns (hidden included) and width.
    int columnPosition(int column) const;
    bool moveColumnTo(int column, int position); // false when out of range
    // Columns in display order, hidden ones included.
    QVector<int> columnsInDisplayOrder() const;
    // The width a column keeps in the settings: the user's proportion of
    // the grid, kept while the column is hidden. The shown width is this
    // scaled so that the shown columns fill the grid.
    int storedColumnWidth(int column) const;
    void setStoredColumnWidth(int column, int width);
    void setColumnVisible(int column, bool visible);

    // The column typing searches (-1: none); the text typed so far.
    void setIncrementalSearchColumn(int column);
    QString incrementalSearchText() const;

    // Suspends repaints while the rows are replaced.
    void beginUpdate();
    void endUpdate();

signals:
    void rowDoubleClicked();
    // A key that types a character (lone modifier keys do not count).
    void keyPressed();
    // The context menu is asked for at a point of the grid (its own
    // coordinates): over the cells, the headers, the row indicators or the
    // corner. From the keyboard (the Menu key, Shift+F10) the point is on the
    // focused row, or in the empty grid when there is none.
    void contextMenuAt(const QPoint &gridPos);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A click where there is no cell (below the last row) leaves the focused
    // row focused and selected.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class RowDelegate;
    // Where the menu asked for from the keyboard opens (grid coordinates).
    QPoint keyboardMenuPos();
    void fitVisibleRows();
    void fitColumns();
    void userResizedColumn(int column, int oldSize, int newSize);
    void updateSortIndicator();
    ListModel *m_model;
    RowDelegate *m_delegate;
    QVector<int> m_widths; // stored widths by model column
    double m_scale = 1.0;  // shown width / stored width of the movable columns
    bool m_fitting = false;
    bool m_wrap = false;
    bool m_pressOffCells = false; // the last press was where there is no cell
    int m_updateDepth = 0;
    IncrementalSearch *m_search;
    qint64 m_resetId = 0;
};
