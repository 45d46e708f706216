/*
 * The owner-links tab of the garage form, built on the shared garage detail list with its own
 * names, SELECT, columns and menus. Two extra actions set the owner or the responsible mark on the
 * focused link, and both go through SetMark, which checks the action state again, writes the mark,
 * re-queries and keeps the grid's scroll position. UpdateActions enables a mark action only on a
 * live row without that mark, outside view mode. The info action opens the focused link's owner
 * record, and deleting a link defers to a rule that looks at the garage's balance in the shared
 * context.
 */
#include "journals/GaragesJournalOwnersList.h"

#include "catalogs/OwnersCatalogEditRecForm.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/GarageRecords.h"
#include "journals/GaragesJournalOwnersEditRecForm.h"

#include <QAction>

namespace {
// The alias jgo must match the table alias in ListSelect, and nameColumn must name a column that
// Columns builds. addAndDelete is true here, unlike the payments list, and infoCaption is what
// brings in the action served by NewInfoForm.
const TGarageDetailListFrame::Names kOwnersNames{
    .frameName = QStringLiteral("frm_Owners"),
    .alias = QStringLiteral("jgo"),
    .iniSection = QStringLiteral("Garage_Owners_List"),
    .printTitle = QStringLiteral("Журнал машиномест - Владельцы машиноместа #"),
    .printSuffix = QStringLiteral(" - Владельцы машиноместа #"),
    .showCaption = QStringLiteral("Уд&алённые"),
    .showName = QStringLiteral("act_RecShowDel"),
    .nameColumn = QStringLiteral("col_OwnerName"),
    .addAndDelete = true,
    .infoCaption = QStringLiteral("&Контактная информация..."),
};
} // namespace

TGaragesJournalOwnersFrame::TGaragesJournalOwnersFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent)
    : TGarageDetailListFrame(kOwnersNames, garageForm, garage, parent)
{
    // Both mark actions are created before Build(), which is the call that uses the action lists
    // PopupActions and RecordPopupActions return.
    act_RecSetOwner = NewAction(QStringLiteral("act_RecSetOwner"), QStringLiteral("Назначить &хозяином"));
    act_RecSetResponsible = NewAction(QStringLiteral("act_RecSetResponsible"), QStringLiteral("&Назначить ответственным"));
    // Both triggers go through SetMark, so a press from the menu or from a shortcut passes the
    // same enabled check.
    connect(act_RecSetOwner, &QAction::triggered, this, [this] { SetMark(GarageLinkMark::Owner); });
    connect(act_RecSetResponsible, &QAction::triggered, this, [this] { SetMark(GarageLinkMark::Responsible); });
    Build();
}

QString TGaragesJournalOwnersFrame::ListSelect() const
{
    // The inner joins list a link only while its owner, its method and the
    // owner's privilege exist.
    return QStringLiteral("SELECT\n"
                          "  jgo.id AS id,\n"
                          "  jgo.dc AS dc,\n"
                          "  cow.id AS owner_id,\n"
                          "  cow.name AS owner_name,\n"
                          "  cow.birth AS owner_birth,\n"
                          "  CASE WHEN (jgo.is_owner) THEN 'Да' ELSE '' END AS owner_yes_owner,\n"
                          "  CASE WHEN (jgo.is_responsible) THEN 'Да' ELSE '' END AS owner_yes_responsible,\n"
                          "  cow.address AS owner_address,\n"
                          "  cow.tel_home AS owner_tel_home,\n"
                          "  cow.tel_mob AS owner_tel_mob,\n"
                          "  cow.email AS owner_email,\n"
                          "  cp.name AS owner_privilege_name,\n"
                          "  jgo.start_date AS owner_start_date,\n"
                          "  cm.name AS owner_start_method_name,\n"
                          "  jgo.finish_date AS owner_finish_date,\n"
                          "  jgo.is_del AS is_del,\n"
                          "  jgo.comment AS owner_comment\n"
                          "FROM\n"
                          "  tbl_journal_garages_owners jgo\n"
                          "INNER JOIN\n"
                          "  tbl_catalog_owners cow ON jgo.owner_id=cow.id\n"
                          "INNER JOIN\n"
                          "  tbl_catalog_methods cm ON jgo.start_method_id=cm.id\n"
                          "INNER JOIN\n"
                          "  tbl_catalog_privileges cp ON cow.privilege_id=cp.id");
}

