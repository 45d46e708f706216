#pragma once
// The SQL that the payments journal and the payments report share: the
// texts that name a payment row's kind, charge and frequency, and the FROM
// with the joins that bring in its payer and its charge. The OR joins let a
// row of the cooperative itself (garage 0) and a balance operation (charge
// 0) meet any garage and any charge; the lists' GROUP BY folds each payment
// row back into one. The cooperative's details join as an outer join on
// their one row, so the rows are listed also before the details are filled in.

#include <QString>

// "order_type_name": "Приход" or "Расход" by the charge's type, "Баланс" for a balance operation.
inline QString PaymentTypeNameColumn()
{
    return QStringLiteral("  CASE\n"
                          "    WHEN (jp.order_id>0)AND(co.order_type_id=1) THEN 'Приход'\n"
                          "    WHEN (jp.order_id>0)AND(co.order_type_id=2) THEN 'Расход'\n"
                          "    ELSE 'Баланс'\n"
                          "  END AS order_type_name,\n");
}

// "order_id", "order_name" (a balance operation by its sign) and "order_freq_name".
inline QString PaymentOrderColumns()
{
    return QStringLiteral("  jp.order_id AS order_id,\n"
                          "  CASE\n"
                          "    WHEN (jp.order_id=0)AND(jp.pay_sum>0) THEN 'Пополнение баланса'\n"
                          "    WHEN (jp.order_id=0)AND(jp.pay_sum<0) THEN 'Списание с баланса'\n"
                          "    ELSE co.name\n"
                          "  END AS order_name,\n"
                          "  CASE\n"
                          "    WHEN (jp.order_id=0)OR(co.order_freq_id=1) THEN 'Разовый'\n"
                          "    WHEN (co.order_freq_id=2) THEN 'Ежедневный'\n"
                          "    WHEN (co.order_freq_id=3) THEN 'Еженедельный'\n"
                          "    WHEN (co.order_freq_id=4) THEN 'Ежемесячный'\n"
                          "    WHEN (co.order_freq_id=5) THEN 'Ежеквартальный'\n"
                          "    WHEN (co.order_freq_id=6) THEN 'Полугодовой'\n"
                          "    WHEN (co.order_freq_id=7) THEN 'Ежегодный'\n"
                          "    ELSE ''\n"
                          "  END AS order_freq_name,\n");
}

// The payer's name as `alias`: the cooperative's, or its default name, for garage 0.
inline QString PaymentPayerNameColumn(const QString &alias)
{
    return QStringLiteral("  CASE\n"
                          "    WHEN (jp.garage_id=0) THEN IFNULL(cgsk.name, 'ГСК')\n"
                          "    ELSE cg.name\n"
                          "  END AS %1,\n")
        .arg(alias);
}

inline QString PaymentsFrom()
{
    return QStringLiteral("FROM\n"
                          "  tbl_journal_payments jp\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_gsk cgsk ON (cgsk.id=1)\n"
                          "INNER JOIN\n"
                          "  tbl_catalog_garages cg ON (jp.garage_id=cg.id)OR(jp.garage_id=0)\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_orders co ON (jp.order_id=co.id)OR(jp.order_id=0)");
}
