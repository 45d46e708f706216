#include "catalogs/VehiclesCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TVehiclesCatalogEditRecForm::TVehiclesCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : TRecordEditForm(QStringLiteral("VehiclesCatalogEditRecForm"), QStringLiteral(" Информация о транспортном средстве "),
                      QStringLiteral("tbl_catalog_vehicles"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Гос.номер*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 14);
    ed_Name->setMinimumWidth(320);
    lb_Brand = NewLabel(GroupBox, QStringLiteral("lb_Brand"), QStringLiteral("Марка*"));
    ed_Brand = new QLineEdit(GroupBox); // no limit: a long brand is kept as typed
    ed_Brand->setObjectName(QStringLiteral("ed_Brand"));
    DropControlChars(ed_Brand);
    lb_OwnerName = NewLabel(GroupBox, QStringLiteral("lb_OwnerName"), QStringLiteral("Владелец*"));
    OwnerLookup = new TLookupList(this, LookupCatalog::Of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                  QStringLiteral("SELECT * FROM tbl_catalog_owners"), TLookupList::AddEditView, GroupBox);
    OwnerLookup->SetNames(QStringLiteral("cb_OwnerName"), QStringLiteral("Owner"));
    cb_OwnerName = OwnerLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_Brand, ed_Brand);
    Fields->addRow(lb_OwnerName, OwnerLookup);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Гос.номер"), ed_Name);
    Require(lb_Brand, QStringLiteral("Марка"), ed_Brand);
    Require(lb_OwnerName, QStringLiteral("Владелец"), OwnerLookup->ComboBox);
}

void TVehiclesCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        ed_Name->setText(row->text(QStringLiteral("name")));
        ed_Brand->setText(row->text(QStringLiteral("brand")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    OwnerLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("owner_id"))) - 1 : -1);
}

void TVehiclesCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Statement q = DB().prepare(m_mode == 1 ? QStringLiteral("UPDATE tbl_catalog_vehicles SET\ndu=?2,\nuu=?3,\nname=?4,\nbrand=?5,\n"
                                                            "owner_id=?6,\ncomment=?7\nWHERE id=?1")
                                           : QStringLiteral("INSERT INTO tbl_catalog_vehicles VALUES (\n?1, ?2,\n?3, NULL, NULL,\n?4,\n?5,\n"
                                                            "?6,\n?7, 0)"));
    q.bindInt(1, m_recordId)
        .bindDate(2, Today())
        .bindInt(3, CurrentUserID)
        .bindText(4, TrimSQLText(ed_Name->text()))
        .bindText(5, TrimSQLText(ed_Brand->text()))
        .bindInt(6, OwnerLookup->SelectedId())
        .bindText(7, TrimSQLText(ed_Comment->text()))
        .exec();
    Saved();
}
