/*
 * Builds and runs the owner edit form: name, birth date, contacts, a passport group nested inside
 * the main group, a privilege lookup and a comment. ReadRecord fills the fields from the stored
 * owner and then starts the lookup on the stored privilege, or on none in add mode. The save
 * gathers the fields into an OwnerRecord and writes it through SaveOwner. The lookup's list is
 * registered as required like the name, and its buttons open privilege forms on top of this form.
 */
#include "catalogs/OwnersCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/PrivilegesCatalogEditRecForm.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "catalogs/records/CatalogRecords.h"
#include "core/base/Clock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// A date of a person's past (birth, a passport's issue): from 1900 on, and
// never after today, which decides the century of a two-digit year.
TKtDateEdit *NewPastDateEdit(QWidget *parent, const char *name)
{
    auto *edit = new TKtDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetMinDate(QDate(1900, 1, 1));
    edit->SetMaxDate(QDate(2100, 12, 31));
    edit->SetFutureDates(FutureDates::Never);
    return edit;
}
} // namespace

TOwnersCatalogEditRecForm::TOwnersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(QStringLiteral("OwnersCatalogEditRecForm"), QStringLiteral(" Информация о владельце "),
                      QStringLiteral("tbl_catalog_owners"), owner, mode, recordId)
{
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Фамилия И.О.*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_BirthDate = NewLabel(GroupBox, QStringLiteral("lb_BirthDate"), QStringLiteral("Дата рождения"));
    dt_BirthDate = NewPastDateEdit(GroupBox, "dt_BirthDate");
    lb_Address = NewLabel(GroupBox, QStringLiteral("lb_Address"), QStringLiteral("Адрес дом."));
    ed_Address = NewEdit(GroupBox, QStringLiteral("ed_Address"), 128);
    lb_TelHome = NewLabel(GroupBox, QStringLiteral("lb_TelHome"), QStringLiteral("Телефон дом."));
    ed_TelHome = NewEdit(GroupBox, QStringLiteral("ed_TelHome"), 16);
    lb_TelMob = NewLabel(GroupBox, QStringLiteral("lb_TelMob"), QStringLiteral("Телефон моб."));
    ed_TelMob = NewEdit(GroupBox, QStringLiteral("ed_TelMob"), 16);
    lb_Email = NewLabel(GroupBox, QStringLiteral("lb_Email"), QStringLiteral("Эл.почта"));
    ed_Email = NewEdit(GroupBox, QStringLiteral("ed_Email"), 64);

    // The passport fields get their own group and form layout inside the main group; the whole
    // group is added as a single full-width row further down.
    PassportGroupBox = new QGroupBox(QStringLiteral(" Паспортные данные "), GroupBox);
    PassportGroupBox->setObjectName(QStringLiteral("PassportGroupBox"));
    auto *passport = new QFormLayout(PassportGroupBox);
    // The passport fields stretch to the group's width instead of keeping their size hints.
    passport->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lb_PassNum = NewLabel(PassportGroupBox, QStringLiteral("lb_PassNum"), QStringLiteral("Серия, номер"));
    ed_PassNum = NewEdit(PassportGroupBox, QStringLiteral("ed_PassNum"), 12);
    lb_PassDate = NewLabel(PassportGroupBox, QStringLiteral("lb_PassDate"), QStringLiteral("Дата выдачи"));
    dt_PassDate = NewPastDateEdit(PassportGroupBox, "dt_PassDate");
    lb_PassIssue = NewLabel(PassportGroupBox, QStringLiteral("lb_PassIssue"), QStringLiteral("Кем выдан"));
    ed_PassIssue = NewEdit(PassportGroupBox, QStringLiteral("ed_PassIssue"), 128);
    passport->addRow(lb_PassNum, ed_PassNum);
    passport->addRow(lb_PassDate, dt_PassDate);
    passport->addRow(lb_PassIssue, ed_PassIssue);

    lb_Privileges = NewLabel(GroupBox, QStringLiteral("lb_Privileges"), QStringLiteral("Льгота*"));
    // This form is passed as host so that nested privilege forms open on top of it, while GroupBox
    // is the widget parent for layout. The query must return id, name and is_del for each row; the
    // lookup leaves out soft-deleted rows except the stored privilege.
    PrivilegeLookup = new TLookupList(this, LookupCatalog::of<TPrivilegesCatalogFrame, TPrivilegesCatalogEditRecForm>(),
                                      QStringLiteral("SELECT * FROM tbl_catalog_privileges"), TLookupList::Buttons::AddEditView, GroupBox);
    // The list is named cb_PrivilegeName and the buttons sb_AddPrivilege, sb_EditPrivilege and
    // sb_ViewPrivilege.
    PrivilegeLookup->SetNames(QStringLiteral("cb_PrivilegeName"), QStringLiteral("Privilege"));
    // This points to the lookup's own list, so form code can reach it by the usual field name.
    cb_PrivilegeName = PrivilegeLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);

    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_BirthDate, dt_BirthDate);
    m_fields->addRow(lb_Address, ed_Address);
    m_fields->addRow(lb_TelHome, ed_TelHome);
    m_fields->addRow(lb_TelMob, ed_TelMob);
    m_fields->addRow(lb_Email, ed_Email);
    m_fields->addRow(PassportGroupBox);
    // The lookup goes into the row as one widget, so its buttons sit beside the list.
    m_fields->addRow(lb_Privileges, PrivilegeLookup);
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Фамилия И.О."), ed_Name);
    // The list, not the lookup widget, is registered, because an empty field means the list has
    // nothing selected.
    Require(lb_Privileges, QStringLiteral("Льгота"), PrivilegeLookup->ComboBox);
}

void TOwnersCatalogEditRecForm::ReadRecord()
{
    // Add mode reads nothing; a row that cannot be read also leaves the fields as built.
    const std::optional<OwnerRecord> owner = m_mode == FormMode::Add ? std::nullopt : ReadOwner(DB(), m_recordId);
    if (owner) {
        ed_Name->setText(owner->name);
        dt_BirthDate->SetValue(DateValue(owner->birth));
        ed_Address->setText(owner->address);
        ed_TelHome->setText(owner->telHome);
        ed_TelMob->setText(owner->telMob);
        ed_Email->setText(owner->email);
        ed_PassNum->setText(owner->passNum);
        dt_PassDate->SetValue(DateValue(owner->passDate));
        ed_PassIssue->setText(owner->passIssue);
        ed_Comment->setText(owner->comment);
    }
    // The lookup is started after the fields in every mode, so its buttons follow the form's mode
    // and its first fill selects the stored privilege, which stays listed even when soft-deleted.
    PrivilegeLookup->Start(m_mode, owner ? WantedRecord::Id(owner->privilegeId) : WantedRecord::None());
}

void TOwnersCatalogEditRecForm::btn_SaveClick()
{
    // A failed check writes nothing and leaves the form open.
    if (!CheckFields())
        return;
    // A blank date edit gives an invalid date, written as NULL.
    OwnerRecord owner;
    owner.id = m_recordId;
    owner.name = ed_Name->text();
    owner.birth = dt_BirthDate->Value().toDate();
    owner.address = ed_Address->text();
    owner.telHome = ed_TelHome->text();
    owner.telMob = ed_TelMob->text();
    owner.email = ed_Email->text();
    owner.passNum = ed_PassNum->text();
    owner.passDate = dt_PassDate->Value().toDate();
    owner.passIssue = ed_PassIssue->text();
    // The required check on the list ran above, so a privilege is expected to be selected; with
    // nothing selected this would be -1.
    owner.privilegeId = PrivilegeLookup->SelectedId();
    owner.comment = ed_Comment->text();
    // The add flag, today's date and the current user go to SaveOwner, and Saved() follows only
    // after the write call returns.
    SaveOwner(DB(), owner, m_mode == FormMode::Add, Today(), CurrentUserID);
    Saved();
}
