#pragma once
// A drop-down date picker whose Value may be null. A blank control shows
// nothing; Backspace or Delete blanks it; the first key (other than those
// that move the focus or answer the dialog) or click on a blank control
// takes over the picker's own date, normally today, as the value. Dates are
// shown in the locale's short date format.

#include <QDateEdit>
#include <QVariant>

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

signals:
    // After every assignment that is not a no-op; twice when the user changes
    // the picker's date (once before Value follows it, once after).
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab leaves the control, as in any other edit of a form.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Change();
    void SetNull();
    void RefreshDayField();
    void TakeOverDate();
    void ShowBlank();
    void ShowDate(const QDate &date);
    QDate lowestDate() const;
    QDate highestDate() const;

    QVariant FValue;
    bool m_blank = true;
    QDate m_blankDate;  // the picker's date while blank
    QDate m_minDate, m_maxDate;
    bool m_updating = false; // the control itself is setting the picker
};
