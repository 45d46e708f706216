#pragma once
// What the edit forms of the owners, garages, vehicles and the cooperative's
// details share: a group box of fields above the save and cancel buttons,
// the caption by mode, the view mode, the required-field marks and warnings,
// and the end of a save.

#include <QDialog>

class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLookupList;

class TRecordEditForm : public QDialog
{
    Q_OBJECT
public:
    QGroupBox *GroupBox;
    QPushButton *btn_Save, *btn_Cancel;

    // Closing in any way but a save gives 2 (Cancel).
    void reject() override;

protected:
    // mode: 0 view, 1 edit, 2 add; recordId: the record shown in modes 0 and 1.
    TRecordEditForm(const QString &name, const QString &groupCaption, QWidget *owner, int mode, int recordId);

    void showEvent(QShowEvent *event) override;
    // Fills the form; runs once, when it is first shown.
    virtual void FormShow() = 0;
    virtual void btn_SaveClick() = 0;

    // "Ввод новой записи", "Редактирование записи" or "Просмотр записи".
    static QString ModeCaption(int mode);
    // The largest id of the table plus 1; soft-deleted rows count, so ids are never reused.
    static int NextRecordId(const QString &table);
    // View mode: fields disabled, only "&Закрыть" shown and focused; else `first` focused.
    void ApplyMode(QWidget *first);
    // The caption of a required field, with "*" while it is empty.
    static void MarkRequired(QLabel *label, const QString &caption, bool empty);
    // The validation warning for an empty required field; focuses it.
    bool FieldMissing(const QString &caption, QWidget *field);
    // After the statement has run: CurrentRecordID, the log line, result 1.
    void Saved();

    // A named label; a named one-line edit limited to maxChars characters.
    static QLabel *NewLabel(QWidget *parent, const QString &name, const QString &caption);
    static QLineEdit *NewEdit(QWidget *parent, const QString &name, int maxChars);
    // Names a lookup's list `comboName` and its buttons sb_Add<what>, sb_Edit<what>, sb_View<what>.
    static void NameLookup(TLookupList *lookup, const QString &comboName, const QString &what);

    QFormLayout *Fields;
    int m_mode;
    int m_recordId;

private:
    bool m_shown = false;
};
