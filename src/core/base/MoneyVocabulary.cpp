/*
 * Holds the display names of charge types, frequencies and balance operations. The tables are
 * function-local statics built on first use and returned by reference, and a single frequency's
 * name is found by scanning its table.
 */
#include "core/base/MoneyVocabulary.h"

const QVector<NamedCode<ChargeType>> &ChargeTypeNames()
{
    static const QVector<NamedCode<ChargeType>> names{{ChargeType::Income, QStringLiteral("Приход")},
                                                      {ChargeType::Expense, QStringLiteral("Расход")}};
    return names;
}

const QVector<NamedCode<ChargeFrequency>> &ChargeFrequencyNames()
{
    static const QVector<NamedCode<ChargeFrequency>> names{
        {ChargeFrequency::OneTime, QStringLiteral("Разовый")},          {ChargeFrequency::Daily, QStringLiteral("Ежедневный")},
        {ChargeFrequency::Weekly, QStringLiteral("Еженедельный")},      {ChargeFrequency::Monthly, QStringLiteral("Ежемесячный")},
        {ChargeFrequency::Quarterly, QStringLiteral("Ежеквартальный")}, {ChargeFrequency::HalfYearly, QStringLiteral("Полугодовой")},
        {ChargeFrequency::Yearly, QStringLiteral("Ежегодный")}};
    return names;
}

QString ChargeFrequencyName(ChargeFrequency frequency)
{
    for (const NamedCode<ChargeFrequency> &named : ChargeFrequencyNames())
        if (named.code == frequency)
            return named.name;
    // An empty name for a value with no entry, such as one cast from an unknown code.
    return {};
}

QString BalanceTypeName() { return QStringLiteral("Баланс"); }

QString BalanceOperationName(BalanceOperation operation)
{
    // Any operation other than WriteOff gets the top-up name.
    return operation == BalanceOperation::WriteOff ? QStringLiteral("Списание с баланса") : QStringLiteral("Пополнение баланса");
}