QVector<ListColumn> TGaragesJournalOwnersFrame::Columns() const
{
    // Every column here is given 0 as its sixth builder argument and takes its field and ini names
    // as plain C strings; Text is the kind unless one is passed.
    const auto column = [](const char *name, const char *field, const QString &caption, const QString &alt, int width,
                           const char *ini, ListColumn::Kind kind = ListColumn::Kind::Text) {
        return GridColumn(name, field, caption, alt, width, 0, ini, kind);
    };
    ListColumn isOwner = column("col_OwnerYesOwner", "owner_yes_owner", QStringLiteral("Хоз."), QStringLiteral("Хозяин"), 26, "Owner_Is_Owner");
    ListColumn isResponsible = column("col_OwnerYesResponsible", "owner_yes_responsible", QStringLiteral("Отв."),
                                      QStringLiteral("Ответственный"), 26, "Owner_Is_Responsible");
    // The two mark columns are 26 wide and centred, showing only 'Да' or nothing.
    isOwner.alignment = isResponsible.alignment = Qt::AlignCenter;
    // The id column is shown by default and is also in the chooser as col_OwnerID. Name, the two
    // marks, privilege and is_del are not offered there.
    return {IdColumn("col_OwnerID", ColumnShown::Yes),
            DcColumn("col_OwnerDC"),
            column("col_OwnerName", "owner_name", QStringLiteral("Фамилия И.О."), {}, 128, "Owner_Name"),
            column("col_OwnerBirth", "owner_birth", QStringLiteral("Дата рожд."), QStringLiteral("Дата рождения"), 64, "Owner_Birth",
                   ListColumn::Kind::Date),
            column("col_OwnerAddress", "owner_address", QStringLiteral("Адрес дом."), QStringLiteral("Адрес домашний"), 128, "Owner_Address"),
            column("col_OwnerTelHome", "owner_tel_home", QStringLiteral("Телефон дом."), QStringLiteral("Телефон домашний"), 36,
                   "Owner_Tel_Home"),
            column("col_OwnerTelMob", "owner_tel_mob", QStringLiteral("Телефон моб."), QStringLiteral("Телефон мобильный"), 36,
                   "Owner_Tel_Mob"),
            column("col_OwnerEmail", "owner_email", QStringLiteral("E-Mail"), {}, 36, "Owner_Email"),
            column("col_OwnerStartDate", "owner_start_date", QStringLiteral("Дата приобр."), QStringLiteral("Дата приобретения"), 64,
                   "Owner_Start_Date", ListColumn::Kind::Date),
            column("col_OwnerStartMethodName", "owner_start_method_name", QStringLiteral("Способ приобр."),
                   QStringLiteral("Способ приобретения"), 64, "Owner_Start_Method"),
            column("col_OwnerFinishDate", "owner_finish_date", QStringLiteral("Дата раст."), QStringLiteral("Дата расторжения"), 64,
                   "Owner_Finish_Date", ListColumn::Kind::Date),
            isOwner,
            isResponsible,
            column("col_PrivilegeName", "owner_privilege_name", QStringLiteral("Льгота"), {}, 42, "Owner_Privilege"),
            column("col_OwnerComment", "owner_comment", QStringLiteral("Примечание"), {}, 72, "Owner_Comment"),
            IsDelColumn("col_OwnerIsDel")};
}

QVector<TGarageDetailListFrame::OptionalColumn> TGaragesJournalOwnersFrame::OptionalColumns() const
{
    return {{QStringLiteral("col_OwnerID"), QStringLiteral("Owner_ID"), QStringLiteral("Код")},
            {QStringLiteral("col_OwnerBirth"), QStringLiteral("Owner_Birth"), QStringLiteral("Дата рождения")},
            {QStringLiteral("col_OwnerAddress"), QStringLiteral("Owner_Address"), QStringLiteral("Адрес домашний")},
            {QStringLiteral("col_OwnerTelHome"), QStringLiteral("Owner_Tel_Home"), QStringLiteral("Телефон домашний")},
            {QStringLiteral("col_OwnerTelMob"), QStringLiteral("Owner_Tel_Mob"), QStringLiteral("Телефон мобильный")},
            {QStringLiteral("col_OwnerEmail"), QStringLiteral("Owner_Email"), QStringLiteral("E-Mail")},
            {QStringLiteral("col_OwnerStartDate"), QStringLiteral("Owner_Start_Date"), QStringLiteral("Дата приобретения")},
            {QStringLiteral("col_OwnerStartMethodName"), QStringLiteral("Owner_Start_Method"), QStringLiteral("Способ приобретения")},
            {QStringLiteral("col_OwnerFinishDate"), QStringLiteral("Owner_Finish_Date"), QStringLiteral("Дата расторжения")},
            {QStringLiteral("col_OwnerComment"), QStringLiteral("Owner_Comment"), QStringLiteral("Примечание")}};
}

