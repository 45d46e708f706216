#pragma once
// SQL shared by the lists that show charges and payments (the charges
// catalog, the payments journal, the garage's payments, the payments report)
// and by the payment records: the texts that name a charge's type and
// frequency and a payment row's charge (a balance operation, charge 0, is
// named by the sign of its sum), the cooperative's name as a payer (garage
// 0), and the payments journal's FROM, whose plain outer joins give every
// payment row exactly one result row.

#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"

#include <QString>

// CASE over the codes of `code`, giving their names (constants of the
// program, never typed text); NULL for any other code.
template <typename Code>
QString NamesByCodeSql(const QString &code, const QVector<NamedCode<Code>> &names)
{
    QString sql = QStringLiteral("CASE %1").arg(code);
    for (const NamedCode<Code> &named : names)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(ToSql(named.code)).arg(named.name);
    return sql + QStringLiteral(" END");
}
inline QString OrderTypeNameSql(const QString &typeId) { return NamesByCodeSql(typeId, ChargeTypeNames()); }
inline QString OrderFreqNameSql(const QString &freqId) { return NamesByCodeSql(freqId, ChargeFrequencyNames()); }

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
    return QStringLiteral("CASE WHEN (jp.order_id=0) THEN '%1' ELSE IFNULL(%2, '') END").arg(ChargeFrequencyName(ChargeFrequency::OneTime), freqName);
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

// The cooperative's name as a payer: the name in its details, read by a
// subquery, or "ГСК" before they are filled in.
inline QString CooperativePayerNameSql()
{
    return QStringLiteral("IFNULL((SELECT cgsk.name FROM tbl_catalog_gsk cgsk WHERE cgsk.id=1), 'ГСК')");
}

// The payer's name as `alias`: the cooperative's for garage 0, whose details
// are read only for the cooperative's rows.
inline QString PaymentPayerNameLookupColumn(const QString &alias)
{
    return QStringLiteral("  CASE\n"
                          "    WHEN (jp.garage_id=0) THEN %1\n"
                          "    ELSE cg.name\n"
                          "  END AS %2,\n")
        .arg(CooperativePayerNameSql(), alias);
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
