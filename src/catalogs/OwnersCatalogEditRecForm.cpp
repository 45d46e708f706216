#include "catalogs/OwnersCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/PrivilegesCatalogEditRecForm.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
TKtDateEdit *newDateEdit(QWidget *parent, const char *name)
{
    auto *edit = new TKtDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetMinDate(QDate(1900, 1, 1));
    edit->SetMaxDate(QDate(2100, 12, 31));
    return edit;
}
} // namespace

TOwnersCatalogEditRecForm::TOwnersCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : TRecordEditForm(QStringLiteral("OwnersCatalogEditRecForm"), QStringLiteral(" Информация о владельце "),
                      QStringLiteral("tbl_catalog_owners"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Фамилия И.О.*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_BirthDate = NewLabel(GroupBox, QStringLiteral("lb_BirthDate"), QStringLiteral("Дата рождения"));
    dt_BirthDate = newDateEdit(GroupBox, "dt_BirthDate");
    lb_Address = NewLabel(GroupBox, QStringLiteral("lb_Address"), QStringLiteral("Адрес дом."));
    ed_Address = NewEdit(GroupBox, QStringLiteral("ed_Address"), 128);
    lb_TelHome = NewLabel(GroupBox, QStringLiteral("lb_TelHome"), QStringLiteral("Телефон дом."));
    ed_TelHome = NewEdit(GroupBox, QStringLiteral("ed_TelHome"), 16);
    lb_TelMob = NewLabel(GroupBox, QStringLiteral("lb_TelMob"), QStringLiteral("Телефон моб."));
    ed_TelMob = NewEdit(GroupBox, QStringLiteral("ed_TelMob"), 16);
    lb_Email = NewLabel(GroupBox, QStringLiteral("lb_Email"), QStringLiteral("Эл.почта"));
    ed_Email = NewEdit(GroupBox, QStringLiteral("ed_Email"), 64);

    PassportGroupBox = new QGroupBox(QStringLiteral(" Паспортные данные "), GroupBox);
    PassportGroupBox->setObjectName(QStringLiteral("PassportGroupBox"));
    auto *passport = new QFormLayout(PassportGroupBox);
    passport->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lb_PassNum = NewLabel(PassportGroupBox, QStringLiteral("lb_PassNum"), QStringLiteral("Серия, номер"));
    ed_PassNum = NewEdit(PassportGroupBox, QStringLiteral("ed_PassNum"), 12);
    lb_PassDate = NewLabel(PassportGroupBox, QStringLiteral("lb_PassDate"), QStringLiteral("Дата выдачи"));
    dt_PassDate = newDateEdit(PassportGroupBox, "dt_PassDate");
    lb_PassIssue = NewLabel(PassportGroupBox, QStringLiteral("lb_PassIssue"), QStringLiteral("Кем выдан"));
    ed_PassIssue = NewEdit(PassportGroupBox, QStringLiteral("ed_PassIssue"), 128);
    passport->addRow(lb_PassNum, ed_PassNum);
    passport->addRow(lb_PassDate, dt_PassDate);
    passport->addRow(lb_PassIssue, ed_PassIssue);

    lb_Privileges = NewLabel(GroupBox, QStringLiteral("lb_Privileges"), QStringLiteral("Льгота*"));
    PrivilegeLookup = new TLookupList(this, LookupCatalog::Of<TPrivilegesCatalogFrame, TPrivilegesCatalogEditRecForm>(),
                                      QStringLiteral("SELECT * FROM tbl_catalog_privileges"), TLookupList::AddEditView, GroupBox);
    PrivilegeLookup->SetNames(QStringLiteral("cb_PrivilegeName"), QStringLiteral("Privilege"));
    cb_PrivilegeName = PrivilegeLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);

    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_BirthDate, dt_BirthDate);
    Fields->addRow(lb_Address, ed_Address);
    Fields->addRow(lb_TelHome, ed_TelHome);
    Fields->addRow(lb_TelMob, ed_TelMob);
    Fields->addRow(lb_Email, ed_Email);
    Fields->addRow(PassportGroupBox);
    Fields->addRow(lb_Privileges, PrivilegeLookup);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Фамилия И.О."), ed_Name);
    Require(lb_Privileges, QStringLiteral("Льгота"), PrivilegeLookup->ComboBox);
}

void TOwnersCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        ed_Name->setText(row->text(QStringLiteral("name")));
        dt_BirthDate->SetValue(row->isNull(QStringLiteral("birth")) ? QVariant() : QVariant(row->date(QStringLiteral("birth"))));
        ed_Address->setText(row->text(QStringLiteral("address")));
        ed_TelHome->setText(row->text(QStringLiteral("tel_home")));
        ed_TelMob->setText(row->text(QStringLiteral("tel_mob")));
        ed_Email->setText(row->text(QStringLiteral("email")));
        ed_PassNum->setText(row->text(QStringLiteral("pass_num")));
        dt_PassDate->SetValue(row->isNull(QStringLiteral("pass_date")) ? QVariant() : QVariant(row->date(QStringLiteral("pass_date"))));
        ed_PassIssue->setText(row->text(QStringLiteral("pass_issue")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    PrivilegeLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("privilege_id"))) - 1 : -1);
}

void TOwnersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Statement q = DB().prepare(
        m_mode == 1 ? QStringLiteral("UPDATE tbl_catalog_owners SET\ndu=?2,\nuu=?3,\nname=?4,\nbirth=?5,\naddress=?6,\ntel_home=?7,\n"
                                     "tel_mob=?8,\nemail=?9,\npass_num=?10,\npass_date=?11,\npass_issue=?12,\nprivilege_id=?13,\n"
                                     "comment=?14\nWHERE id=?1")
                    : QStringLiteral("INSERT INTO tbl_catalog_owners VALUES (\n?1, ?2, ?3, NULL, NULL,\n?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                                     "?12, ?13, ?14, 0)"));
    // A blank date edit gives an invalid date, bound as NULL.
    q.bindInt(1, m_recordId)
        .bindDate(2, Today())
        .bindInt(3, CurrentUserID)
        .bindText(4, TrimSQLText(ed_Name->text()))
        .bindDate(5, dt_BirthDate->Value().toDate())
        .bindText(6, TrimSQLText(ed_Address->text()))
        .bindText(7, TrimSQLText(ed_TelHome->text()))
        .bindText(8, TrimSQLText(ed_TelMob->text()))
        .bindText(9, TrimSQLText(ed_Email->text()))
        .bindText(10, TrimSQLText(ed_PassNum->text()))
        .bindDate(11, dt_PassDate->Value().toDate())
        .bindText(12, TrimSQLText(ed_PassIssue->text()))
        .bindInt(13, PrivilegeLookup->SelectedId())
        .bindText(14, TrimSQLText(ed_Comment->text()))
        .exec();
    Saved();
}