QList<QAction *> TGaragesJournalOwnersFrame::PopupActions() const
{
    // Each nullptr in the list stands for a separator between groups of actions.
    return {act_RecAdd, act_RecView,    act_RecEdit,           act_RecDelete, act_RecPrint,      nullptr, act_RecSetOwner,
            act_RecSetResponsible, nullptr, act_RecInfo, nullptr, act_RecWrapInCell, act_RecShow};
}

QList<QAction *> TGaragesJournalOwnersFrame::RecordPopupActions() const
{
    // The record menu is the base one with the two mark actions added at its end.
    return TGarageDetailListFrame::RecordPopupActions() << act_RecSetOwner << act_RecSetResponsible;
}

void TGaragesJournalOwnersFrame::UpdateActions()
{
    TGarageDetailListFrame::UpdateActions();
    // The base constructor can call this before the mark actions exist, and while they are null
    // there is nothing more to set.
    if (!act_RecSetOwner)
        return;
    // Marks can be set only outside view mode and only on a live row, and each action is offered
    // only when the focused link lacks that mark, so a held mark is never set again.
    const bool live = EditMode != FormMode::View && CurrentRowLive();
    const int row = Grid->focusedRow();
    act_RecSetOwner->setEnabled(live && Query->field(row, QStringLiteral("owner_yes_owner")).toString().isEmpty());
    act_RecSetResponsible->setEnabled(live && Query->field(row, QStringLiteral("owner_yes_responsible")).toString().isEmpty());
}

std::unique_ptr<QDialog> TGaragesJournalOwnersFrame::NewRecordForm(QWidget *owner)
{
    // Add mode passes 0 as the record id; other modes pass the focused link's id.
    return std::make_unique<TGaragesJournalOwnersEditRecForm>(owner, EditMode, EditMode == FormMode::Add ? 0 : CurrentID, this);
}

// The row id is not used: the rule is about the garage, so it receives only the garage id and the
// balance from the shared context.
QString TGaragesJournalOwnersFrame::DeleteRefusal(qint64)
{
    // A garage not saved yet has its balance only in the form.
    return LastOwnerLinkDeleteRefusal(DB(), Garage().garageId, Garage().balance);
}

void TGaragesJournalOwnersFrame::SetMark(GarageLinkMark mark)
{
    // The enabled states are worked out again before acting, so a trigger that comes while the row
    // or mode has changed does nothing once its action turns disabled.
    UpdateActions();
    const bool owner = mark == GarageLinkMark::Owner;
    QAction *action = owner ? act_RecSetOwner : act_RecSetResponsible;
    if (!action->isEnabled())
        return;
    Log(owner ? QStringLiteral("Set owner execute") : QStringLiteral("Set responsible execute"));
    // The top visible row is kept across the write and the re-query, so the list is not scrolled
    // back to its start.
    const int top = Grid->topRowIndex();
    // CurrentID is the link that receives the mark.
    SetGarageLinkMark(DB(), Garage().garageId, CurrentID, mark, Today(), CurrentUserID);
    WriteLog(owner ? QStringLiteral("Query: Owner has been set") : QStringLiteral("Query: Responsible has been set"));
    ExecuteSQL();
    Grid->setTopRowIndex(top);
}

std::unique_ptr<QDialog> TGaragesJournalOwnersFrame::NewInfoForm(QWidget *owner, FormMode mode, int row)
{
    // The info form opens the owner catalog record, found by the owner_id of the given row, not by
    // the link's id.
    return std::make_unique<TOwnersCatalogEditRecForm>(owner, mode, Query->field(row, QStringLiteral("owner_id")).toInt());
}
