#include "core/widgets/KtDateEdit.h"

#include "core/base/Clock.h"
#include "core/base/SqlFormat.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// While blank the picker stands on this date, below every allowed one, and
// shows a blank as its special-value text.
const QDate BlankMark(100, 1, 1);
// QDateEdit's own range when no limit is set.
const QDate NoMinDate(1752, 9, 14);
const QDate NoMaxDate(9999, 12, 31);
} // namespace

TKtDateEdit::TKtDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(locale().dateFormat(QLocale::ShortFormat));
    m_blankDate = Today();
    ShowBlank();
    lineEdit()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateChanged, this, &TKtDateEdit::Change);
}

QDate TKtDateEdit::lowestDate() const { return m_minDate.isValid() ? m_minDate : NoMinDate; }

QDate TKtDateEdit::highestDate() const { return m_maxDate.isValid() ? m_maxDate : NoMaxDate; }

QDate TKtDateEdit::Date() const { return m_blank ? m_blankDate : date(); }

void TKtDateEdit::ShowBlank()
{
    m_updating = true;
    setSpecialValueText(QStringLiteral(" "));
    setDateRange(BlankMark, highestDate());
    setDate(BlankMark);
    m_updating = false;
}

void TKtDateEdit::ShowDate(const QDate &d)
{
    m_updating = true;
    setSpecialValueText(QString());
    setDateRange(lowestDate(), highestDate());
    setDate(d);
    m_updating = false;
}

void TKtDateEdit::SetNull()
{
    if (!m_blank)
        m_blankDate = date();
    m_blank = true;
    FValue = QVariant();
    ShowBlank();
}

void TKtDateEdit::SetValue(const QVariant &value)
{
    const bool newNull = !value.isValid() || value.isNull();
    QDate d;
    switch (value.typeId()) {
    case QMetaType::QDate: d = value.toDate(); break;
    case QMetaType::QDateTime: d = value.toDateTime().date(); break;
    case QMetaType::QString: d = ParseShortDate(value.toString(), Today()); break;
    default: break;
    }
    if (newNull ? FValue.isNull() : (!FValue.isNull() && d.isValid() && d == FValue.toDate()))
        return;
    const bool withinLimits = (!m_minDate.isValid() || d >= m_minDate) && (!m_maxDate.isValid() || d <= m_maxDate);
    if (newNull || !d.isValid()) {
        SetNull();
    } else if (!withinLimits) {
        // Ignored: the control keeps its value and display.
    } else if (d <= BlankMark || d < lowestDate() || d > highestDate()) {
        SetNull(); // a date the picker cannot hold
    } else {
        m_blank = false;
        FValue = d;
        ShowDate(d);
    }
    emit changed();
}

void TKtDateEdit::SetMinDate(const QDate &d)
{
    m_minDate = d;
    if (!m_blank)
        setMinimumDate(lowestDate()); // the picker clamps its date; Value follows through Change
}

void TKtDateEdit::SetMaxDate(const QDate &d)
{
    m_maxDate = d;
    setMaximumDate(highestDate());
}

void TKtDateEdit::Change()
{
    if (m_updating)
        return;
    emit changed();
    SetValue(date());
}

void TKtDateEdit::RefreshDayField() { setSelectedSection(QDateTimeEdit::DaySection); }

void TKtDateEdit::TakeOverDate()
{
    if (!m_blank)
        return;
    SetValue(m_blankDate);
    RefreshDayField();
}

void TKtDateEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        SetValue(QVariant());
        event->accept();
        return;
    // Keys that belong to the dialog: default and cancel buttons.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break;
    default:
        TakeOverDate();
    }
    QDateEdit::keyPressEvent(event);
}

void TKtDateEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        TakeOverDate();
    QDateEdit::mousePressEvent(event);
}

void TKtDateEdit::wheelEvent(QWheelEvent *event)
{
    TakeOverDate();
    QDateEdit::wheelEvent(event);
}

bool TKtDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The text part of the control is its line edit: a click there is a click on the control.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        TakeOverDate();
    return QDateEdit::eventFilter(watched, event);
}

void TKtDateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    if (!m_blank)
        SetValue(date());
}

bool TKtDateEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }
