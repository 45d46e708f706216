/*
 * Edits one link between the garage and an owner. The constructor lays out an owner lookup, the
 * owner and responsible check boxes, the start date with its method lookup, the finish date and a
 * comment, and marks owner, start date and method as required. ReadRecord fills the widgets from
 * the stored link, except in add mode, and only then starts both lookups on the stored ids. Saving
 * checks the required fields and the date order, builds the link record with the garage id taken
 * from the owners list, writes it with today's date and the current user, and points that list at
 * the link.
 */
#include "journals/GaragesJournalOwnersEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/NameCommentCatalogs.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/records/GarageLinkRecords.h"
#include "journals/GaragesJournalOwnersList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Creates an unchecked box under the group box, named so it can be found by its object name.
QCheckBox *NewCheckBox(QWidget *parent, const QString &name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}
} // namespace

TGaragesJournalOwnersEditRecForm::TGaragesJournalOwnersEditRecForm(QWidget *owner, FormMode mode, int recordId,
                                                                   TGaragesJournalOwnersFrame *ownersFrame)
    : TRecordEditForm(QStringLiteral("GaragesJournalOwnersEditRecForm"), QStringLiteral(" Информация о владельце машиноместа "),
                      QStringLiteral("tbl_journal_garages_owners"), owner, mode, recordId),
      OwnersFrame(ownersFrame)
{
    // The trailing * marks the three labels that are later passed to Require.
    lb_OwnerName = NewLabel(GroupBox, QStringLiteral("lb_OwnerName"), QStringLiteral("Фамилия И.О.*"));
    // Adding a link offers only the owners without an active link to this garage.
    OwnerLookup = new TLookupList(this, LookupCatalog::of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                  LinkTargetsSql(OwnerLinkTarget), TLookupList::Buttons::AddEditView, GroupBox);
    // Only add mode narrows the list to owners still free for this garage, bound through
    // :garage_id; view and edit keep the full list, so the owner already on the link can still be
    // selected.
    if (mode == FormMode::Add)
        OwnerLookup->SetFillQuery(UnlinkedTargetsSql(OwnerLinkTarget), {{QStringLiteral(":garage_id"), ownersFrame->Garage().garageId}});
    OwnerLookup->SetNames(QStringLiteral("cb_OwnerName"), QStringLiteral("Owner"));
    cb_OwnerName = OwnerLookup->ComboBox;
    lb_IsOwner = NewLabel(GroupBox, QStringLiteral("lb_IsOwner"), QStringLiteral("Хозяин"));
    cbx_IsOwner = NewCheckBox(GroupBox, QStringLiteral("cbx_IsOwner"));
    lb_IsResponsible = NewLabel(GroupBox, QStringLiteral("lb_IsResponsible"), QStringLiteral("Ответственный"));
    cbx_IsResponsible = NewCheckBox(GroupBox, QStringLiteral("cbx_IsResponsible"));
    lb_StartDate = NewLabel(GroupBox, QStringLiteral("lb_StartDate"), QStringLiteral("Дата приобретения*"));
    dt_StartDate = NewDateEdit(GroupBox, QStringLiteral("dt_StartDate"));
    lb_MethodName = NewLabel(GroupBox, QStringLiteral("lb_MethodName"), QStringLiteral("Способ приобретения*"));
    // The method lookup lists every row of the methods catalog, with no filter.
    MethodLookup = new TLookupList(this, LookupCatalog::of<TMethodsCatalogFrame, TMethodsCatalogEditRecForm>(),
                                   QStringLiteral("SELECT * FROM tbl_catalog_methods"), TLookupList::Buttons::AddEditView, GroupBox);
    MethodLookup->SetNames(QStringLiteral("cb_MethodName"), QStringLiteral("Method"));
    cb_MethodName = MethodLookup->ComboBox;
    lb_FinishDate = NewLabel(GroupBox, QStringLiteral("lb_FinishDate"), QStringLiteral("Дата расторжения"));
    dt_FinishDate = NewDateEdit(GroupBox, QStringLiteral("dt_FinishDate"));
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
    m_fields->addRow(lb_OwnerName, OwnerLookup);
    m_fields->addRow(lb_IsOwner, cbx_IsOwner);
    m_fields->addRow(lb_IsResponsible, cbx_IsResponsible);
    m_fields->addRow(lb_StartDate, dt_StartDate);
    m_fields->addRow(lb_MethodName, MethodLookup);
    m_fields->addRow(lb_FinishDate, dt_FinishDate);
    m_fields->addRow(lb_Comment, ed_Comment);
    // Each Require binds a label, the name used in the message and the widget checked, and
    // CheckFields in btn_SaveClick tests them.
    Require(lb_OwnerName, QStringLiteral("Фамилия И.О."), OwnerLookup->ComboBox);
    Require(lb_StartDate, QStringLiteral("Дата приобретения"), dt_StartDate);
    Require(lb_MethodName, QStringLiteral("Способ приобретения"), MethodLookup->ComboBox);
}

