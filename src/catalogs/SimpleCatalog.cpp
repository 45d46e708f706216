#include "catalogs/SimpleCatalog.h"

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

void TSimpleCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    Statement q = DB().prepare(InUseCountSql());
    q.bindInt(1, Grid->focusedId());
    if (q.step() && q.integer(QStringLiteral("cnt")) > 0) {
        ShowMessageDialog(OwnerForm(), mkWarning, InUseWarning());
        return;
    }
    SoftDelete();
}

TSimpleCatalogEditRecForm::TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table,
                                                     QWidget *owner, int mode, int recordId)
    : TRecordEditForm(name, groupCaption, table, owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_Comment, ed_Comment);
    setTabOrder(ed_Name, ed_Comment);
    Require(lb_Name, QStringLiteral("Наименование"), ed_Name);
}

void TSimpleCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        ed_Name->setText(row->text(QStringLiteral("name")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    LoadDetails();
}

void TSimpleCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Database &db = DB();
    const QString name = TrimSQLText(ed_Name->text());
    const QString comment = TrimSQLText(ed_Comment->text());
    Transaction transaction(db);
    if (m_mode == 1) {
        Statement q = db.prepare(QStringLiteral("UPDATE %1 SET \ndu=?1,\nuu=?2,\nname=?3,\ncomment=?4\nWHERE id=?5").arg(m_table));
        q.bindDate(1, Today()).bindInt(2, CurrentUserID).bindText(3, name).bindText(4, comment).bindInt(5, m_recordId).exec();
    } else {
        Statement q = db.prepare(QStringLiteral("INSERT INTO %1 VALUES (\n?1, ?2,\n?3, NULL, NULL,\n?4,\n?5, 0)").arg(m_table));
        q.bindInt(1, m_recordId).bindDate(2, Today()).bindInt(3, CurrentUserID).bindText(4, name).bindText(5, comment).exec();
    }
    SaveDetails(db);
    transaction.commit();
    Saved();
}
