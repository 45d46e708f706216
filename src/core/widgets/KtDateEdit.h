#pragma once
// A drop-down date picker whose Value may be null. A blank control shows
// nothing; Backspace or Delete blanks it; the first key (other than those
// that move the focus or answer the dialog) or click on a blank control
// takes over the picker's own date, normally today, as the value. Dates are
// shown in the locale's short date format.
//
// Typed digits are a date being entered: from the selected field on (from
// the first when the whole text is selected), each field takes its digits,
// with or without the separators ("01.10.2025", "1.10.25", "01102025"); a
// field not reached keeps its value, and a year of one or two digits is read
// by FullYear (within 80 years before and 19 after this year; in a field of
// FutureDates::Never, by PastFullYear). The entry
// becomes the value as soon as its year is full and it is a date within
// MinDate..MaxDate (in a field of FutureDates::Never, not after today); else
// when it ends: on Tab, Enter, any other key, or when
// the focus leaves. It is then refused, when it is no date or one outside the
// range, with one warning that names the range: the typed text stays,
// selected, the focus stays, and Value keeps what it held (null on a blank
// control: typing takes no date over). A refused text is then an ordinary
// edit's: digits, separators, the cursor and selection keys (arrows, Home,
// End, with Shift or Ctrl, Ctrl+A) and the editing keys (Backspace, Delete,
// copy, cut, undo) act on it without a word, and it is read as a whole date
// when the entry ends again (Enter, Tab, the focus leaving), with the warning
// again while it is still no date. A click takes an entry that is such a
// date; into one that is not (refused, or not yet ended) it warns of nothing
// and puts the cursor there, to be edited the same way. A pasted text is a
// whole date: taken when the whole text is one date, or refused at once with
// the warning while the control keeps what it held ("01.01.2026.01.01.2026"
// is refused, not taken as its first date).
//
// The form's cancel button (MarkCancelButton) ends the form without the
// entry being checked first. A control hidden with its form or view (closed,
// or left for another) drops the entry the same way, unchecked: Value keeps
// what it held.

#include <QDateEdit>
#include <QStringList>
#include <QVariant>

class QAbstractButton;

// Marks `button` as the one that closes its form without taking what is
// typed: a click on it leaves the focus where it is, so no field is checked
// on the way, and its Alt key is not taken as an end of a typed date.
void MarkCancelButton(QAbstractButton *button);

// Whether a field's date may lie after today. A birth date or a passport's
// issue date never does: a date after today typed, pasted or picked there is
// refused with a warning saying so, and a two-digit year typed there is the
// latest year ending in those digits that puts the date not after today
// ("15.06.40" is 1940), instead of one up to 19 years ahead. A date assigned
// (a stored one) is shown as it is.
enum class FutureDates { Possible, Never };

class TKtDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TKtDateEdit(QWidget *parent = nullptr);

    // Null while blank, otherwise the date (a QDate).
    QVariant Value() const { return FValue; }
    bool IsBlank() const { return m_blank; }
    // Null blanks the control. A QDate, QDateTime or a text in the short date
    // format is stored when it lies within MinDate..MaxDate; one outside is
    // ignored; one that is no date blanks the control. Raises changed()
    // unless the value is the one already stored.
    void SetValue(const QVariant &value);

    // The picker's own date; while blank it keeps the date the picker would
    // take over (today when the control was made).
    QDate Date() const;

    // Limits of SetValue and of the picker; an invalid date means no limit.
    QDate MinDate() const { return m_minDate; }
    void SetMinDate(const QDate &date);
    QDate MaxDate() const { return m_maxDate; }
    void SetMaxDate(const QDate &date);

    void SetFutureDates(FutureDates dates) { m_futureDates = dates; }

    // Focuses the control with the whole date selected, so that what is
    // typed next is a new date from its first field: after a form's warning
    // about the date.
    void SelectWholeDate();

signals:
    // After every assignment that is not a no-op; twice when the user changes
    // the picker's date (once before Value follows it, once after).
    void changed();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Tab leaves the control, as in any other edit of a form, once the typed
    // date is taken.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The menu of the text part, whose paste goes through PasteText.
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Any text while a date is being typed: the typed text is checked whole, when it is taken.
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    void Change();
    void SetNull();
    void RefreshDayField();
    void TakeOverDate();
    void ShowBlank();
    void ShowDate(const QDate &date);
    QDate LowestDate() const;
    QDate HighestDate() const;
    // The latest date the user may enter: HighestDate, or today when that is
    // earlier in a field of FutureDates::Never.
    QDate LatestDate() const;

    // The date being typed.
    // False when the character is no part of the date (a digit after the
    // year's, a separator that ends no field): it is dropped.
    bool TypeChar(QChar c);
    void StartEntry();
    void ShowEntry();
    QString EntryText() const;
    QDate TypedDate() const;
    // Takes the typed date as the value when it is one within the range;
    // false, silently, when it is not.
    bool TakeEntry();
    // Ends the entry: takes the typed date, or refuses it with one warning
    // and returns false.
    bool CommitEntry();
    // A text typed at once as a whole date from its first field; a full year
    // does not take it (the caller does). False when some character of it is
    // no part of the date.
    bool TypeWhole(const QString &text);
    // An event for the text part alone, past the spin box's own handling,
    // which would read the text as a date of its own.
    void SendToText(QEvent *event);
    // Alt and the key of a visible cancel button of this window.
    bool IsCancelKey(const QKeyEvent *event) const;
    // The warning naming `text`, refused, and the range of dates that may be
    // entered; `typed`, when valid, is the date the text reads as.
    void WarnInvalid(const QString &text, const QDate &typed = QDate());
    // A pasted text is a whole date typed at once: taken when it is a date
    // within the range, else refused whole at once with the warning, the
    // control keeping what it held.
    void PasteText(const QString &text);
    // The text part with its cursor and selection, and the date being typed,
    // as they stand, to be put back.
    struct TextState {
        QString text;
        int cursor;
        int selectionStart; // -1: nothing selected
        int selectionLength;
    };
    struct Entry {
        bool typing, correcting;
        QStringList parts;
        int part, first;
        QString keys;
        TextState text;
    };
    TextState SavedText() const;
    void RestoreText(const TextState &state);
    Entry SavedEntry() const;
    void RestoreEntry(const Entry &entry);
    // Drops the typed date without taking it.
    void EndEntry();
    // Wide enough for a whole date in the control's font, whatever width a form gives it.
    void KeepMinimumWidth();

    QVariant FValue;
    bool m_blank = true;
    QDate m_blankDate;  // the picker's date while blank
    QDate m_minDate, m_maxDate;
    FutureDates m_futureDates = FutureDates::Possible;
    bool m_selectWhole = false; // the next focus-in selects the whole date
    bool m_updating = false; // the control itself is setting the picker
    bool m_typing = false;   // a date is being typed
    QStringList m_parts;     // its digits, one item per field of the display format
    int m_part = 0;          // the field the next digit goes to
    int m_first = 0;         // the field the typing began in
    QString m_keys;          // the keys typed since
    bool m_correcting = false; // the typed text is being corrected as text, after a click into it
    bool m_replaying = false;  // TypeWhole is typing a text
};
