/*
 * Builds, fills and saves the form of one vehicle link of the garage. The constructor lays out a
 * vehicle lookup, two dates and a comment, and marks the vehicle and the start date as required.
 * ReadRecord fills them from the stored link except when adding. btn_SaveClick checks them, writes
 * the link for the garage of the list that opened the form, and points that list at the link
 * before closing.
 */
#include "journals/GaragesJournalVehiclesEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "catalogs/VehiclesCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/records/GarageLinkRecords.h"
#include "journals/GaragesJournalVehiclesList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGaragesJournalVehiclesEditRecForm::TGaragesJournalVehiclesEditRecForm(QWidget *owner, FormMode mode, int recordId,
                                                                       TGaragesJournalVehiclesFrame *vehiclesFrame)
    : TRecordEditForm(QStringLiteral("GaragesJournalVehiclesEditRecForm"), QStringLiteral(" Информация о ТС в машиноместе "),
                      QStringLiteral("tbl_journal_garages_vehicles"), owner, mode, recordId),
      VehiclesFrame(vehiclesFrame)
{
    lb_VehicleName = NewLabel(GroupBox, QStringLiteral("lb_VehicleName"), QStringLiteral("Гос.номер*"));
    // The lookup's buttons reach the vehicles catalog to add, edit or view a vehicle;
    // LinkTargetsSql gives its rows unless adding replaces them below.
    VehicleLookup = new TLookupList(this, LookupCatalog::of<TVehiclesCatalogFrame, TVehiclesCatalogEditRecForm>(),
                                    LinkTargetsSql(VehicleLinkTarget), TLookupList::Buttons::AddEditView, GroupBox);
    // Adding a link offers only the vehicles not standing in this garage now;
    // a vehicle standing in another garage is offered all the same.
    if (mode == FormMode::Add)
        VehicleLookup->SetFillQuery(UnlinkedTargetsSql(VehicleLinkTarget), {{QStringLiteral(":garage_id"), vehiclesFrame->Garage().garageId}});
    VehicleLookup->SetNames(QStringLiteral("cb_VehicleName"), QStringLiteral("Vehicle"));
    cb_VehicleName = VehicleLookup->ComboBox;
    lb_StartDate = NewLabel(GroupBox, QStringLiteral("lb_StartDate"), QStringLiteral("Дата постановки*"));
    dt_StartDate = NewDateEdit(GroupBox, QStringLiteral("dt_StartDate"));
    lb_FinishDate = NewLabel(GroupBox, QStringLiteral("lb_FinishDate"), QStringLiteral("Дата освобождения"));
    dt_FinishDate = NewDateEdit(GroupBox, QStringLiteral("dt_FinishDate"));
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
    m_fields->addRow(lb_VehicleName, VehicleLookup);
    m_fields->addRow(lb_StartDate, dt_StartDate);
    m_fields->addRow(lb_FinishDate, dt_FinishDate);
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_VehicleName, QStringLiteral("Гос.номер"), VehicleLookup->ComboBox);
    Require(lb_StartDate, QStringLiteral("Дата постановки"), dt_StartDate);
}

void TGaragesJournalVehiclesEditRecForm::ReadRecord()
{
    // Only edit and view mode read the link; if none is read, the fields stay empty and the lookup
    // starts with no vehicle, as when adding.
    const std::optional<VehicleLinkRecord> link = m_mode == FormMode::Add ? std::nullopt : ReadVehicleLink(DB(), m_recordId);
    if (link) {
        // An invalid date is skipped rather than written, so that date edit stays empty.
        if (link->startDate.isValid())
            dt_StartDate->SetValue(link->startDate);
        if (link->finishDate.isValid())
            dt_FinishDate->SetValue(link->finishDate);
        ed_Comment->setText(link->comment);
    }
    // The lookup starts in the form's mode, wanting the link's vehicle, or no vehicle when adding.
    VehicleLookup->Start(m_mode, link ? WantedRecord::Id(link->vehicleId) : WantedRecord::None());
}

void TGaragesJournalVehiclesEditRecForm::btn_SaveClick()
{
    // The required vehicle and start date are checked first; a finish date earlier than the start
    // date is then refused with a message, and nothing is written.
    if (!CheckFields()
        || !CheckDateOrder(dt_StartDate, dt_FinishDate, QStringLiteral("Дата освобождения не может быть раньше даты постановки!")))
        return;
    // The garage comes from the list's garage context, not from a field of the form; in add mode
    // the id is the 0 the list passed.
    const VehicleLinkRecord link{m_recordId,
                                 VehiclesFrame->Garage().garageId,
                                 VehicleLookup->SelectedId(),
                                 dt_StartDate->Value().toDate(),
                                 dt_FinishDate->Value().toDate(),
                                 ed_Comment->text()};
    SaveVehicleLink(DB(), link, m_mode == FormMode::Add, Today(), CurrentUserID);
    // The list that opened the form is told which row to focus when it shows its rows again.
    if (VehiclesFrame)
        VehiclesFrame->CurrentID = m_recordId;
    // Saved() may set CurrentRecordID, so its value from before the call is put back right after.
    const int saved = CurrentRecordID;
    Saved();
    // The link's id is the list's to return to; the garage form keeps its own record.
    CurrentRecordID = saved;
}
