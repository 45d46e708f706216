#include "journals/GaragesJournalOwnersEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/MethodsCatalogEditRecForm.h"
#include "catalogs/MethodsCatalogFrame.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/GarageRecords.h"
#include "journals/GarageState.h"
#include "journals/GaragesJournalOwnersList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
QCheckBox *NewCheckBox(QWidget *parent, const QString &name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}
} // namespace

TGaragesJournalOwnersEditRecForm::TGaragesJournalOwnersEditRecForm(QWidget *owner, int mode, int recordId,
                                                                   TGaragesJournalOwnersFrame *ownersFrame)
    : TRecordEditForm(QStringLiteral("GaragesJournalOwnersEditRecForm"), QStringLiteral(" Информация о владельце машиноместа "),
                      QStringLiteral("tbl_journal_garages_owners"), owner, mode, recordId),
      OwnersFrame(ownersFrame)
{
    lb_OwnerName = NewLabel(GroupBox, QStringLiteral("lb_OwnerName"), QStringLiteral("Фамилия И.О.*"));
    // Adding a link offers only the owners without an active link to this garage.
    OwnerLookup = new TLookupList(this, LookupCatalog::Of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                  QStringLiteral("SELECT\n  cow.*\nFROM tbl_catalog_owners cow"), TLookupList::AddEditView, GroupBox);
    if (mode == 2)
        OwnerLookup->SetFillQuery(QStringLiteral("SELECT\n  cow.*\nFROM tbl_catalog_owners cow\n"
                                                 "WHERE (NOT EXISTS (\n"
                                                 "SELECT * FROM tbl_journal_garages_owners jgo\n"
                                                 "WHERE (NOT jgo.is_del)AND(jgo.owner_id=cow.id)AND(jgo.garage_id=?1)))"),
                                  {CurrentGarageID});
    OwnerLookup->SetNames(QStringLiteral("cb_OwnerName"), QStringLiteral("Owner"));
    cb_OwnerName = OwnerLookup->ComboBox;
    lb_IsOwner = NewLabel(GroupBox, QStringLiteral("lb_IsOwner"), QStringLiteral("Хозяин"));
    cbx_IsOwner = NewCheckBox(GroupBox, QStringLiteral("cbx_IsOwner"));
    lb_IsResponsible = NewLabel(GroupBox, QStringLiteral("lb_IsResponsible"), QStringLiteral("Ответственный"));
    cbx_IsResponsible = NewCheckBox(GroupBox, QStringLiteral("cbx_IsResponsible"));
    lb_StartDate = NewLabel(GroupBox, QStringLiteral("lb_StartDate"), QStringLiteral("Дата приобретения*"));
    dt_StartDate = NewDateEdit(GroupBox, QStringLiteral("dt_StartDate"));
    lb_MethodName = NewLabel(GroupBox, QStringLiteral("lb_MethodName"), QStringLiteral("Способ приобретения*"));
    MethodLookup = new TLookupList(this, LookupCatalog::Of<TMethodsCatalogFrame, TMethodsCatalogEditRecForm>(),
                                   QStringLiteral("SELECT * FROM tbl_catalog_methods"), TLookupList::AddEditView, GroupBox);
    MethodLookup->SetNames(QStringLiteral("cb_MethodName"), QStringLiteral("Method"));
    cb_MethodName = MethodLookup->ComboBox;
    lb_FinishDate = NewLabel(GroupBox, QStringLiteral("lb_FinishDate"), QStringLiteral("Дата расторжения"));
    dt_FinishDate = NewDateEdit(GroupBox, QStringLiteral("dt_FinishDate"));
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
    Fields->addRow(lb_OwnerName, OwnerLookup);
    Fields->addRow(lb_IsOwner, cbx_IsOwner);
    Fields->addRow(lb_IsResponsible, cbx_IsResponsible);
    Fields->addRow(lb_StartDate, dt_StartDate);
    Fields->addRow(lb_MethodName, MethodLookup);
    Fields->addRow(lb_FinishDate, dt_FinishDate);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_OwnerName, QStringLiteral("Фамилия И.О."), OwnerLookup->ComboBox);
    Require(lb_StartDate, QStringLiteral("Дата приобретения"), dt_StartDate);
    Require(lb_MethodName, QStringLiteral("Способ приобретения"), MethodLookup->ComboBox);
}

void TGaragesJournalOwnersEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        cbx_IsOwner->setChecked(row->boolean(QStringLiteral("is_owner")));
        cbx_IsResponsible->setChecked(row->boolean(QStringLiteral("is_responsible")));
        if (!row->isNull(QStringLiteral("start_date")))
            dt_StartDate->SetValue(row->date(QStringLiteral("start_date")));
        if (!row->isNull(QStringLiteral("finish_date")))
            dt_FinishDate->SetValue(row->date(QStringLiteral("finish_date")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    OwnerLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("owner_id"))) - 1 : -1);
    MethodLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("start_method_id"))) - 1 : -1);
}

void TGaragesJournalOwnersEditRecForm::btn_SaveClick()
{
    if (!CheckFields()
        || !CheckDateOrder(dt_StartDate, dt_FinishDate, QStringLiteral("Дата расторжения не может быть раньше даты приобретения!")))
        return;
    Database &db = DB();
    const QDate today = Today();
    const QVariant finish = dt_FinishDate->Value();
    {
        // A mark checked here is taken from the links that carry it, with the save.
        Transaction transaction(db);
        if (cbx_IsOwner->isChecked())
            ClearGarageLinkMark(db, CurrentGarageID, GarageLinkMark::Owner, m_recordId, today, CurrentUserID);
        if (cbx_IsResponsible->isChecked())
            ClearGarageLinkMark(db, CurrentGarageID, GarageLinkMark::Responsible, m_recordId, today, CurrentUserID);
        // A link saved with a finish date has ended (is_del 1).
        Statement q = db.prepare(m_mode == 1 ? QStringLiteral("UPDATE tbl_journal_garages_owners SET \ndu=?2,\nuu=?3,\n"
                                                              "owner_id=?5,\nis_owner=?6,\nis_responsible=?7,\nstart_date=?8,\n"
                                                              "start_method_id=?9,\nfinish_date=?10, is_del=?12,\ncomment=?11\n"
                                                              "WHERE id=?1")
                                             : QStringLiteral("INSERT INTO tbl_journal_garages_owners VALUES (\n?1, ?2,\n"
                                                              "?3, NULL, NULL,\n?4,\n?5,\n?6,\n?7,\n?8,\n?9,\n?10,\n?11,\n?12)"));
        q.bindInt(1, m_recordId)
            .bindDate(2, today)
            .bindInt(3, CurrentUserID)
            .bindInt(4, CurrentGarageID)
            .bindInt(5, OwnerLookup->SelectedId())
            .bindBool(6, cbx_IsOwner->isChecked())
            .bindBool(7, cbx_IsResponsible->isChecked())
            .bindDate(8, dt_StartDate->Value().toDate())
            .bindInt(9, MethodLookup->SelectedId())
            .bindDate(10, finish.toDate())
            .bindText(11, TrimSQLText(ed_Comment->text()))
            .bindBool(12, !finish.isNull())
            .exec();
        transaction.commit();
    }
    if (OwnersFrame)
        OwnersFrame->CurrentID = m_recordId;
    const int saved = CurrentRecordID;
    Saved();
    // The link's id is the list's to return to; the garage form keeps its own record.
    CurrentRecordID = saved;
}
