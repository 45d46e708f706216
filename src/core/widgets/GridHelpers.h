#pragma once
// Helpers the windows share: the search and the incremental search in a
// grid, the sort order of a grid in the settings file, the money display of
// grid columns, the view mode of edit forms and the form that hosts a control.

#include "core/base/GridSort.h"
#include "core/base/MoneyFormat.h"

#include <QObject>
#include <QString>
#include <functional>

class IniFile;
class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QTableView;
class QWidget;
struct ListColumn;

// Searches the grid's ListModel for `text` from the current position on: the
// rows in their displayed order, in each row the visible columns in their
// displayed order, the cell's value as plain text in the locale compared
// ignoring case (ListModel::find). After a hit that is still selected the
// search goes on right of it in the same row, otherwise from the row after
// the focused one; it never wraps to the top. A hit is focused in
// single-cell selection and sets CellSelectActive; no hit switches cell
// selection off and shows "Записей не найдено!" owned by `owner`.
void SearchInGrid(QObject *owner, QTableView *view, const QString &text);

// Typing in a grid looks a row up by one column: the keys typed build a text
// that is matched, ignoring case, against the start of that column's shown
// text, from the focused row on and round to the top. A hit is focused in
// the column that has the focus; a key that finds nothing is dropped.
// Backspace takes the last key back and Esc ends the search (both belong to
// the search while it runs); any other key and any move of the focus end it
// as well. A modifier pressed on its own (Shift before a capital) does not.
class IncrementalSearch : public QObject
{
public:
    // `focusRow` focuses a hit; by default the row's cell in the focused column.
    explicit IncrementalSearch(QAbstractItemView *view, std::function<void(int row)> focusRow = {});

    // The column searched; -1: none, typed keys are dropped.
    void setColumn(int column) { m_column = column; }
    int column() const { return m_column; }
    // The text typed so far.
    QString text() const { return m_text; }

    // A key that types a printable character (no Ctrl, Alt or Meta).
    static bool isTypingKey(const QKeyEvent *event);
    // A key pressed in the view, before the view's own handling: true when
    // the search took it, false when the view should handle it.
    bool keyPress(QKeyEvent *event);

private:
    bool find(const QString &text);
    QAbstractItemView *m_view;
    std::function<void(int)> m_focusRow;
    int m_column = -1;
    QString m_text;
    bool m_moving = false;
};

// Single-cell selection (a search hit) or whole-row selection.
void SetGridCellSelect(QTableView *view, bool on);
bool GridCellSelect(const QTableView *view);

// The sort order of the view's ListModel in the settings section, keys as
// GridSort.h gives them, numbered by the columns' places in the view.
// Loading replaces the whole order: a section without keys leaves the list
// unsorted. A view over another model writes every column as unsorted and
// loads nothing.
void SaveGridSortToIni(IniFile &ini, QTableView *view, const QString &section);
void LoadGridSortFromIni(IniFile &ini, QTableView *view, const QString &section);

// The money display of the options (MoneyFormat.h) set on a list column;
// it shows from the next repaint on. Null cells stay empty.
void SetBCDFieldFormat(ListColumn &column);
void SetFloatFieldFormat(ListColumn &column);
// A read-only amount box (a disabled line edit, as a report's totals): while
// its text is wider than the box, it shows the text's leading characters and
// "…", never a part of the digits that would read as another number.
void ShowAmountCutVisibly(QLineEdit *box);

// View mode of an edit form: the container's one-line edits, check boxes,
// money and date edits are disabled, drop-down lists disabled and greyed;
// containers inside it are searched the same way; memos, radio buttons,
// buttons, labels and grids are left as they are.
void DisableEditControls(QWidget *container);
// Enables or disables a control and gives its text the window-text or the
// grey-text colour of the palette.
void SetControlEnabled(QWidget *control, bool enabled);
// The first form (dialog or main window) up the control's chain of
// parents, not the control itself; nullptr when the chain ends without one.
QWidget *GetParentForm(QWidget *control);
