/*
 * Implements the grid search, the incremental search, the saving of sort order, the money column
 * format and the helpers for edit forms. SearchInGrid builds the visible columns in display order
 * with ViewOrder, asks ListModel::find for a hit, and focuses it through FocusHit, which drives
 * the shared CellSelectActive flag. IncrementalSearch keeps the typed text in m_text. It clears
 * that text on a model reset or on a focus move it did not make itself, and m_moving is what tells
 * the two kinds of move apart. Saving and loading the sort order map the ListModel's sort columns
 * through the view's display order. ShowAmountCutVisibly attaches one AmountBoxElider per line
 * edit, guarded by a dynamic property.
 */
#include "core/widgets/GridHelpers.h"

#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/ListModel.h"
#include "core/base/Vars.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextEdit>

namespace {
// A null view, or a model that is not a ListModel, gives nullptr, and callers take that to mean
// there is no list to search or sort.
ListModel *ListModelOf(QTableView *view) { return view ? qobject_cast<ListModel *>(view->model()) : nullptr; }

// The model's columns in the order the view shows them, hidden ones included.
QVector<int> ViewOrder(const QTableView *view)
{
    QVector<int> order;
    const QHeaderView *header = view->horizontalHeader();
    // Maps each visual position to a model column: with the model's column 2 dragged to the front
    // of three columns, the order is [2, 0, 1].
    for (int v = 0; v < header->count(); ++v)
        order.append(header->logicalIndex(v));
    return order;
}

// Focuses a search hit in single-cell selection.
void FocusHit(QTableView *view, const QModelIndex &index)
{
    // The grid switches cell selection off when it moves while a hit is
    // active; this move is the search's own.
    CellSelectActive = false;
    // Cell selection is switched on before the focus moves, so setCurrentIndex selects only the
    // hit cell rather than its whole row.
    SetGridCellSelect(view, true);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    CellSelectActive = true;
}

// Paints a disabled line edit whose text does not fit: its panel as the
// edit paints it, then the text's leading characters and "…".
class AmountBoxElider : public QObject
{
public:
    // The filter is parented to the box, so it is destroyed with the box, and it sees the box's
    // paint events before the box does.
    explicit AmountBoxElider(QLineEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the edit paint itself as usual: for other objects, other events,
        // and any box that is enabled.
        if (watched != m_box || event->type() != QEvent::Paint || m_box->isEnabled())
            return false;
        // Builds the same frame option the edit builds for itself, so the panel drawn here matches
        // the edit's own look.
        QStyleOptionFrame panel;
        panel.initFrom(m_box);
        panel.rect = m_box->contentsRect();
        panel.lineWidth = m_box->hasFrame() ? m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, m_box) : 0;
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken;
        if (m_box->isReadOnly())
            panel.state |= QStyle::State_ReadOnly;
        // Where the edit lays out its text: inside the frame, the text
        // margins and its own margin of 2 pixels across and 1 down.
        const QRect area = m_box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, m_box)
                               .marginsRemoved(m_box->textMargins())
                               .adjusted(2, 1, -2, -1);
        const QFontMetrics metrics = m_box->fontMetrics();
        const QString text = m_box->text();
        // When the text fits, the edit's own painting is kept unchanged.
        if (metrics.horizontalAdvance(text) <= area.width())
            return false;
        QPainter painter(m_box);
        m_box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, m_box);
        painter.setPen(m_box->palette().color(QPalette::Disabled, QPalette::Text));
        // visualAlignment mirrors left and right alignment in a right-to-left layout.
        painter.drawText(area, int(QStyle::visualAlignment(m_box->layoutDirection(), m_box->alignment())),
                         metrics.elidedText(text, Qt::ElideRight, area.width()));
        // Returning true stops the edit's own paint, so the text is not drawn a second time over
        // the elided text.
        return true;
    }

private:
    QLineEdit *m_box;
};

void SetMoneyFormat(ListColumn &column)
{
    // The init-capture copies GridMoneyFormat() when the column is set up, so the column keeps
    // that format even if the global format changes later.
    column.format = [format = GridMoneyFormat()](const QVariant &v) {
        return !v.isValid() || v.isNull() ? QString() : FormatMoneyField(format, v.value<Money>());
    };
}
} // namespace

void SetGridCellSelect(QTableView *view, bool on)
{
    view->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    const QModelIndex current = view->currentIndex();
    // NoUpdate is zero, so in cell mode the flags are just ClearAndSelect and only the current
    // cell stays selected; in row mode Rows widens the selection to the current row.
    if (current.isValid() && view->selectionModel())
        view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect
                                                    | (on ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
}

bool GridCellSelect(const QTableView *view) { return view->selectionBehavior() == QAbstractItemView::SelectItems; }

void SearchInGrid(QObject *owner, QTableView *view, const QString &text)
{
    const QHeaderView *header = view->horizontalHeader();
    QVector<int> columns; // visible columns in display order
    for (int c : ViewOrder(view))
        if (!view->isColumnHidden(c))
            columns << c;
    const QModelIndex current = view->currentIndex();
    // Without cell selection the search starts on the row after the focused one, or on row 0 when
    // nothing is focused.
    int row = current.isValid() ? current.row() + 1 : 0;
    int from = 0;
    // Example: visible columns in display order [3, 0, 5] with the hit in column 0: `from` moves
    // past 3 and 0 to 2, so the search goes on at column 5 of the same row.
    if (GridCellSelect(view) && current.isValid()) {
        row = current.row();
        const int focusedVisual = header->visualIndex(current.column());
        while (from < columns.size() && header->visualIndex(columns[from]) <= focusedVisual)
            ++from;
    }
    if (const ListModel *list = ListModelOf(view)) {
        const ListModel::Hit hit = list->find(text, row, from, columns);
        if (hit.row >= 0) {
            FocusHit(view, list->index(hit.row, hit.column));
            return;
        }
    }
    // Whole-row selection comes back before the message appears, so the grid does not stay in hit
    // mode after a failed search.
    SetGridCellSelect(view, false);
    ShowMessageDialog(owner, MessageKind::Information, QStringLiteral("Записей не найдено!"));
}

IncrementalSearch::IncrementalSearch(QAbstractItemView *view, std::function<void(int row)> focusRow)
    : QObject(view), m_view(view), m_focusRow(std::move(focusRow))
{
    // The default keeps the focused column and falls back to column 0 when nothing is focused.
    if (!m_focusRow)
        m_focusRow = [view](int row) {
            const QModelIndex current = view->currentIndex();
            const QModelIndex hit = view->model()->index(row, current.isValid() ? current.column() : 0);
            view->setCurrentIndex(hit);
            view->scrollTo(hit);
        };
    // The view keeps its model: a new list of rows, or a move that is not
    // the search's own, ends the search.
    connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { m_text.clear(); });
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_moving)
            m_text.clear();
    });
}