void TGaragesJournalOwnersEditRecForm::ReadRecord()
{
    // Add mode reads nothing. In other modes, a link that cannot be read leaves every widget empty
    // and starts both lookups with no wanted record, the same as add mode.
    const std::optional<OwnerLinkRecord> link = m_mode == FormMode::Add ? std::nullopt : ReadOwnerLink(DB(), m_recordId);
    if (link) {
        cbx_IsOwner->setChecked(link->isOwner);
        cbx_IsResponsible->setChecked(link->isResponsible);
        // Invalid dates are not passed on, so the date edits keep their initial empty state
        // instead of showing an invalid value.
        if (link->startDate.isValid())
            dt_StartDate->SetValue(link->startDate);
        if (link->finishDate.isValid())
            dt_FinishDate->SetValue(link->finishDate);
        ed_Comment->setText(link->comment);
    }
    // The lookups start after the fields are filled, each positioned on the link's stored owner or
    // method when a link was read.
    OwnerLookup->Start(m_mode, link ? WantedRecord::Id(link->ownerId) : WantedRecord::None());
    MethodLookup->Start(m_mode, link ? WantedRecord::Id(link->startMethodId) : WantedRecord::None());
}

void TGaragesJournalOwnersEditRecForm::btn_SaveClick()
{
    // Either failing check returns before anything is written, so an owner link is never saved
    // with a finish date earlier than its start date.
    if (!CheckFields()
        || !CheckDateOrder(dt_StartDate, dt_FinishDate, QStringLiteral("Дата расторжения не может быть раньше даты приобретения!")))
        return;
    OwnerLinkRecord link;
    link.id = m_recordId;
    link.garageId = OwnersFrame->Garage().garageId;
    link.ownerId = OwnerLookup->SelectedId();
    link.isOwner = cbx_IsOwner->isChecked();
    link.isResponsible = cbx_IsResponsible->isChecked();
    link.startDate = dt_StartDate->Value().toDate();
    link.startMethodId = MethodLookup->SelectedId();
    link.finishDate = dt_FinishDate->Value().toDate();
    link.comment = ed_Comment->text();
    // The add flag picks insert or update. Today() and the current user go with the write, which
    // per the header also takes a mark given here away from the garage's other links.
    SaveOwnerLink(DB(), link, m_mode == FormMode::Add, Today(), CurrentUserID);
    // The form can be opened without an owners list, so the list is told which link to focus only
    // when one exists.
    if (OwnersFrame)
        OwnersFrame->CurrentID = m_recordId;
    // Saved() may move CurrentRecordID, so the value is held here and put back just after.
    const int saved = CurrentRecordID;
    Saved();
    // The link's id is the list's to return to; the garage form keeps its own record.
    CurrentRecordID = saved;
}
