#pragma once
// The one grid of every list: a read-only QTableView over a ListModel through
// a multi-column sort proxy. Whole rows are focused; the vertical header is
// the row indicator; rows grow to wrap their text while wrapping is on.

#include "core/db/ListModel.h"

#include <QTableView>

class MultiSortProxyModel;

class TDataGrid : public QTableView
{
    Q_OBJECT
public:
    // Regions of the grid a point can lie in.
    enum HitArea { HitNone = 0, HitDataCell = 107, HitColumnHeader = 202, HitRowIndicator = 209, HitIndicatorHeader = 212 };

    explicit TDataGrid(QWidget *parent = nullptr);

    ListModel *model() const { return m_model; }
    MultiSortProxyModel *proxy() const { return m_proxy; }
    void setColumns(const QVector<ListColumn> &columns);

    int recordCount() const;
    // Position of the focused row among the displayed rows (display order), -1 when none.
    int focusedRow() const;
    // The model row of the focused row, -1 when none.
    int focusedSourceRow() const;
    // Focuses a displayed row, clamped to the last one.
    void focusRow(int displayRow);
    // Focuses the row with this id; false (focus unchanged) when absent.
    bool focusId(qint64 id);
    qint64 focusedId() const;
    QVariant focusedField(const QString &field) const;
    int topRowIndex() const;
    void setTopRowIndex(int displayRow);

    void setWrapInCell(bool on);
    bool wrapInCell() const { return m_wrap; }
    // Single-cell selection, as a search leaves the grid.
    void setCellSelect(bool on);
    bool cellSelect() const;

    HitArea hitTest(const QPoint &gridPos) const;

    // Column layout: index among all columns (hidden included) and width.
    int columnPosition(int column) const;
    bool moveColumnTo(int column, int position); // false when out of range
    // Columns in display order, hidden ones included.
    QVector<int> columnsInDisplayOrder() const;

    // Suspends repaints while the rows are replaced.
    void beginUpdate();
    void endUpdate();

signals:
    void rowDoubleClicked();
    void keyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitVisibleRows();
    void updateSortIndicator();
    ListModel *m_model;
    MultiSortProxyModel *m_proxy;
    bool m_wrap = false;
    int m_updateDepth = 0;
};
