/*
 * Builds and runs the garages journal: one SQL SELECT gives each garage with its type, owner and
 * responsible names, balance and debt, and the grid columns map that query's fields to captions
 * and ini keys. Money columns get their display format just before each re-query, and deletion is
 * refused or allowed by GarageDeleteRefusal. Add, view and edit open the garage form modally, with
 * a freshly taken id in add mode and the focused row's id otherwise, and hand back to the base
 * journal frame once the form is gone.
 */
#include "journals/GaragesJournalFrame.h"

#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/db/GarageRecords.h"
#include "core/db/PaymentOperations.h"
#include "journals/GaragesJournalEditRecForm.h"

// IFNULL turns a garage with no counted payment rows into a debt of 0. The division by 100.0 turns
// the kopeck sum back into money, e.g. rows of 10.10 and 20.25 add to 1010 + 2025 = 3035 and show
// as 30.35. Only rows not marked is_del are summed.
QString TGaragesJournalFrame::JournalSelect(bool showDeleted)
{
    // The debt is the sum of the garage's unpaid accruals, added in whole
    // kopecks; top-ups and write-offs are stored paid and never count.
    QString sql = QStringLiteral("SELECT\n"
                                 "  cg.id AS id,\n"
                                 "  cg.dc AS dc,\n"
                                 "  cg.name AS name,\n"
                                 "  cg.garage_type_id AS garage_type_id,\n"
                                 "  cg.balance AS balance,\n"
                                 "  IFNULL((\n"
                                 "    SELECT\n"
                                 "      SUM(%1)\n"
                                 "    FROM\n"
                                 "      tbl_journal_payments jp\n"
                                 "    WHERE\n"
                                 "      (NOT jp.is_del)AND(jp.garage_id=cg.id)), 0) / 100.0 AS debt,\n")
                      .arg(KopecksSql(QStringLiteral("jp.order_sum")))
                  + QStringLiteral("  cg.comment AS comment,\n"
                                 "  cg.is_del AS is_del,\n"
                                 "  cgt.name AS garage_type_name,\n"
                                 "  IFNULL(gon.garage_owner_name, '') AS garage_owner_name,\n"
                                 "  IFNULL(grn.garage_responsible_name, '') AS garage_responsible_name\n"
                                 "FROM\n"
                                 "  tbl_catalog_garages cg\n"
                                 "INNER JOIN\n"
                                 "  tbl_catalog_garages_types cgt ON cgt.id=cg.garage_type_id\n"
                                 "LEFT OUTER JOIN\n"
                                 "  v_garages_owners_names gon ON gon.garage_id=cg.id\n"
                                 "LEFT OUTER JOIN\n"
                                 "  v_garages_responsibles_names grn ON grn.garage_id=cg.id");
    // The INNER JOIN drops any garage whose type row is missing, while the two LEFT OUTER JOINs
    // keep garages with no owner or responsible link and show their names as empty strings.
    if (!showDeleted)
        sql += QStringLiteral("\nWHERE (NOT cg.is_del)");
    return sql;
}

QVector<ListColumn> TGaragesJournalFrame::Columns() const
{
    ListColumn name = GridColumn(QStringLiteral("col_Name"), QStringLiteral("name"), QStringLiteral("Машиноместо"), {}, 128, 64,
                                    QStringLiteral("Name"));
    // Balance and debt share this builder, so both are 70 wide, of Money kind, and keyed by their
    // own ini names.
    const auto money = [](const QString &column, const QString &field, const QString &caption, const QString &ini) {
        return GridColumn(column, field, caption, {}, 70, 0, ini, ListColumn::Kind::Money);
    };
    // The ini keys given here are the same ones OptionalColumns uses, which ties each column's
    // shown state to its chooser entry.
    return FrameColumns({name,
                         GridColumn(QStringLiteral("col_GarageTypeName"), QStringLiteral("garage_type_name"), QStringLiteral("Тип"),
                                       QStringLiteral("Тип машиноместа"), 128, 0, QStringLiteral("Garage_Type_Name")),
                         GridColumn(QStringLiteral("col_GarageOwnerName"), QStringLiteral("garage_owner_name"), QStringLiteral("Владелец"),
                                       {}, 128, 0, QStringLiteral("Garage_Owner_Name")),
                         GridColumn(QStringLiteral("col_GarageResponsibleName"), QStringLiteral("garage_responsible_name"),
                                       QStringLiteral("Ответственный"), {}, 128, 0, QStringLiteral("Garage_Responsible_Name")),
                         money(QStringLiteral("col_Balance"), QStringLiteral("balance"), QStringLiteral("Баланс"), QStringLiteral("Garage_Balance")),
                         money(QStringLiteral("col_Debt"), QStringLiteral("debt"), QStringLiteral("Долг"), QStringLiteral("Garage_Debt"))});
}

QVector<TBaseViewFrame::OptionalColumn> TGaragesJournalFrame::OptionalColumns() const
{
    // Only type, owner and responsible are listed for the column chooser; name, balance and debt
    // are not.
    return {{QStringLiteral("col_GarageTypeName"), QStringLiteral("Garage_Type_Name"), QStringLiteral("Тип"), true},
            {QStringLiteral("col_GarageOwnerName"), QStringLiteral("Garage_Owner_Name"), QStringLiteral("Владелец"), true},
            {QStringLiteral("col_GarageResponsibleName"), QStringLiteral("Garage_Responsible_Name"), QStringLiteral("Ответственный"), true}};
}

QVector<FrameItem> TGaragesJournalFrame::PopupItems() const
{
    return {FrameItem::RecAdd,      FrameItem::RecView,   FrameItem::RecEdit,       FrameItem::RecDelete,
            FrameItem::RecPrint,    FrameItem::Separator, FrameItem::ShowColumns,   FrameItem::Separator,
            FrameItem::RecWrapInCell, FrameItem::RecShowDel};
}

void TGaragesJournalFrame::ExecuteSQL()
{
    // The money display follows the options as they are at each re-query.
    for (const QString &name : {QStringLiteral("col_Balance"), QStringLiteral("col_Debt")})
        SetBCDFieldFormat(MainQuery->column(MainQuery->columnByName(name)));
    TBaseJournalFrame::ExecuteSQL();
}

// The focused row's qint64 id is narrowed to int for the garage check.
QString TGaragesJournalFrame::DeleteRefusal(qint64 id) { return GarageDeleteRefusal(DB(), int(id)); }

void TGaragesJournalFrame::CreateEditRecForm()
{
    // A new garage's id is taken before the form exists, so that the links
    // and payments entered in its lists carry it.
    const int garageId = EditMode == FormMode::Add ? NextGarageId(DB()) : int(Grid->focusedId());
    {
        TGaragesJournalEditRecForm form(OwnerForm(), EditMode, garageId);
        form.exec();
    }
    TBaseJournalFrame::CreateEditRecForm();
}
