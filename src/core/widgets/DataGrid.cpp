#include "core/widgets/DataGrid.h"

#include "core/widgets/GridHelpers.h"
#include "core/widgets/MultiSortProxyModel.h"

#include <QGuiApplication>

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

TDataGrid::TDataGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new ListModel(this);
    m_proxy = new MultiSortProxyModel(this);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsMovable(true);
    // Widths stay as set (and as stored); no section is stretched to fill.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setFixedWidth(14);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked();
    });
    // A header click sorts by that column; with Ctrl or Shift it adds the column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const auto mods = QGuiApplication::keyboardModifiers();
        m_proxy->toggleSortColumn(column, mods & (Qt::ControlModifier | Qt::ShiftModifier));
    });
    connect(m_proxy, &MultiSortProxyModel::sortColumnsChanged, this, [this] { updateSortIndicator(); });
    auto *header = horizontalHeader();
    // Columns that cannot be moved go back to where they were.
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int oldVisual, int) {
        if (logical < m_model->columns().size() && m_model->columns()[logical].fixed) {
            QSignalBlocker block(header);
            header->moveSection(header->visualIndex(logical), oldVisual);
        }
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        const auto &cols = m_model->columns();
        // A size of 0 is a section being hidden, not a user's resize.
        if (logical < cols.size() && newSize > 0 && newSize < cols[logical].minWidth && !isColumnHidden(logical))
            setColumnWidth(logical, cols[logical].minWidth);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitVisibleRows(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { fitVisibleRows(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { fitVisibleRows(); });
}

void TDataGrid::setColumns(const QVector<ListColumn> &columns)
{
    m_model->setColumns(columns);
    auto *header = horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns[i];
        // Resize mode and width given to a hidden section make it take room
        // again: hide it last.
        header->setSectionResizeMode(i, c.fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        setColumnWidth(i, qMax(c.width, c.minWidth));
        setColumnHidden(i, !c.visible);
    }
    header->setMinimumSectionSize(24);
}

int TDataGrid::recordCount() const { return m_proxy->rowCount(); }

int TDataGrid::focusedRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TDataGrid::focusedSourceRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_proxy->mapToSource(i).row() : -1;
}

void TDataGrid::focusRow(int displayRow)
{
    const int n = recordCount();
    if (n == 0) {
        setCurrentIndex({});
        return;
    }
    displayRow = qBound(0, displayRow, n - 1);
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const auto order = columnsInDisplayOrder();
    if (isColumnHidden(column))
        for (int c : order)
            if (!isColumnHidden(c)) {
                column = c;
                break;
            }
    const QModelIndex index = m_proxy->index(displayRow, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | (cellSelect() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
    if (!cellSelect())
        selectRow(displayRow);
    scrollTo(index);
}

bool TDataGrid::focusId(qint64 id)
{
    const int source = m_model->rowOfId(id);
    if (source < 0)
        return false;
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(source, 0));
    if (!index.isValid())
        return false;
    focusRow(index.row());
    return true;
}

qint64 TDataGrid::focusedId() const
{
    const int r = focusedSourceRow();
    return r >= 0 ? m_model->id(r) : 0;
}

QVariant TDataGrid::focusedField(const QString &field) const { return m_model->field(focusedSourceRow(), field); }

int TDataGrid::topRowIndex() const { return rowAt(0); }

void TDataGrid::setTopRowIndex(int displayRow)
{
    if (displayRow < 0 || displayRow >= recordCount())
        return;
    scrollTo(m_proxy->index(displayRow, 0), QAbstractItemView::PositionAtTop);
}

void TDataGrid::setWrapInCell(bool on)
{
    m_wrap = on;
    setWordWrap(on);
    setTextElideMode(on ? Qt::ElideNone : Qt::ElideRight);
    if (!on) {
        const int h = verticalHeader()->defaultSectionSize();
        // Back to the one-line height; only rows that were grown need it.
        for (int r = 0; r < recordCount(); ++r)
            if (rowHeight(r) != h)
                setRowHeight(r, h);
    }
    fitVisibleRows();
}

// Grows the rows on screen to their wrapped text. Rows off screen keep the
// default height until they are scrolled into view, so a long list opens fast.
void TDataGrid::fitVisibleRows()
{
    if (!m_wrap || m_updateDepth > 0)
        return;
    const int first = rowAt(0);
    if (first < 0)
        return;
    const int height = viewport()->height();
    for (int r = first; r < recordCount(); ++r) {
        resizeRowToContents(r);
        if (rowViewportPosition(r) > height)
            break;
    }
}

void TDataGrid::setCellSelect(bool on) { SetGridCellSelect(this, on); }

bool TDataGrid::cellSelect() const { return GridCellSelect(this); }

TDataGrid::HitArea TDataGrid::hitTest(const QPoint &gridPos) const
{
    const auto *h = horizontalHeader();
    const auto *v = verticalHeader();
    const QRect hRect(h->mapTo(this, QPoint(0, 0)), h->size());
    const QRect vRect(v->mapTo(this, QPoint(0, 0)), v->size());
    const QRect viewRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size());
    if (h->isVisible() && hRect.contains(gridPos))
        return h->logicalIndexAt(gridPos.x() - hRect.x()) >= 0 ? HitColumnHeader : HitNone;
    if (v->isVisible() && vRect.contains(gridPos))
        return rowAt(gridPos.y() - vRect.y()) >= 0 ? HitRowIndicator : HitNone;
    if (h->isVisible() && v->isVisible() && gridPos.x() < vRect.right() && gridPos.y() < hRect.bottom())
        return HitIndicatorHeader;
    if (viewRect.contains(gridPos)) {
        const QModelIndex i = indexAt(gridPos - viewRect.topLeft());
        return i.isValid() ? HitDataCell : HitNone;
    }
    return HitNone;
}

int TDataGrid::columnPosition(int column) const { return horizontalHeader()->visualIndex(column); }

bool TDataGrid::moveColumnTo(int column, int position)
{
    auto *header = horizontalHeader();
    if (column < 0 || column >= header->count() || position < 0 || position >= header->count())
        return false;
    QSignalBlocker block(header);
    header->moveSection(header->visualIndex(column), position);
    return true;
}

QVector<int> TDataGrid::columnsInDisplayOrder() const
{
    QVector<int> order;
    const auto *header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        order.append(header->logicalIndex(v));
    return order;
}

void TDataGrid::beginUpdate()
{
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void TDataGrid::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        setUpdatesEnabled(true);
        fitVisibleRows();
    }
}

void TDataGrid::updateSortIndicator()
{
    const auto &sort = m_proxy->sortColumns();
    auto *header = horizontalHeader();
    if (sort.isEmpty()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    QSignalBlocker block(header);
    header->setSortIndicator(sort.first().column, m_proxy->columnSortOrder(sort.first().column));
}

void TDataGrid::keyPressEvent(QKeyEvent *event)
{
    emit keyPressed();
    QTableView::keyPressEvent(event);
}

void TDataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitVisibleRows();
}
