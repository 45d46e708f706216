#pragma once
// The SQL that the payments journal and the payments report share: the
// texts that name a payment row's kind, charge and frequency, and the FROM
// with the joins that bring in its payer and its charge. The OR joins let a
// row of the cooperative itself (garage 0) and a balance operation (charge
// 0) meet any garage and any charge; the lists' GROUP BY folds each payment
// row back into one. The cooperative's details join as an outer join on
// their one row, so the rows are listed also before the details are filled in.

#include "core/base/MoneyVocabulary.h"

#include <QString>

// CASE over the codes 1, 2, ... of `code`, giving their names (constants of
// the program, never typed text); NULL for any other code.
inline QString NamesByCodeSql(const QString &code, const QStringList &names)
{
    QString sql = QStringLiteral("CASE %1").arg(code);
    for (int i = 0; i < names.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(i + 1).arg(names[i]);
    return sql + QStringLiteral(" END");
}
inline QString OrderTypeNameSql(const QString &typeId) { return NamesByCodeSql(typeId, OrderTypeNames()); }
inline QString OrderFreqNameSql(const QString &freqId) { return NamesByCodeSql(freqId, OrderFreqNames()); }

// The name of a payment row's charge: a balance operation (charge 0) is named
// by the sign of its sum, any other row by `chargeName`.
inline QString PaymentOrderNameSql(const QString &chargeName)
{
    return QStringLiteral("CASE\n"
                          "    WHEN (jp.order_id=0)AND(jp.pay_sum>0) THEN '%1'\n"
                          "    WHEN (jp.order_id=0)AND(jp.pay_sum<0) THEN '%2'\n"
                          "    ELSE %3\n"
                          "  END")
        .arg(BalanceOperationName(BalanceOperation::TopUp), BalanceOperationName(BalanceOperation::WriteOff), chargeName);
}

// "order_type_name": the charge's type `typeId` names it, the balance type
// names a balance operation (and a row whose charge has no known type).
inline QString PaymentTypeNameSql(const QString &typeId)
{
    return QStringLiteral("IFNULL(CASE WHEN (jp.order_id>0) THEN %1 END, '%2')").arg(typeId, BalanceTypeName());
}

// "order_freq_name": a balance operation is one-off; `freqName` names the
// others, '' when it is NULL.
inline QString PaymentFreqNameSql(const QString &freqName)
{
    return QStringLiteral("CASE WHEN (jp.order_id=0) THEN '%1' ELSE IFNULL(%2, '') END").arg(OrderFreqNames().first(), freqName);
}

// "order_type_name" by the charge joined as co.
inline QString PaymentTypeNameColumn()
{
    return QStringLiteral("  %1 AS order_type_name,\n").arg(PaymentTypeNameSql(OrderTypeNameSql(QStringLiteral("co.order_type_id"))));
}

// "order_id", "order_name" and "order_freq_name" by the charge joined as co.
inline QString PaymentOrderColumns()
{
    return QStringLiteral("  jp.order_id AS order_id,\n  %1 AS order_name,\n  %2 AS order_freq_name,\n")
        .arg(PaymentOrderNameSql(QStringLiteral("co.name")), PaymentFreqNameSql(OrderFreqNameSql(QStringLiteral("co.order_freq_id"))));
}

// The payer's name as `alias`: the cooperative's, or its default name, for
// garage 0. Its details are read by a subquery, only for the cooperative's rows.
inline QString PaymentPayerNameLookupColumn(const QString &alias)
{
    return QStringLiteral("  CASE\n"
                          "    WHEN (jp.garage_id=0) THEN IFNULL((SELECT cgsk.name FROM tbl_catalog_gsk cgsk WHERE cgsk.id=1), 'ГСК')\n"
                          "    ELSE cg.name\n"
                          "  END AS %1,\n")
        .arg(alias);
}

// The payer and the charge by plain outer joins: a row of the cooperative
// (garage 0) meets no garage and a balance operation (charge 0) no charge,
// so every payment row is one result row without a GROUP BY, and the
// engine can merge the SELECT into a list's id and page reads.
inline QString PaymentsPlainFrom()
{
    return QStringLiteral("FROM\n"
                          "  tbl_journal_payments jp\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_garages cg ON (cg.id=jp.garage_id)\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_orders co ON (co.id=jp.order_id)");
}
