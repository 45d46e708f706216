/*
 * Builds the shared frame of a record edit dialog and runs its fill, check and finish steps around
 * hooks that subclasses supply. The constructor lays out the group box with its form layout and
 * the save and cancel buttons. Subclasses add field rows to m_fields and mark some of them with
 * Require, which keeps the label stars in step through each field's change signal. FormShow then
 * sets the caption, takes the new id in add mode, calls ReadRecord, applies the mode and sets the
 * marks, in that order. The save button calls the subclass's btn_SaveClick, and CheckFields and
 * Saved give it the validation and the accepted close.
 */
#include "core/widgets/RecordEditForm.h"

#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Records.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/TextLimit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What counts as empty for each kind of required field.
bool IsEmpty(const QWidget *field)
{
    // The kind is found by cast in the same order Require uses to pick the change signal, so the
    // star and the save check agree.
    if (auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentIndex() < 0;
    if (auto *date = qobject_cast<const TKtDateEdit *>(field))
        return date->Value().isNull();
    if (auto *money = qobject_cast<const TKtCurrencyEdit *>(field))
        return money->IsNull();
    // Any other widget is taken as a QLineEdit, so only the four kinds Require names may be made
    // required.
    return static_cast<const QLineEdit *>(field)->text().isEmpty();
}
} // namespace

TRecordEditForm::TRecordEditForm(const QString &name, const QString &groupCaption, const QString &table, QWidget *owner, FormMode mode,
                                 int recordId)
    : TFirstShowWindow(owner), m_table(table), m_mode(mode), m_recordId(recordId)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
    GroupBox = new QGroupBox(groupCaption, this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    m_fields = new QFormLayout(GroupBox);
    m_fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addWidget(GroupBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Save = new QPushButton(QStringLiteral("&Сохранить"), this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    // Save is the default, so Enter saves from any field; with auto-default off on both buttons,
    // focus never makes Cancel the default.
    btn_Save->setDefault(true);
    btn_Save->setAutoDefault(false);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setAutoDefault(false);
    MarkCancelButton(btn_Cancel); // cancelling checks no field, a date half typed included
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);

    connect(btn_Save, &QPushButton::clicked, this, [this] { btn_SaveClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &TRecordEditForm::reject);
}

// Every close that is not a save ends with result 2, not Rejected (0): Cancel, Escape and the
// title bar's close button all go through reject.
void TRecordEditForm::reject() { done(2); }

void TRecordEditForm::FormShow()
{
    setWindowTitle(ModeCaption(m_mode));
    // The id is read at show time, after the caption and before ReadRecord, so the fields can
    // already use it.
    if (m_mode == FormMode::Add)
        m_recordId = NextRecordId();
    ReadRecord();
    // The field of the form's first row gets the focus; at least one row must have been added by
    // the time of the first show.
    ApplyMode(m_fields->itemAt(0, QFormLayout::FieldRole)->widget());
    UpdateLabels();
    // The id goes on last, after the caption by mode, e.g. "Редактирование записи #17".
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(m_recordId));
}

QString TRecordEditForm::ModeCaption(FormMode mode)
{
    return mode == FormMode::Add ? QStringLiteral("Ввод новой записи")
           : mode == FormMode::Edit ? QStringLiteral("Редактирование записи")
                       : QStringLiteral("Просмотр записи");
}

int TRecordEditForm::NextRecordId() const { return NextTableId(DB(), m_table); }

void TRecordEditForm::ApplyMode(QWidget *first)
{
    if (m_mode == FormMode::View) {
        DisableEditControls(this);
        btn_Save->hide();
        btn_Cancel->setText(QStringLiteral("&Закрыть"));
        btn_Cancel->setDefault(true);
        btn_Cancel->setFocus();
    } else {
        first->setFocus();
    }
}

void TRecordEditForm::Require(QLabel *label, const QString &caption, QWidget *field, const QString &warning)
{
    // An empty warning falls back to the caption, so the message names the field by its label text
    // unless told otherwise.
    m_required.append({label, caption, warning.isEmpty() ? caption : warning, field});
    // Each kind's change signal reruns UpdateLabels, so the star follows every typed text, choice
    // or cleared value.
    if (auto *list = qobject_cast<QComboBox *>(field))
        connect(list, &QComboBox::currentIndexChanged, this, &TRecordEditForm::UpdateLabels);
    else if (auto *date = qobject_cast<TKtDateEdit *>(field))
        connect(date, &TKtDateEdit::changed, this, &TRecordEditForm::UpdateLabels);
    else if (auto *money = qobject_cast<TKtCurrencyEdit *>(field))
        connect(money, &TKtCurrencyEdit::changed, this, &TRecordEditForm::UpdateLabels);
    else
        connect(static_cast<QLineEdit *>(field), &QLineEdit::textChanged, this, &TRecordEditForm::UpdateLabels);
}

bool TRecordEditForm::CheckDateOrder(const TKtDateEdit *earlier, TKtDateEdit *later, const QString &message)
{
    const QVariant from = earlier->Value(), to = later->Value();
    // A missing date on either side passes, and so do equal dates; only two filled dates in the
    // wrong order are refused.
    if (from.isNull() || to.isNull() || to.toDate() >= from.toDate())
        return true;
    ShowMessageDialog(this, MessageKind::Warning, message);
    // The date is corrected by typing it again, not by typing over the field
    // that happened to be selected (the year, after a date was typed).
    later->SelectWholeDate();
    return false;
}

void TRecordEditForm::UpdateLabels()
{
    for (const RequiredField &r : std::as_const(m_required))
        r.label->setText(IsEmpty(r.field) ? r.caption + QLatin1Char('*') : r.caption);
}

bool TRecordEditForm::CheckFields()
{
    // View mode never saves, so the check fails before any message.
    if (m_mode == FormMode::View)
        return false;
    // An amount typed as no amount is refused by its own name before any
    // field is found empty for it.
    const QList<TKtCurrencyEdit *> amounts = findChildren<TKtCurrencyEdit *>();
    // Every money edit in the form is checked, required or not, in the order findChildren returns
    // them.
    for (TKtCurrencyEdit *amount : amounts)
        if (!amount->CheckEntry())
            return false;
    // Only the first empty field is reported and focused; the others are found by later saves.
    for (const RequiredField &r : std::as_const(m_required)) {
        if (IsEmpty(r.field)) {
            ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Не заполнено поле \"%1\"!").arg(r.warning));
            r.field->setFocus();
            return false;
        }
    }
    return true;
}

void TRecordEditForm::Saved()
{
    // CurrentRecordID is set before done(), so it already holds the saved id when exec returns.
    CurrentRecordID = m_recordId;
    // Only edit mode logs "edited"; any other mode that reaches here logs "added".
    WriteLog(objectName() + QStringLiteral(": Record #%1 was %2").arg(m_recordId).arg(m_mode == FormMode::Edit ? QStringLiteral("edited") : QStringLiteral("added")));
    done(Accepted);
}

QLabel *TRecordEditForm::NewLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *TRecordEditForm::NewEdit(QWidget *parent, const QString &name, int maxChars)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    SetMaxChars(edit, maxChars);
    return edit;
}

TKtDateEdit *TRecordEditForm::NewDateEdit(QWidget *parent, const QString &name, const QDate &minDate)
{
    auto *edit = new TKtDateEdit(parent);
    edit->setObjectName(name);
    edit->SetMinDate(minDate);
    // Every date edit gets the same upper bound; only the lower bound varies by field.
    edit->SetMaxDate(QDate(2100, 12, 31));
    return edit;
}
