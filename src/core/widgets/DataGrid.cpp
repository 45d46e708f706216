#include "core/widgets/DataGrid.h"

#include "core/widgets/GridHelpers.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

// Draws the text of a deleted row in the palette's disabled text colour.
// An amount is never wrapped and, where its cell is too narrow, shows its
// leading characters and "…": clipped or broken at its group blanks it
// would read as another number.
class DataGrid::RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(ListModel::DeletedRole).toBool())
            option->palette.setBrush(QPalette::Text, QPalette().brush(QPalette::Disabled, QPalette::Text));
        const auto *list = qobject_cast<const ListModel *>(index.model());
        if (list && index.column() < list->columns().size() && list->columns()[index.column()].kind == ListColumn::Kind::Money) {
            option->features &= ~QStyleOptionViewItem::WrapText;
            option->textElideMode = Qt::ElideRight;
        }
    }
};

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new ListModel(this);
    setModel(m_model);
    m_delegate = new RowDelegate(this);
    setItemDelegate(m_delegate);
    m_search = new IncrementalSearch(this, [this](int row) { focusRow(row); });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    // The shown columns fill the width; no horizontal scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(24);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setFixedWidth(14);
    // Right clicks anywhere on the grid reach one handler: the cells (the
    // viewport), both headers and the corner above the row indicators.
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->installEventFilter(this);
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()}) {
        h->installEventFilter(this);
        h->viewport()->installEventFilter(this);
    }
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked();
    });
    // A header click sorts by that column; with Ctrl or Shift it adds the column.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const auto mods = QGuiApplication::keyboardModifiers();
        m_model->toggleSortColumn(column, mods & (Qt::ControlModifier | Qt::ShiftModifier));
    });
    connect(m_model, &ListModel::sortColumnsChanged, this, [this] { updateSortIndicator(); });
    auto *header = horizontalHeader();
    // Columns that cannot be moved go back to where they were.
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int oldVisual, int) {
        if (logical < m_model->columns().size() && m_model->columns()[logical].fixed) {
            QSignalBlocker block(header);
            header->moveSection(header->visualIndex(logical), oldVisual);
        }
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int oldSize, int newSize) {
        if (m_fitting)
            return;
        // A size of 0 going or coming is a column hidden or shown.
        if (oldSize == 0 || newSize == 0)
            fitColumns();
        else
            userResizedColumn(logical, oldSize, newSize);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitVisibleRows(); });
    // A re-sort or re-query keeps the focused record focused where it is still listed.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetId = focusedId(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_resetId != 0 && !focusId(m_resetId) && recordCount() > 0)
            focusRow(0);
        m_resetId = 0;
        fitVisibleRows();
    });
}

void DataGrid::setColumns(const QVector<ListColumn> &columns)
{
    m_model->setColumns(columns);
    m_widths.clear();
    auto *header = horizontalHeader();
    m_fitting = true;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns[i];
        m_widths.append(qMax(c.width, c.minWidth));
        // Resize mode and width given to a hidden section make it take room
        // again: hide it last.
        header->setSectionResizeMode(i, c.fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        setColumnWidth(i, m_widths[i]);
        setColumnHidden(i, !c.visible);
    }
    m_fitting = false;
    if (m_search->column() < 0 || m_search->column() >= columns.size())
        m_search->setColumn(m_model->findColumn(QStringLiteral("col_Name")).value_or(-1));
    fitColumns();
}

int DataGrid::storedColumnWidth(int column) const { return m_widths.value(column, 0); }

void DataGrid::setStoredColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_widths.size())
        return;
    m_widths[column] = qMax(width, m_model->columns()[column].minWidth);
    fitColumns();
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (isColumnHidden(column) == !visible)
        return;
    // Hiding resizes the section to 0 before it counts as hidden; a fit in
    // between would give it its width back and leave a gap where it was.
    m_fitting = true;
    setColumnHidden(column, !visible);
    m_fitting = false;
    fitColumns();
}

