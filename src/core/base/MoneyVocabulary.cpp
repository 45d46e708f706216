#include "core/base/MoneyVocabulary.h"

const QStringList &OrderTypeNames()
{
    static const QStringList names{QStringLiteral("Приход"), QStringLiteral("Расход")};
    return names;
}

const QStringList &OrderFreqNames()
{
    static const QStringList names{QStringLiteral("Разовый"),        QStringLiteral("Ежедневный"),  QStringLiteral("Еженедельный"),
                                   QStringLiteral("Ежемесячный"),    QStringLiteral("Ежеквартальный"), QStringLiteral("Полугодовой"),
                                   QStringLiteral("Ежегодный")};
    return names;
}

QString BalanceTypeName() { return QStringLiteral("Баланс"); }

QString BalanceOperationName(BalanceOperation operation)
{
    return operation == BalanceOperation::WriteOff ? QStringLiteral("Списание с баланса") : QStringLiteral("Пополнение баланса");
}
