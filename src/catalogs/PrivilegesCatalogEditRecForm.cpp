#include "catalogs/PrivilegesCatalogEditRecForm.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/TextLimit.h"

#include <QClipboard>
#include <QCollator>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <functional>

namespace {
// Roles of the name cell: the charge and the stored discount row (0 while
// the row exists only in the form); of the discount cell: changed since load.
constexpr int OrderIdRole = Qt::UserRole;
constexpr int RowIdRole = Qt::UserRole + 1;
constexpr int ChangedRole = Qt::UserRole;

// The in-cell editor of a discount. A decimal mark typed in it, and a paste
// that would make anything but a whole number of it, are handed to onRefused
// with the warning instead of being dropped by the validator without a word.
class DiscountEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void(const QString &warning)> onRefused;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
            event->accept();
            PasteText(QGuiApplication::clipboard()->text());
            return;
        }
        const QString typed = event->text();
        if (!isReadOnly() && (typed == QLatin1String(".") || typed == QLatin1String(","))
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            onRefused(QStringLiteral("Скидка указывается целым числом процентов!"));
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ExecEditMenu(this, event->globalPos(), [this](const QString &text) { PasteText(text); });
    }

private:
    // Goes where typing would, over the selection or at the cursor.
    void PasteText(const QString &text)
    {
        const QString pasted = text.trimmed();
        if (pasted.isEmpty())
            return;
        QString result = TextAfterInsert(this, pasted);
        int pos = 0;
        if (validator()->validate(result, pos) == QValidator::Acceptable) {
            insert(pasted);
            return;
        }
        onRefused(pasted == result
                      ? QStringLiteral("%1 — скидка указывается целым числом процентов!").arg(Quoted(pasted))
                      : QStringLiteral("Вставка %1 даёт %2: скидка указывается целым числом процентов!").arg(Quoted(pasted), Quoted(result)));
    }
};

// Shows a discount as "15%" and edits it as a plain whole number; any sign
// and size may be typed, the form clamps the value. A decimal mark ends the
// edit with the digits typed before it and a warning that the discount is a
// whole number: the digits after it would run on into another number
// ("12.5" read as 125). A paste that is no whole number ends it the same
// way, with the digits it held before.
class DiscountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return locale.toString(value.toInt()) + QLatin1Char('%');
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new DiscountEditor(parent);
        edit->onRefused = [this, edit](const QString &warning) {
            QWidget *form = edit->window();
            // Taken and closed before the warning: its focus would leave the
            // editor anyway, and the keys typed after it must not reach it.
            auto *self = const_cast<DiscountDelegate *>(this);
            emit self->commitData(edit);
            emit self->closeEditor(edit);
            ShowMessageDialog(form, MessageKind::Warning, warning);
        };
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,6}")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(QString::number(index.data(Qt::EditRole).toInt()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        bool ok = false;
        const int value = static_cast<QLineEdit *>(editor)->text().toInt(&ok);
        // A cleared cell keeps its value: the discount cannot be empty.
        if (ok)
            model->setData(index, value, Qt::EditRole);
    }
};
} // namespace

TPrivilegesCatalogEditRecForm::TPrivilegesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TSimpleCatalogEditRecForm(QStringLiteral("PrivilegesCatalogEditRecForm"), QStringLiteral(" Информация о льготе "),
                                QStringLiteral("tbl_catalog_privileges"), owner, mode, recordId)
{
    Grid = new QTableWidget(0, 2, GroupBox);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Платёж"), QStringLiteral("Скидка")});
    Grid->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    Grid->setColumnWidth(1, 56);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grid->setItemDelegateForColumn(1, new DiscountDelegate(Grid));
    Grid->setMinimumHeight(140);
    lb_Discount = new QLabel(QStringLiteral("Льготы"), GroupBox);
    lb_Discount->setObjectName(QStringLiteral("lb_Discount"));
    lb_Percent = new QLabel(QStringLiteral("%"), GroupBox);
    lb_Percent->setObjectName(QStringLiteral("lb_Percent"));
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(Grid);
    gridRow->addWidget(lb_Percent, 0, Qt::AlignTop);
    m_fields->insertRow(1, lb_Discount, gridRow);
    setTabOrder(ed_Name, Grid);
    setTabOrder(Grid, ed_Comment);
    connect(Grid, &QTableWidget::itemChanged, this, &TPrivilegesCatalogEditRecForm::fld_DiscountChange);
    m_search = new IncrementalSearch(Grid);
    m_search->setColumn(0);
    Grid->installEventFilter(this);
}

bool TPrivilegesCatalogEditRecForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a discount opens it for editing, as F2 does: it never
        // reaches the default button, which would save the form. (An Enter
        // that ends an edit comes here from the cell's editor, which has the
        // focus, and is the grid's.)
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)
            && m_mode != FormMode::View && Grid->hasFocus()) {
            if (QTableWidgetItem *current = Grid->currentItem(); current && current->flags() & Qt::ItemIsEditable)
                Grid->editItem(current);
            return true;
        }
        const QString typed = key->text();
        const bool discountKey = m_mode != FormMode::View && IncrementalSearch::isTypingKey(key)
                                 && (typed.at(0).isDigit() || typed.at(0) == QLatin1Char('-'));
        if (!discountKey && m_search->keyPress(key))
            return true;
    }
    return TSimpleCatalogEditRecForm::eventFilter(watched, event);
}

void TPrivilegesCatalogEditRecForm::LoadDetails()
{
    QVector<DiscountRow> rows = m_mode == FormMode::Add ? NewPrivilegeDiscounts(DB()) : ReadPrivilegeDiscounts(DB(), m_recordId);
    QCollator collator;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const DiscountRow &a, const DiscountRow &b) { return collator.compare(a.orderName, b.orderName) < 0; });

    m_loading = true;
    Grid->setRowCount(int(rows.size()));
    const bool view = m_mode == FormMode::View;
    for (int r = 0; r < rows.size(); ++r) {
        auto *name = new QTableWidgetItem(rows[r].orderName);
        name->setFlags(Qt::ItemIsEnabled);
        name->setData(OrderIdRole, rows[r].orderId);
        name->setData(RowIdRole, rows[r].rowId);
        auto *discount = new QTableWidgetItem;
        discount->setData(Qt::EditRole, rows[r].discount);
        discount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        discount->setFlags(view ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        if (view) {
            const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
            name->setForeground(grey);
            discount->setForeground(grey);
        }
        Grid->setItem(r, 0, name);
        Grid->setItem(r, 1, discount);
    }
    m_loading = false;
    if (view) {
        Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Grid->setSelectionMode(QAbstractItemView::NoSelection);
    } else if (!rows.isEmpty()) {
        Grid->setCurrentCell(0, 1);
    }
}

void TPrivilegesCatalogEditRecForm::fld_DiscountChange(QTableWidgetItem *item)
{
    if (m_loading || item->column() != 1)
        return;
    if (!item->data(ChangedRole).toBool())
        item->setData(ChangedRole, true);
    const int value = item->data(Qt::EditRole).toInt();
    // Setting the bound raises this change once more, with a value that passes.
    if (value > 100) {
        item->setData(Qt::EditRole, 100);
        WarnAboutDiscount(item, QStringLiteral("Скидка не может быть больше 100%!"));
    } else if (value < 0) {
        item->setData(Qt::EditRole, 0);
        WarnAboutDiscount(item, QStringLiteral("Скидка не может быть меньше 0%!"));
    }
}

void TPrivilegesCatalogEditRecForm::WarnAboutDiscount(QTableWidgetItem *item, const QString &warning)
{
    ShowMessageDialog(this, MessageKind::Warning, warning);
    // The box took the focus from the cell's editor, which closes once this
    // returns: the cell gets the keys that follow, also when the form is
    // active again only later.
    Grid->setCurrentItem(item);
    Grid->setFocus();
}

void TPrivilegesCatalogEditRecForm::SaveRecord(const NamedRecord &record)
{
    QVector<DiscountRow> discounts;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const QTableWidgetItem *name = Grid->item(r, 0);
        const QTableWidgetItem *discount = Grid->item(r, 1);
        discounts.append({name->data(RowIdRole).toLongLong(), name->data(OrderIdRole).toLongLong(), name->text(),
                          std::clamp(discount->data(Qt::EditRole).toInt(), 0, 100), discount->data(ChangedRole).toBool()});
    }
    SavePrivilege(DB(), record, discounts, m_mode == FormMode::Add, Today(), CurrentUserID);
}
