#include "core/widgets/KtCurrencyEdit.h"

#include "core/base/Dialogs.h"
#include "core/base/MoneyFormat.h"
#include "core/widgets/TextLimit.h"

#include <QFocusEvent>
#include <algorithm>

TKtCurrencyEdit::TKtCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    const int decimals = CurrencyDecimals(locale());
    FFormat = decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &TKtCurrencyEdit::Change);
}

bool TKtCurrencyEdit::CheckText()
{
    Money v;
    if (!CheckMoneyText(text(), FAllowNegativeValues, &v, locale()))
        return false;
    FValue = v;
    return true;
}

bool TKtCurrencyEdit::CheckEmpty()
{
    const QString t = text();
    if (!t.isEmpty() && !(FAllowNegativeValues && t == QLatin1String("-")))
        return false;
    FValue.reset();
    return true;
}

void TKtCurrencyEdit::Change()
{
    if (!isEnabled() || m_regrouping)
        return;
    const int caret = cursorPosition();
    const std::optional<Money> before = FValue;
    if (CheckText()) {
        // Only a new amount is held against the limit: one assigned or already
        // accepted is merely shown again.
        if (!m_assigning && !m_reverting && FValue != before && AboveEntryLimit(*FValue)) {
            Revert(caret);
            ShowMessageDialog(this, mkWarning,
                              QStringLiteral("Сумма не может превышать %1!").arg(FormatFloat(QStringLiteral(",0.00"), Money::maxEntered(), locale())));
            return;
        }
        Normalize(caret);
        m_lastValidText = text();
        emit changed();
        return;
    }
    if (CheckEmpty()) {
        m_lastValidText = text();
        emit changed();
        return;
    }
    // An assigned text that does not validate is emptied by SetValue itself.
    if (m_assigning)
        return;
    if (m_reverting) {
        // The last valid text no longer validates (the negatives setting
        // changed since): fall back to an empty edit.
        m_lastValidText.clear();
        setText(QString());
        return;
    }
    Revert(caret);
}

bool TKtCurrencyEdit::AboveEntryLimit(Money value)
{
    return value > Money::maxEntered() || value < -Money::maxEntered();
}

void TKtCurrencyEdit::Revert(int caret)
{
    m_reverting = true;
    setText(m_lastValidText);
    m_reverting = false;
    setCursorPosition(qMax(0, caret - 1));
}

void TKtCurrencyEdit::Normalize(int caret)
{
    const QString typed = text();
    const QString marked = UnifyDecimalMarks(typed, locale());
    const QString plain = DropDigitGroups(marked, locale());
    if (plain == typed)
        return;
    // The caret keeps its place among the digits; every blank of a grouped text is a group's.
    const QStringView beforeCaret = QStringView(marked).left(caret);
    const int dropped = int(std::count_if(beforeCaret.begin(), beforeCaret.end(), [](QChar c) { return c.category() == QChar::Separator_Space; }));
    m_regrouping = true;
    setText(plain);
    m_regrouping = false;
    setCursorPosition(caret - dropped);
}

void TKtCurrencyEdit::UpdateText()
{
    if (CheckText())
        setText(FormatFloat(FFormat, *FValue, locale()));
    else
        SetValue(std::nullopt);
}

void TKtCurrencyEdit::SetValue(std::optional<Money> value)
{
    if (value == FValue)
        return;
    if (!value) {
        FValue.reset();
        setText(QString());
        return;
    }
    m_assigning = true;
    setText(MoneyToText(*value, locale()));
    if (CheckText()) {
        setText(FormatFloat(FFormat, *FValue, locale()));
    } else {
        FValue.reset();
        setText(QString());
    }
    m_assigning = false;
}

void TKtCurrencyEdit::SetFormat(const QString &format)
{
    if (format == FFormat)
        return;
    FFormat = format;
    UpdateText();
}

void TKtCurrencyEdit::SetAllowNegativeValues(bool allow)
{
    if (allow == FAllowNegativeValues)
        return;
    FAllowNegativeValues = allow;
    UpdateText();
}

void TKtCurrencyEdit::focusInEvent(QFocusEvent *event)
{
    if (IsRealFocusMove(event))
        UpdateText();
    QLineEdit::focusInEvent(event); // selects all when entered by keyboard
}

void TKtCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    if (IsRealFocusMove(event))
        UpdateText();
    QLineEdit::focusOutEvent(event);
}