bool IncrementalSearch::isTypingKey(const QKeyEvent *event)
{
    const QString typed = event->text();
    // Only the first character is checked for being printable; Ctrl, Alt and Meta combinations are
    // left for the view's shortcuts.
    return !typed.isEmpty() && typed.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IncrementalSearch::find(const QString &text)
{
    const QAbstractItemModel *model = m_view->model();
    const int rows = model->rowCount();
    if (m_column < 0 || m_column >= model->columnCount() || rows == 0)
        return false;
    const QModelIndex current = m_view->currentIndex();
    // The scan starts at the focused row itself, so a longer text keeps the current row while it
    // still matches. Example: with 5 rows and from = 3, rows are tried in the order 3, 4, 0, 1, 2.
    const int from = current.isValid() ? current.row() : 0;
    for (int n = 0; n < rows; ++n) {
        const int row = (from + n) % rows;
        if (!model->index(row, m_column).data(Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive))
            continue;
        // m_text changes only on a hit, so a key that finds nothing leaves the typed text as it
        // was.
        m_text = text;
        // The flag covers only the focus move, so the currentChanged handler can tell this move
        // from a foreign one and keep m_text.
        m_moving = true;
        m_focusRow(row);
        m_moving = false;
        return true;
    }
    return false;
}

bool IncrementalSearch::keyPress(QKeyEvent *event)
{
    switch (event->key()) {
    // A lone modifier returns false without reaching the clearing at the end, so the text survives
    // Shift pressed before a capital.
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock:
        return false;
    case Qt::Key_Backspace:
        if (m_text.isEmpty())
            break;
        // When the shorter text is found, find stores it itself; when it is empty or not found, it
        // is stored here without moving the focus. Example: "abc" becomes "ab".
        if (const QString shorter = m_text.chopped(1); shorter.isEmpty() || !find(shorter))
            m_text = shorter;
        event->accept();
        return true;
    case Qt::Key_Escape:
        // Esc with no search running falls through to break, so the view gets the key.
        if (m_text.isEmpty())
            break;
        m_text.clear();
        event->accept();
        return true;
    default:
        if (!isTypingKey(event))
            break;
        if (m_column >= 0)
            find(m_text + event->text());
        event->accept();
        return true;
    }
    // Every key that falls through to break ends the search and goes on to the view.
    m_text.clear();
    return false;
}

void SaveGridSortToIni(IniFile &ini, QTableView *view, const QString &section)
{
    // Without a model nothing is written, not even unsorted keys.
    if (!view || !view->model())
        return;
    const ListModel *list = ListModelOf(view);
    WriteSortKeys(ini, section, ViewOrder(view), list ? list->sortColumns() : SortColumns{});
}

void LoadGridSortFromIni(IniFile &ini, QTableView *view, const QString &section)
{
    if (ListModel *list = ListModelOf(view))
        list->setSortColumns(ReadSortKeys(ini, section, ViewOrder(view)));
}

void SetBCDFieldFormat(ListColumn &column) { SetMoneyFormat(column); }

void SetFloatFieldFormat(ListColumn &column) { SetMoneyFormat(column); }

void ShowAmountCutVisibly(QLineEdit *box)
{
    // Once per box: a second filter would paint it twice.
    if (!box || box->property("amountCutVisibly").toBool())
        return;
    box->setProperty("amountCutVisibly", true);
    new AmountBoxElider(box);
}

void SetControlEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    // QApplication::palette(control) gives the default palette for the control's class, so colours
    // set by an earlier call do not feed into this one.
    const QPalette base = QApplication::palette(control);
    const QColor colour = enabled ? base.color(QPalette::Active, QPalette::Text)
                                  : base.color(QPalette::Disabled, QPalette::Text);
    QPalette pal = control->palette();
    // All three colour groups get the same colour, so the chosen text colour holds whatever the
    // control's state.
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, role, colour);
    control->setPalette(pal);
}

void DisableEditControls(QWidget *container)
{
    if (!container)
        return;
    // Only direct children are handled here; deeper widgets are reached through the recursive call
    // for each container.
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<TKtDateEdit *>(w))
            w->setEnabled(false);
        else if (qobject_cast<QComboBox *>(w))
            SetControlEnabled(w, false);
        // Controls that are made of inner widgets are not containers of a form.
        else if (!qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QAbstractItemView *>(w)
                 && !qobject_cast<QTextEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w))
            DisableEditControls(w);
    }
}

QWidget *GetParentForm(QWidget *control)
{
    // The walk starts at the parent, so the control itself is never returned, even when it is a
    // dialog.
    for (QWidget *w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}
