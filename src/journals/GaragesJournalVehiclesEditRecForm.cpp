#include "journals/GaragesJournalVehiclesEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "catalogs/VehiclesCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/GarageState.h"
#include "journals/GaragesJournalVehiclesList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGaragesJournalVehiclesEditRecForm::TGaragesJournalVehiclesEditRecForm(QWidget *owner, int mode, int recordId,
                                                                       TGaragesJournalVehiclesFrame *vehiclesFrame)
    : TRecordEditForm(QStringLiteral("GaragesJournalVehiclesEditRecForm"), QStringLiteral(" Информация о ТС в машиноместе "),
                      QStringLiteral("tbl_journal_garages_vehicles"), owner, mode, recordId),
      VehiclesFrame(vehiclesFrame)
{
    lb_VehicleName = NewLabel(GroupBox, QStringLiteral("lb_VehicleName"), QStringLiteral("Гос.номер*"));
    VehicleLookup = new TLookupList(this, LookupCatalog::Of<TVehiclesCatalogFrame, TVehiclesCatalogEditRecForm>(),
                                    QStringLiteral("SELECT\n  cv.*\nFROM tbl_catalog_vehicles cv"), TLookupList::AddEditView, GroupBox);
    // Adding a link offers only the vehicles not standing in this garage now;
    // a vehicle standing in another garage is offered all the same.
    if (mode == 2)
        VehicleLookup->SetFillQuery(QStringLiteral("SELECT\n  cv.*\nFROM tbl_catalog_vehicles cv\n"
                                                   "WHERE (NOT EXISTS (\n"
                                                   "  SELECT 1 FROM tbl_journal_garages_vehicles jgv\n"
                                                   "  WHERE (NOT jgv.is_del)AND(jgv.vehicle_id=cv.id)AND(jgv.garage_id=?1)))"),
                                    {CurrentGarageID});
    VehicleLookup->SetNames(QStringLiteral("cb_VehicleName"), QStringLiteral("Vehicle"));
    cb_VehicleName = VehicleLookup->ComboBox;
    lb_StartDate = NewLabel(GroupBox, QStringLiteral("lb_StartDate"), QStringLiteral("Дата постановки*"));
    dt_StartDate = NewDateEdit(GroupBox, QStringLiteral("dt_StartDate"));
    lb_FinishDate = NewLabel(GroupBox, QStringLiteral("lb_FinishDate"), QStringLiteral("Дата освобождения"));
    dt_FinishDate = NewDateEdit(GroupBox, QStringLiteral("dt_FinishDate"));
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
    Fields->addRow(lb_VehicleName, VehicleLookup);
    Fields->addRow(lb_StartDate, dt_StartDate);
    Fields->addRow(lb_FinishDate, dt_FinishDate);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_VehicleName, QStringLiteral("Гос.номер"), VehicleLookup->ComboBox);
    Require(lb_StartDate, QStringLiteral("Дата постановки"), dt_StartDate);
}

void TGaragesJournalVehiclesEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        if (!row->isNull(QStringLiteral("start_date")))
            dt_StartDate->SetValue(row->date(QStringLiteral("start_date")));
        if (!row->isNull(QStringLiteral("finish_date")))
            dt_FinishDate->SetValue(row->date(QStringLiteral("finish_date")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    VehicleLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("vehicle_id"))) - 1 : -1);
}

void TGaragesJournalVehiclesEditRecForm::btn_SaveClick()
{
    if (!CheckFields()
        || !CheckDateOrder(dt_StartDate, dt_FinishDate, QStringLiteral("Дата освобождения не может быть раньше даты постановки!")))
        return;
    // A link saved with a vacating date has ended (is_del 1).
    const QVariant finish = dt_FinishDate->Value();
    Statement q = DB().prepare(m_mode == 1 ? QStringLiteral("UPDATE tbl_journal_garages_vehicles SET \ndu=?2,\nuu=?3,\n"
                                                            "vehicle_id=?5,\nstart_date=?6,\nfinish_date=?7, is_del=?9,\n"
                                                            "comment=?8\nWHERE id=?1")
                                           : QStringLiteral("INSERT INTO tbl_journal_garages_vehicles VALUES (\n?1, ?2,\n"
                                                            "?3, NULL, NULL,\n?5,\n?4,\n?6,\n?7,\n?8,\n?9)"));
    q.bindInt(1, m_recordId)
        .bindDate(2, Today())
        .bindInt(3, CurrentUserID)
        .bindInt(4, CurrentGarageID)
        .bindInt(5, VehicleLookup->SelectedId())
        .bindDate(6, dt_StartDate->Value().toDate())
        .bindDate(7, finish.toDate())
        .bindText(8, TrimSQLText(ed_Comment->text()))
        .bindBool(9, !finish.isNull())
        .exec();
    if (VehiclesFrame)
        VehiclesFrame->CurrentID = m_recordId;
    const int saved = CurrentRecordID;
    Saved();
    // The link's id is the list's to return to; the garage form keeps its own record.
    CurrentRecordID = saved;
}
