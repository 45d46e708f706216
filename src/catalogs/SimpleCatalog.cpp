/*
 * Holds the shared delete check for catalogs whose rows others reference, and the name-and-comment
 * edit form that subclasses extend through LoadDetails and SaveRecord. ReadRecord fills the two
 * fields and then calls LoadDetails. btn_SaveClick checks the fields, passes a NamedRecord to
 * SaveRecord and then calls Saved.
 */
#include "catalogs/SimpleCatalog.h"

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/Vars.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void TSimpleCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    // Counts the references that InUse names for the focused row; any positive count shows
    // InUseWarning and keeps the row.
    if (CountCatalogUses(DB(), InUse(), Grid->focusedId()) > 0) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning, InUseWarning());
        return;
    }
    SoftDelete();
}

TSimpleCatalogEditRecForm::TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table,
                                                     QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(name, groupCaption, table, owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_Comment, ed_Comment);
    setTabOrder(ed_Name, ed_Comment);
    Require(lb_Name, QStringLiteral("Наименование"), ed_Name);
}

void TSimpleCatalogEditRecForm::ReadRecord()
{
    // In add mode, or when no row is read, both fields keep their empty text; LoadDetails runs
    // either way.
    if (const std::optional<NamedRecord> record = m_mode == FormMode::Add ? std::nullopt : ReadNamedRecord(DB(), m_table, m_recordId)) {
        ed_Name->setText(record->name);
        ed_Comment->setText(record->comment);
    }
    LoadDetails();
}

void TSimpleCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // The add flag is not part of the record: SaveRecord takes it from m_mode.
    SaveRecord({m_recordId, ed_Name->text(), ed_Comment->text()});
    Saved();
}

void TSimpleCatalogEditRecForm::SaveRecord(const NamedRecord &record)
{
    SaveNamedRecord(DB(), m_table, record, m_mode == FormMode::Add, Today(), CurrentUserID);
}
