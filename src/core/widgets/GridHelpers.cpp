#include "core/widgets/GridHelpers.h"

#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/ListModel.h"
#include "core/widgets/MultiSortProxyModel.h"
#include "core/base/Vars.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace {
// The plain text of a cell's value: numbers and dates in the locale's plain
// form, not in the column's display format (1510, not "1 510,00").
QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QLocale locale;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(v.toDouble(), locale);
    case QMetaType::QDate:
        return locale.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = locale.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + locale.toString(dt.time(), QLocale::LongFormat);
        return s;
    }
    default:
        return v.toString();
    }
}

QString cellText(const QModelIndex &index)
{
    QVariant v = index.data(ListModel::ValueRole);
    if (!v.isValid())
        v = index.data(Qt::EditRole);
    return valueText(v);
}

MultiSortProxyModel *sortProxy(QTableView *view)
{
    return view ? qobject_cast<MultiSortProxyModel *>(view->model()) : nullptr;
}

void setMoneyFormat(ListColumn &column)
{
    column.format = [format = GridMoneyFormat()](const QVariant &v) {
        return !v.isValid() || v.isNull() ? QString() : FormatMoneyField(format, v.toDouble());
    };
}
} // namespace

void SetGridCellSelect(QTableView *view, bool on)
{
    view->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && view->selectionModel())
        view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect
                                                    | (on ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Rows));
}

bool GridCellSelect(const QTableView *view) { return view->selectionBehavior() == QAbstractItemView::SelectItems; }

void SearchInGrid(QObject *owner, QTableView *view, const QString &text)
{
    QAbstractItemModel *model = view->model();
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns; // visible columns in display order
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!view->isColumnHidden(c))
            columns << c;
    }
    const int rows = model ? model->rowCount() : 0;
    const QModelIndex current = view->currentIndex();
    int row = current.isValid() ? current.row() + 1 : 0;
    int from = 0;
    if (GridCellSelect(view) && current.isValid()) {
        row = current.row();
        const int focusedVisual = header->visualIndex(current.column());
        while (from < columns.size() && header->visualIndex(columns[from]) <= focusedVisual)
            ++from;
    }
    for (; row < rows; ++row, from = 0) {
        if (view->isRowHidden(row))
            continue;
        for (int i = from; i < columns.size(); ++i) {
            const QModelIndex index = model->index(row, columns[i]);
            if (!cellText(index).contains(text, Qt::CaseInsensitive))
                continue;
            // The grid switches cell selection off when it moves while a hit
            // is active; this move is the search's own.
            CellSelectActive = false;
            SetGridCellSelect(view, true);
            view->setCurrentIndex(index);
            view->scrollTo(index);
            CellSelectActive = true;
            return;
        }
    }
    SetGridCellSelect(view, false);
    ShowMessageDialog(owner, mkInformation, QStringLiteral("Записей не найдено!"));
}

void SaveGridSortToIni(IniFile &ini, const MultiSortProxyModel *proxy, const QString &section)
{
    if (proxy)
        WriteSortKeys(ini, section, proxy->columnCount(), proxy->sortColumns());
}

void LoadGridSortFromIni(IniFile &ini, MultiSortProxyModel *proxy, const QString &section)
{
    if (proxy)
        proxy->setSortColumns(ReadSortKeys(ini, section, proxy->columnCount()));
}

void SaveGridSortToIni(IniFile &ini, QTableView *view, const QString &section)
{
    if (const MultiSortProxyModel *proxy = sortProxy(view))
        SaveGridSortToIni(ini, proxy, section);
    else if (view && view->model())
        WriteSortKeys(ini, section, view->model()->columnCount(), {});
}

void LoadGridSortFromIni(IniFile &ini, QTableView *view, const QString &section)
{
    LoadGridSortFromIni(ini, sortProxy(view), section);
}

void SetBCDFieldFormat(ListColumn &column) { setMoneyFormat(column); }

void SetFloatFieldFormat(ListColumn &column) { setMoneyFormat(column); }

void SetControlEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    const QPalette base = QApplication::palette(control);
    const QColor colour = enabled ? base.color(QPalette::Active, QPalette::Text)
                                  : base.color(QPalette::Disabled, QPalette::Text);
    QPalette pal = control->palette();
    for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, role, colour);
    control->setPalette(pal);
}

void DisableEditControls(QWidget *container)
{
    if (!container)
        return;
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
    for (QWidget *w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<QDialog *>(w) || qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}
