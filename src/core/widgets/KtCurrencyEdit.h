#pragma once
// An edit for an amount of money whose Value is null while the text is empty.
// A letter typed is dropped, and so is a typed blank, which is never part of
// a number. A digit, decimal mark or sign typed that makes the text no amount
// (a third decimal, "1,505"; a second mark, "1,500.00"; a minus where
// negatives are not allowed) is not undone, which would keep another amount
// than the one meant: the text stays as typed, Value is null, and the text is
// edited as in any edit until it reads as an amount again. When the entry
// ends (Tab, Enter, the focus leaving, a form's save: CheckEntry) such a text
// is refused with one warning that names it, and the focus stays: at every
// attempt to end it, once per attempt. The
// keystrokes taken can be undone (Ctrl+Z). "." and "," are both the decimal separator
// (typed, from the keypad or pasted) and are shown as the locale's; one
// before any digit means "0," (",5" is 0,50). Blanks that group the digits by
// three ("1 234,50", pasted) and blanks, tabs and line breaks around a pasted
// amount ("250.75\n" from a spreadsheet cell) are dropped from the text. A
// new amount beyond Money::maxEntered() is undone with a warning. A paste
// (Ctrl+V, Shift+Insert, the menu) goes where typing would, over the
// selection or at the cursor; when the text it would make is no amount, it is
// refused whole with one warning that names the pasted text and why, and the
// edit keeps its text. The text is shown in the display mask Format whenever
// the control gains or loses the focus.

#include "core/base/Money.h"

#include <QLineEdit>
#include <optional>

class TKtCurrencyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TKtCurrencyEdit(QWidget *parent = nullptr);

    // Null, or the amount.
    std::optional<Money> Value() const { return FValue; }
    bool IsNull() const { return !FValue; }
    // Null empties the edit. An amount is shown in the mask; one that does not
    // validate (negative where negatives are not allowed, or with more decimals
    // than the locale's currency has) leaves the edit empty and Value null.
    // Assigning the stored value again changes nothing.
    void SetValue(std::optional<Money> value);

    // The float-format mask of the amount: "0.00", "#,##0.00", ",0.00".
    QString Format() const { return FFormat; }
    void SetFormat(const QString &format);
    bool AllowNegativeValues() const { return FAllowNegativeValues; }
    void SetAllowNegativeValues(bool allow);

    // Whether the edit may hold `text` as it stands: empty, a lone "-" where
    // negatives are allowed, or an amount.
    bool IsAmount(const QString &text) const;
    // True while the edit holds a typed text that is no amount.
    bool HoldsRefusedText() const;
    // Ends the entry: true when the text is an amount or empty; else warns,
    // naming the text, keeps the focus here and gives false. A form asks
    // this before it saves.
    bool CheckEntry();

signals:
    // Every change that leaves the text valid or empty while the control is
    // enabled; a disabled edit never raises it.
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab leaves the control once its text is an amount.
    bool focusNextPrevChild(bool next) override;

private:
    void Change();
    void UpdateText();
    bool CheckText();
    bool CheckEmpty();
    static bool AboveEntryLimit(Money value);
    void PasteText(const QString &text);
    // Puts the last valid text back, the caret one place before `caret`.
    void Revert(int caret);
    // Shows a valid text as it is stored (PlainMoneyText); the caret stays
    // among the digits.
    void Normalize(int caret);

    std::optional<Money> FValue;
    bool FAllowNegativeValues = true;
    QString FFormat;
    QString m_lastValidText;
    bool m_assigning = false; // SetValue or UpdateText is setting the text
    bool m_reverting = false; // Change is putting the last valid text back
    bool m_regrouping = false; // Change is showing a valid text as it is stored
};
