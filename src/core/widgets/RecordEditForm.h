#pragma once
// What the edit forms of records share: a group box of fields above
// the save and cancel buttons, the caption by mode, the new id or the record
// read by id, the view mode, the required-field marks and warnings, and the
// end of a save.

#include "core/base/Vars.h"
#include "core/widgets/FirstShowWindow.h"

#include <QDate>
#include <QDialog>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKtDateEdit;

class TRecordEditForm : public TFirstShowWindow<QDialog>
{
    Q_OBJECT
public:
    QGroupBox *GroupBox;
    QPushButton *btn_Save, *btn_Cancel;

    // Closing in any way but a save gives 2 (Cancel); no field is checked.
    void reject() override;

protected:
    // recordId: the record of `table` shown in view and edit mode.
    TRecordEditForm(const QString &name, const QString &groupCaption, const QString &table, QWidget *owner, FormMode mode,
                    int recordId);

    // Fills the form; runs once, when it is first shown. The caption by mode;
    // in add mode the next id, then the record (ReadRecord); then the mode
    // applied with the field of the first row focused, the marks, and " #id"
    // on the caption.
    void FormShow() override;
    // Outside add mode reads the record by id (soft-deleted rows included: it
    // need not be in any list) and fills the fields from it; the fields stay
    // empty in add mode and when the record is not found. Lookup lists are
    // started here.
    virtual void ReadRecord() {}
    virtual void btn_SaveClick() = 0;
    // The save's validation: fails at once in view mode, else at a money edit
    // holding a typed text that is no amount (TKtCurrencyEdit::CheckEntry),
    // else at the first empty required field, in the order they were made
    // required.
    virtual bool CheckFields();

    // "Ввод новой записи", "Редактирование записи" or "Просмотр записи".
    static QString ModeCaption(FormMode mode);
    // The id a new record gets: the largest id of the table plus 1;
    // soft-deleted rows count, so ids are never reused.
    virtual int NextRecordId() const;
    // View mode: fields disabled, only "&Закрыть" shown and focused; else `first` focused.
    void ApplyMode(QWidget *first);
    // Makes `field` required: `label` reads `caption` with "*" while the field
    // is empty, and a save with it empty warns with `warning` (or `caption`).
    // A field is a one-line edit (empty text), a drop-down list (nothing
    // chosen; a lookup list is required by its ComboBox), or a date or money
    // edit (no value).
    void Require(QLabel *label, const QString &caption, QWidget *field, const QString &warning = QString());
    // False, with the warning `message` and the focus on `later`, when both
    // dates are filled and `later` is before `earlier`.
    bool CheckDateOrder(const TKtDateEdit *earlier, TKtDateEdit *later, const QString &message);
    // Sets the "*" of every required field; run on show and on every change of one.
    virtual void UpdateLabels();
    // After the statement has run: CurrentRecordID, the log line, result 1.
    void Saved();

    // A named label; a named one-line edit limited to maxChars characters.
    static QLabel *NewLabel(QWidget *parent, const QString &name, const QString &caption);
    static QLineEdit *NewEdit(QWidget *parent, const QString &name, int maxChars);
    // A named date edit, empty at first, taking dates from `minDate` to 2100-12-31.
    static TKtDateEdit *NewDateEdit(QWidget *parent, const QString &name, const QDate &minDate = QDate(1980, 1, 1));
    // A record's date as a date edit's value: an invalid date is none.
    static QVariant DateValue(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

    QFormLayout *m_fields;
    const QString m_table;
    FormMode m_mode;
    int m_recordId;

private:
    struct RequiredField {
        QLabel *label;
        QString caption;
        QString warning;
        QWidget *field;
    };

    QList<RequiredField> m_required;
};
