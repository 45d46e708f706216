#include "core/widgets/KtCurrencyEdit.h"

#include "core/base/Dialogs.h"
#include "core/base/MoneyFormat.h"
#include "core/widgets/TextLimit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

namespace {
// Characters that can make a text some other amount than the one meant: a
// digit beyond the decimals, a second decimal mark, a sign. Any other
// character (a letter) is no part of an amount and is dropped as it is typed.
bool IsAmountChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
           || c == QChar(0x2212);
}

// A text of amount characters and blanks only: one the edit keeps as typed
// while it is no amount, to be refused by name when the entry ends.
bool IsAmountText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return IsAmountChar(c) || c.category() == QChar::Separator_Space; });
}

// Lets the line edit itself refuse an edit that leaves no amount: it puts the
// text back by its own undo, so the undo history of the accepted keystrokes
// stays (setting the text back would wipe it).
class AmountValidator : public QValidator
{
public:
    explicit AmountValidator(TKtCurrencyEdit *edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString &input, int &) const override
    {
        return m_edit->IsAmount(input) || IsAmountText(input) ? Acceptable : Invalid;
    }

private:
    TKtCurrencyEdit *m_edit;
};

// "двух знаков" for 2: how many places an amount has after its decimal mark.
QString DecimalPlaces(int decimals)
{
    switch (decimals) {
    case 1: return QStringLiteral("одного знака");
    case 2: return QStringLiteral("двух знаков");
    default: return QStringLiteral("%1 знаков").arg(decimals);
    }
}

// The warning for a paste that would make `result` of the edit's text: the
// pasted text alone when it is all the edit would hold, else what it would
// make there. A typed text refused is named alone, as a whole paste is.
QString PasteRefusalText(const QString &pasted, const QString &result, MoneyTextFault fault, const QLocale &locale)
{
    const bool whole = pasted == result;
    const QString subject = whole ? Quoted(result) : QStringLiteral("Вставка %1 даёт %2").arg(Quoted(pasted), Quoted(result));
    switch (fault) {
    case MoneyTextFault::TooManyDecimals:
        return subject + QStringLiteral(" — больше %1 после запятой!").arg(DecimalPlaces(CurrencyDecimals(locale)));
    case MoneyTextFault::Negative:
        return subject + QStringLiteral(" — сумма не может быть отрицательной!");
    default:
        return subject + (whole ? QStringLiteral(" не является суммой!") : QStringLiteral(", что не является суммой!"));
    }
}
} // namespace

TKtCurrencyEdit::TKtCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    const int decimals = CurrencyDecimals(locale());
    FFormat = decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(this));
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
    if (!m_assigning && HoldsRefusedText()) {
        // Typed as no amount, or being corrected: no amount until it reads as one.
        FValue.reset();
        emit changed();
        return;
    }
    if (CheckText()) {
        // Only a new amount is held against the limit: one assigned or already
        // accepted is merely shown again.
        if (!m_assigning && !m_reverting && FValue != before && AboveEntryLimit(*FValue)) {
            Revert(caret);
            ShowMessageDialog(this, MessageKind::Warning,
                              QStringLiteral("Сумма не может превышать %1!").arg(FormatFloat(QStringLiteral(",0.00"), Money::maxEntered(), locale())));
            return;
        }
        // The program's own text stays as its mask shows it, groups included.
        if (!m_assigning)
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
    const QString plain = PlainMoneyText(typed, locale());
    if (plain == typed)
        return;
    // The caret keeps its place among the characters kept: of a valid text
    // only its blanks go (those around it and those between the groups), and
    // a "0" may come in after the sign, before the separator.
    const auto kept = [](QStringView t) { return int(std::count_if(t.begin(), t.end(), [](QChar c) { return !c.isSpace(); })); };
    int place = kept(QStringView(typed).left(caret));
    const bool zeroAdded = plain.size() > kept(typed);
    const int zeroAt = int(plain.indexOf(locale().decimalPoint())) - 1;
    if (zeroAdded && place > zeroAt)
        ++place;
    m_regrouping = true;
    setText(plain);
    m_regrouping = false;
    setCursorPosition(place);
}

void TKtCurrencyEdit::UpdateText()
{
    if (CheckText()) {
        m_assigning = true;
        setText(FormatFloat(FFormat, *FValue, locale()));
        m_assigning = false;
    } else
        SetValue(std::nullopt);
}

