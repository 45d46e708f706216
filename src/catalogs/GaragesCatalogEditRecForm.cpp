#include "catalogs/GaragesCatalogEditRecForm.h"

#include "catalogs/GaragesTypesCatalogEditRecForm.h"
#include "catalogs/GaragesTypesCatalogFrame.h"
#include "catalogs/LookupList.h"
#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/GarageRecords.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGaragesCatalogEditRecForm::TGaragesCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : TRecordEditForm(QStringLiteral("GaragesCatalogEditRecForm"), QStringLiteral(" Информация о машиноместе "),
                      QStringLiteral("tbl_catalog_garages"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Машиноместо*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_GaragesTypes = NewLabel(GroupBox, QStringLiteral("lb_GaragesTypes"), QStringLiteral("Тип*"));
    GarageTypeLookup = new TLookupList(this, LookupCatalog::Of<TGaragesTypesCatalogFrame, TGaragesTypesCatalogEditRecForm>(),
                                       QStringLiteral("SELECT * FROM tbl_catalog_garages_types"), TLookupList::AddEditView, GroupBox);
    GarageTypeLookup->SetNames(QStringLiteral("cb_GarageTypeName"), QStringLiteral("GarageType"));
    cb_GarageTypeName = GarageTypeLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_GaragesTypes, GarageTypeLookup);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Машиноместо"), ed_Name);
    Require(lb_GaragesTypes, QStringLiteral("Тип"), GarageTypeLookup->ComboBox, QStringLiteral("Тип машиноместа"));
}

void TGaragesCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        ed_Name->setText(row->text(QStringLiteral("name")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    GarageTypeLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("garage_type_id"))) - 1 : -1);
}

int TGaragesCatalogEditRecForm::NextRecordId() const { return NextGarageId(DB()); }

void TGaragesCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // The balance is left alone on edit; a new garage starts at 0.
    Statement q = DB().prepare(m_mode == 1 ? QStringLiteral("UPDATE tbl_catalog_garages SET\ndu=?2,\nuu=?3,\nname=?4,\ngarage_type_id=?5,\n"
                                                            "comment=?6\nWHERE id=?1")
                                           : QStringLiteral("INSERT INTO tbl_catalog_garages VALUES (\n?1, ?2,\n?3, NULL, NULL,\n?4,\n?5,\n"
                                                            "0, ?6, 0)"));
    q.bindInt(1, m_recordId)
        .bindDate(2, Today())
        .bindInt(3, CurrentUserID)
        .bindText(4, TrimSQLText(ed_Name->text()))
        .bindInt(5, GarageTypeLookup->SelectedId())
        .bindText(6, TrimSQLText(ed_Comment->text()))
        .exec();
    Saved();
}