// The fixed columns keep their widths; the others share what is left in the
// proportions of their stored widths, none below its minimum. Before the
// grid is first shown the columns show their stored widths.
void DataGrid::fitColumns()
{
    if (m_fitting || m_widths.size() != m_model->columnCount())
        return;
    const auto &cols = m_model->columns();
    QVector<int> shared;
    int room = viewport()->width(), storedSum = 0;
    for (int c : columnsInDisplayOrder()) {
        if (isColumnHidden(c))
            continue;
        if (cols[c].fixed)
            room -= m_widths[c];
        else {
            shared.append(c);
            storedSum += m_widths[c];
        }
    }
    m_fitting = true;
    if (!isVisible() || shared.isEmpty() || storedSum <= 0 || room <= 0) {
        m_scale = 1.0;
        for (int c = 0; c < m_widths.size(); ++c)
            if (!isColumnHidden(c))
                setColumnWidth(c, m_widths[c]);
    } else {
        m_scale = double(room) / storedSum;
        int given = 0;
        for (int i = 0; i < shared.size(); ++i) {
            const int c = shared[i];
            // The last column takes what rounding left over.
            int w = i + 1 < shared.size() ? int(std::lround(m_widths[c] * m_scale)) : room - given;
            w = qMax(w, qMax(cols[c].minWidth, 1));
            setColumnWidth(c, w);
            given += w;
        }
    }
    for (int c = 0; c < m_widths.size(); ++c)
        if (!isColumnHidden(c) && cols[c].fixed)
            setColumnWidth(c, m_widths[c]);
    m_fitting = false;
}

// Dragging a column's border moves it against its right-hand neighbour (the
// left-hand one for the last column), so the columns still fill the grid.
void DataGrid::userResizedColumn(int column, int oldSize, int newSize)
{
    const auto &cols = m_model->columns();
    if (column >= cols.size() || isColumnHidden(column))
        return;
    m_fitting = true;
    if (newSize < cols[column].minWidth) {
        newSize = cols[column].minWidth;
        setColumnWidth(column, newSize);
    }
    if (!isVisible()) {
        m_widths[column] = newSize;
        m_fitting = false;
        return;
    }
    const QVector<int> order = columnsInDisplayOrder();
    const int at = int(order.indexOf(column));
    int neighbour = -1;
    for (int i = at + 1; i < order.size() && neighbour < 0; ++i)
        if (!isColumnHidden(order[i]) && !cols[order[i]].fixed)
            neighbour = order[i];
    for (int i = at - 1; i >= 0 && neighbour < 0; --i)
        if (!isColumnHidden(order[i]) && !cols[order[i]].fixed)
            neighbour = order[i];
    if (neighbour >= 0) {
        const int other = columnWidth(neighbour);
        const int otherMin = qMax(cols[neighbour].minWidth, 1);
        int give = newSize - oldSize;
        if (other - give < otherMin) {
            give = other - otherMin;
            newSize = oldSize + give;
            setColumnWidth(column, newSize);
        }
        setColumnWidth(neighbour, other - give);
        m_widths[neighbour] = qMax(1, int(std::lround(columnWidth(neighbour) / m_scale)));
    }
    m_widths[column] = qMax(1, int(std::lround(newSize / m_scale)));
    m_fitting = false;
}

int DataGrid::recordCount() const { return m_model->rowCount(); }

int DataGrid::focusedRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::focusRow(int displayRow)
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
    const QModelIndex index = m_model->index(displayRow, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                 | (cellSelect() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
    if (!cellSelect())
        selectRow(displayRow);
    scrollTo(index);
}

bool DataGrid::focusId(qint64 id)
{
    const int row = m_model->rowOfId(id);
    if (row < 0)
        return false;
    focusRow(row);
    return true;
}

qint64 DataGrid::focusedId() const { return m_model->id(focusedRow()); }

QVariant DataGrid::focusedField(const QString &field) const { return m_model->field(focusedRow(), field); }

int DataGrid::topRowIndex() const { return rowAt(0); }

void DataGrid::setTopRowIndex(int displayRow)
{
    if (displayRow < 0 || displayRow >= recordCount())
        return;
    scrollTo(m_model->index(displayRow, 0), QAbstractItemView::PositionAtTop);
}

void DataGrid::setWrapInCell(bool on)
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
// default height until they are scrolled into view, so a long list opens
// fast and reads only the pages it shows.
void DataGrid::fitVisibleRows()
{
    if (!m_wrap || m_updateDepth > 0)
        return;
    const int first = rowAt(0);
    if (first < 0)
        return;
    const int height = viewport()->height();
    const int oneLine = verticalHeader()->defaultSectionSize();
    // A row that changes height makes the header place every row of the
    // list again, so a row is never made lower than one line (a row of one
    // line keeps its height), and each row's place follows from the first
    // one's and the heights above it rather than from the header.
    int top = rowViewportPosition(first);
    for (int r = first; r < recordCount(); ++r) {
        const int fitted = std::max({sizeHintForRow(r), verticalHeader()->sectionSizeHint(r), oneLine});
        if (rowHeight(r) != fitted)
            setRowHeight(r, fitted);
        if (top > height)
            break;
        top += rowHeight(r);
    }
}

void DataGrid::setCellSelect(bool on) { SetGridCellSelect(this, on); }

bool DataGrid::cellSelect() const { return GridCellSelect(this); }

DataGrid::HitArea DataGrid::hitTest(const QPoint &gridPos) const
{
    const auto *h = horizontalHeader();
    const auto *v = verticalHeader();
    const QRect hRect(h->mapTo(this, QPoint(0, 0)), h->size());
    const QRect vRect(v->mapTo(this, QPoint(0, 0)), v->size());
    const QRect viewRect(viewport()->mapTo(this, QPoint(0, 0)), viewport()->size());
    if (h->isVisible() && hRect.contains(gridPos))
        return h->logicalIndexAt(gridPos.x() - hRect.x()) >= 0 ? HitArea::ColumnHeader : HitArea::None;
    if (v->isVisible() && vRect.contains(gridPos))
        return rowAt(gridPos.y() - vRect.y()) >= 0 ? HitArea::RowIndicator : HitArea::None;
    if (h->isVisible() && v->isVisible() && gridPos.x() < vRect.right() && gridPos.y() < hRect.bottom())
        return HitArea::IndicatorHeader;
    if (viewRect.contains(gridPos)) {
        const QModelIndex i = indexAt(gridPos - viewRect.topLeft());
        return i.isValid() ? HitArea::DataCell : HitArea::None;
    }
    return HitArea::None;
}

int DataGrid::columnPosition(int column) const { return horizontalHeader()->visualIndex(column); }

bool DataGrid::moveColumnTo(int column, int position)
{
    auto *header = horizontalHeader();
    if (column < 0 || column >= header->count() || position < 0 || position >= header->count())
        return false;
    QSignalBlocker block(header);
    header->moveSection(header->visualIndex(column), position);
    return true;
}

QVector<int> DataGrid::columnsInDisplayOrder() const
{
    QVector<int> order;
    const auto *header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        order.append(header->logicalIndex(v));
    return order;
}

void DataGrid::beginUpdate()
{
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void DataGrid::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0) {
        setUpdatesEnabled(true);
        fitVisibleRows();
    }
}