void TKtCurrencyEdit::SetValue(std::optional<Money> value)
{
    if (value == FValue && !HoldsRefusedText())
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

void TKtCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        PasteText(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !CheckEntry()) {
        event->accept(); // the dialog's default button waits for an amount
        return;
    }
    const QString typed = event->text();
    const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isReadOnly() || !plainKey || typed.size() != 1 || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    if (HoldsRefusedText()) {
        // A refused text is corrected as in any edit; only letters stay out.
        if (IsAmountChar(c) || c.category() == QChar::Separator_Space)
            insert(c);
        event->accept();
        return;
    }
    if (c.category() == QChar::Separator_Space) {
        event->accept(); // a blank is never part of a typed number
        return;
    }
    if (IsAmountChar(c) && !IsAmount(TextAfterInsert(this, c))) {
        // A digit, mark or sign that makes the text no amount is not undone
        // without a word: the amount meant would become another ("1,505"
        // kept as 1,50, "1,500.00" as 1,50). The text stays as typed, holds
        // no amount, and is refused by name when the entry ends.
        insert(c);
        event->accept();
        return;
    }
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
        // Either mark types the locale's separator, and before any digit it
        // means "0,": ".75" is 0,75 as it is when pasted. Inserted as one
        // edit the line edit can undo, and refused by it when a separator
        // is there already.
        QString rest = text();
        int at = cursorPosition();
        if (hasSelectedText()) {
            at = selectionStart();
            rest.remove(at, selectionLength());
        }
        const QStringView before = QStringView(rest).left(at);
        const bool digitBefore = std::any_of(before.begin(), before.end(), [](QChar d) { return d.isDigit(); });
        insert((digitBefore ? QString() : QStringLiteral("0")) + locale().decimalPoint());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKtCurrencyEdit::contextMenuEvent(QContextMenuEvent *event)
{
    ExecEditMenu(this, event->globalPos(), [this](const QString &text) { PasteText(text); });
}

void TKtCurrencyEdit::PasteText(const QString &text)
{
    // Blanks, tabs and line breaks around a copied amount are no part of it.
    const QString pasted = text.trimmed();
    if (pasted.isEmpty())
        return;
    const QString result = TextAfterInsert(this, pasted);
    const MoneyTextFault fault = MoneyTextFaultOf(result, FAllowNegativeValues, locale());
    if (fault == MoneyTextFault::None || (FAllowNegativeValues && result == QLatin1String("-"))) {
        insert(pasted); // one edit the line edit can undo; an amount beyond the limit is still undone by Change
        return;
    }
    ShowMessageDialog(this, MessageKind::Warning, PasteRefusalText(pasted, result, fault, locale()));
}

bool TKtCurrencyEdit::HoldsRefusedText() const
{
    const QString t = text();
    return !IsAmount(t) && IsAmountText(t);
}

bool TKtCurrencyEdit::IsAmount(const QString &text) const
{
    Money v;
    return text.isEmpty() || (FAllowNegativeValues && text == QLatin1String("-")) || CheckMoneyText(text, FAllowNegativeValues, &v, locale());
}

bool TKtCurrencyEdit::CheckEntry()
{
    if (!HoldsRefusedText())
        return true;
    const QString typed = text();
    setFocus();
    ShowMessageDialog(this, MessageKind::Warning,
                      PasteRefusalText(typed, typed, MoneyTextFaultOf(typed, FAllowNegativeValues, locale()), locale()));
    return false;
}

bool TKtCurrencyEdit::focusNextPrevChild(bool next)
{
    if (!CheckEntry())
        return true; // handled: the focus stays
    return QLineEdit::focusNextPrevChild(next);
}

void TKtCurrencyEdit::focusInEvent(QFocusEvent *event)
{
    if (IsRealFocusMove(event) && !HoldsRefusedText())
        UpdateText();
    QLineEdit::focusInEvent(event); // selects all when entered by keyboard
}

void TKtCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    if (IsRealFocusMove(event)) {
        if (!CheckEntry()) {
            DropClickThatTookFocus(event); // a save button clicked neither saves nor asks again
            return; // the focus is back here, the text as typed
        }
        UpdateText();
    }
    QLineEdit::focusOutEvent(event);
}
