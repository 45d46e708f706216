/*
 * The edit form of one garage place. The constructor builds the name, type lookup and comment
 * fields and marks name and type as required. ReadRecord loads the garage by id unless the form is
 * adding, and btn_SaveClick writes the Record built from the fields. New ids come from
 * NextGarageId.
 */
#include "catalogs/GaragesCatalogEditRecForm.h"

#include "catalogs/NameCommentCatalogs.h"
#include "catalogs/LookupList.h"
#include "core/base/Clock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/GarageRecords.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGaragesCatalogEditRecForm::TGaragesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(QStringLiteral("GaragesCatalogEditRecForm"), QStringLiteral(" Информация о машиноместе "),
                      QStringLiteral("tbl_catalog_garages"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Машиноместо*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_GaragesTypes = NewLabel(GroupBox, QStringLiteral("lb_GaragesTypes"), QStringLiteral("Тип*"));
    GarageTypeLookup = new TLookupList(this, LookupCatalog::of<TGaragesTypesCatalogFrame, TGaragesTypesCatalogEditRecForm>(),
                                       QStringLiteral("SELECT * FROM tbl_catalog_garages_types"), TLookupList::Buttons::AddEditView, GroupBox);
    GarageTypeLookup->SetNames(QStringLiteral("cb_GarageTypeName"), QStringLiteral("GarageType"));
    cb_GarageTypeName = GarageTypeLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_GaragesTypes, GarageTypeLookup);
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Машиноместо"), ed_Name);
    Require(lb_GaragesTypes, QStringLiteral("Тип"), GarageTypeLookup->ComboBox, QStringLiteral("Тип машиноместа"));
}

void TGaragesCatalogEditRecForm::ReadRecord()
{
    // In Add mode nothing is read; an id that reads no garage has the same effect. In both cases
    // the fields stay empty and the type list starts with no selection.
    const std::optional<GarageRecord> garage = m_mode == FormMode::Add ? std::nullopt : ReadGarage(DB(), m_recordId);
    if (garage) {
        ed_Name->setText(garage->name);
        ed_Comment->setText(garage->comment);
    }
    GarageTypeLookup->Start(m_mode, garage ? WantedRecord::Id(garage->garageTypeId) : WantedRecord::None());
}

int TGaragesCatalogEditRecForm::NextRecordId() const { return NextGarageId(DB()); }

GarageRecord TGaragesCatalogEditRecForm::Record() const
{
    // The id is the form's m_recordId and the balance a default Money; SaveGarage gets the add
    // flag to tell a new garage from an edit.
    return {m_recordId, ed_Name->text(), GarageTypeLookup->SelectedId(), Money(), ed_Comment->text()};
}

void TGaragesCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // Today's date and the current user go with the record; a failed CheckFields leaves the form
    // open with nothing saved.
    SaveGarage(DB(), Record(), m_mode == FormMode::Add, Today(), CurrentUserID);
    Saved();
}