void DataGrid::updateSortIndicator()
{
    const auto &sort = m_model->sortColumns();
    auto *header = horizontalHeader();
    if (sort.isEmpty()) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    QSignalBlocker block(header);
    header->setSortIndicator(sort.first().column, sort.first().order);
}

void DataGrid::setIncrementalSearchColumn(int column) { m_search->setColumn(column); }

QString DataGrid::incrementalSearchText() const { return m_search->text(); }

// The Menu key reaches the focus widget as a context menu event from the
// keyboard (X11); Shift+F10, the other key that asks for it, only as a key.
bool DataGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        emit contextMenuAt(keyboardMenuPos());
        return true;
    }
    return QTableView::event(event);
}

QPoint DataGrid::keyboardMenuPos()
{
    const QPoint viewportTopLeft = viewport()->mapTo(this, QPoint(0, 0));
    const QModelIndex current = currentIndex();
    if (recordCount() == 0 || !current.isValid())
        return viewportTopLeft + QPoint(1, 1);
    scrollTo(current);
    QRect cell = visualRect(current);
    if (cell.width() <= 0)
        for (int c : columnsInDisplayOrder())
            if (!isColumnHidden(c)) {
                cell = visualRect(m_model->index(current.row(), c));
                break;
            }
    return viewportTopLeft + cell.center();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit contextMenuAt(keyboardMenuPos());
        return;
    }
    const bool typing = IncrementalSearch::isTypingKey(event);
    if (typing)
        emit keyPressed();
    if (m_search->keyPress(event))
        return;
    if (!typing && !event->text().isEmpty())
        emit keyPressed();
    QTableView::keyPressEvent(event);
}

// Qt's own handling of a click without a cell clears the selection on the
// release while the focused row stays: the row would be focused but not
// shown as such. Such a click reaches the view only as focus: its press is
// not passed on, so the release finds nothing to finish.
void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressOffCells = !indexAt(event->position().toPoint()).isValid();
    if (!m_pressOffCells) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right press left unaccepted still opens the context menu.
    if (event->button() == Qt::RightButton)
        event->ignore();
}

void DataGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging on from such a press selects nothing either.
    if (m_pressOffCells && event->buttons() != Qt::NoButton)
        return;
    QTableView::mouseMoveEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (indexAt(event->position().toPoint()).isValid())
        QTableView::mouseDoubleClickEvent(event);
    else
        m_pressOffCells = true;
}

bool DataGrid::viewportEvent(QEvent *event)
{
    const bool done = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        fitColumns();
        fitVisibleRows();
    }
    return done;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        if (auto *w = qobject_cast<QWidget *>(watched)) {
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            emit contextMenuAt(w->mapTo(this, menu->pos()));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

QColor DataGrid::cellTextColor(int row, int column) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_delegate->initStyleOption(&option, m_model->index(row, column));
    return option.palette.color(QPalette::Text);
}
