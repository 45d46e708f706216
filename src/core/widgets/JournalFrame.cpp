#include "core/widgets/JournalFrame.h"

#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/PaymentOperations.h"
#include "core/db/PaymentsSql.h"

QVector<FrameItem> TBaseJournalFrame::PopupItems() const
{
    return {FrameItem::RecView,   FrameItem::RecEdit,     FrameItem::RecPrint,     FrameItem::Separator,
            FrameItem::ShowColumns, FrameItem::Separator, FrameItem::RecWrapInCell};
}

QString TBaseJournalFrame::JournalSelect(TCurrentJournal kind)
{
    switch (kind) {
    case TCurrentJournal::Garages:
        // The debt is the sum of the garage's unpaid accruals, added in whole
        // kopecks; top-ups and write-offs are stored paid and never count.
        return QStringLiteral("SELECT\n"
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
    case TCurrentJournal::Payments:
        // Plain outer joins, so that the engine merges this SELECT into the
        // list's id and page reads. The payer's balance: the garage's, or the
        // cooperative's (PaymentOperations.h).
        return QStringLiteral("SELECT\n"
                              "  jp.id AS id,\n"
                              "  jp.dc AS dc,\n")
               + PaymentTypeNameColumn() + QStringLiteral("  jp.garage_id AS garage_id,\n") + PaymentPayerNameLookupColumn(QStringLiteral("garage_name"))
               + QStringLiteral("  CASE\n"
                                "    WHEN (jp.garage_id=0) THEN %1 / 100.0\n"
                                "    ELSE cg.balance * 1.0\n"
                                "  END AS garage_balance,\n")
                     .arg(CooperativeBalanceKopecksSql())
               + PaymentOrderColumns()
               + QStringLiteral("  jp.order_date AS order_date,\n"
                                "  jp.order_sum AS order_sum,\n"
                                "  jp.pay_date AS pay_date,\n"
                                "  jp.pay_sum AS pay_sum,\n"
                                "  jp.pay_method AS pay_method,\n"
                                "  jp.comment AS comment,\n"
                                "  jp.is_del AS is_del\n")
               + PaymentsPlainFrom();
    case TCurrentJournal::None:
        break;
    }
    return {};
}

QString TBaseJournalFrame::JournalSelectEnd(TCurrentJournal kind, bool showDeleted)
{
    switch (kind) {
    case TCurrentJournal::Garages:
        return showDeleted ? QString() : QStringLiteral("\nWHERE (NOT cg.is_del)");
    case TCurrentJournal::Payments:
        return showDeleted ? QString() : QStringLiteral("\nWHERE (NOT jp.is_del)");
    case TCurrentJournal::None:
        break;
    }
    return {};
}

void TBaseJournalFrame::ExecuteSQL()
{
    const TCurrentJournal kind = CurrentJournal();
    if (kind == TCurrentJournal::None) {
        MainQuery->clear();
        return;
    }
    LoadRows(JournalSelect(kind) + JournalSelectEnd(kind, ShowDeleted));
}

void TBaseJournalFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    if (CurrentJournal() == TCurrentJournal::Garages) {
        SoftDeleteRow(QStringLiteral("tbl_catalog_garages"));
        return;
    }
    Log(QStringLiteral("Delete record %1 execute").arg(Grid->focusedId()));
    ShowMessageDialog(OwnerForm(), mkWarning, QStringLiteral("Удаление записи невозможно!"));
}
