/*
 * Edits one vehicle: its plate number, brand, owner and comment. The owner is picked through a
 * lookup list over the owners catalog, which also offers add, edit and view buttons for an owner.
 * ReadRecord fills the fields from the stored vehicle except in add mode and then starts the
 * lookup on that vehicle's owner. btn_SaveClick builds a VehicleRecord from the fields and the
 * lookup's selected id, saves it and calls Saved.
 */
#include "catalogs/VehiclesCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "catalogs/records/CatalogRecords.h"
#include "core/base/Clock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TVehiclesCatalogEditRecForm::TVehiclesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(QStringLiteral("VehiclesCatalogEditRecForm"), QStringLiteral(" Информация о транспортном средстве "),
                      QStringLiteral("tbl_catalog_vehicles"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Гос.номер*"));
    // The number is limited to 14 characters and the comment below to 256, while the brand has no
    // limit.
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 14);
    ed_Name->setMinimumWidth(320);
    lb_Brand = NewLabel(GroupBox, QStringLiteral("lb_Brand"), QStringLiteral("Марка*"));
    ed_Brand = new QLineEdit(GroupBox); // no limit: a long brand is kept as typed
    ed_Brand->setObjectName(QStringLiteral("ed_Brand"));
    DropControlChars(ed_Brand);
    lb_OwnerName = NewLabel(GroupBox, QStringLiteral("lb_OwnerName"), QStringLiteral("Владелец*"));
    // The lookup's buttons open the owners catalog frame and edit form; its own query reads
    // tbl_catalog_owners with no filter of its own.
    OwnerLookup = new TLookupList(this, LookupCatalog::of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                  QStringLiteral("SELECT * FROM tbl_catalog_owners"), TLookupList::Buttons::AddEditView, GroupBox);
    OwnerLookup->SetNames(QStringLiteral("cb_OwnerName"), QStringLiteral("Owner"));
    cb_OwnerName = OwnerLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_Brand, ed_Brand);
    m_fields->addRow(lb_OwnerName, OwnerLookup);
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Гос.номер"), ed_Name);
    Require(lb_Brand, QStringLiteral("Марка"), ed_Brand);
    // The owner requirement watches the lookup's combo box, not the lookup widget itself.
    Require(lb_OwnerName, QStringLiteral("Владелец"), OwnerLookup->ComboBox);
}

void TVehiclesCatalogEditRecForm::ReadRecord()
{
    // In add mode no read is made and the three text fields stay empty.
    const std::optional<VehicleRecord> vehicle = m_mode == FormMode::Add ? std::nullopt : ReadVehicle(DB(), m_recordId);
    if (vehicle) {
        ed_Name->setText(vehicle->name);
        ed_Brand->setText(vehicle->brand);
        ed_Comment->setText(vehicle->comment);
    }
    // Started in every mode, with no wanted owner when there is no vehicle.
    OwnerLookup->Start(m_mode, vehicle ? WantedRecord::Id(vehicle->ownerId) : WantedRecord::None());
}

void TVehiclesCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // Fields go in VehicleRecord's order: id, number, brand, owner id, comment.
    const VehicleRecord vehicle{m_recordId, ed_Name->text(), ed_Brand->text(), OwnerLookup->SelectedId(), ed_Comment->text()};
    SaveVehicle(DB(), vehicle, m_mode == FormMode::Add, Today(), CurrentUserID);
    Saved();
}
