#include "core/widgets/KtDateEdit.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/SqlFormat.h"
#include "core/widgets/TextLimit.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <utility>

namespace {
// While blank the picker stands on this date, below every allowed one, and
// shows a blank as its special-value text.
const QDate BlankMark(100, 1, 1);
// QDateEdit's own range when no limit is set.
const QDate NoMinDate(1752, 9, 14);
const QDate NoMaxDate(9999, 12, 31);

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Characters that end a field of a typed date.
bool IsSeparator(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('/') || c == QLatin1Char('-'); }

const char *const CancelButtonProperty = "closesWithoutChecks";

// Keys that move the cursor, select or edit in a text: those of a date
// being corrected go to its text, as in any other edit.
bool IsTextEditingKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return !(event->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier));
    default:
        return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
               || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
    }
}

// Keys that only modify others: pressing one is no key of its own.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta
           || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// The text after each field of a date format ("dd.MM.yyyy": ".", ".", "").
QStringList FieldSeparators(const QString &format)
{
    QStringList separators;
    QChar field;
    for (QChar c : format) {
        if (c.isLetter()) {
            if (c != field)
                separators.append(QString());
            field = c;
        } else if (!separators.isEmpty() && c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            separators.last() += c;
            field = QChar();
        }
    }
    return separators;
}
} // namespace

void MarkCancelButton(QAbstractButton *button)
{
    button->setProperty(CancelButtonProperty, true);
    button->setFocusPolicy(Qt::TabFocus);
}

TKtDateEdit::TKtDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(locale().dateFormat(QLocale::ShortFormat));
    m_blankDate = Today();
    ShowBlank();
    lineEdit()->installEventFilter(this);
    connect(this, &QDateTimeEdit::dateChanged, this, &TKtDateEdit::Change);
    KeepMinimumWidth();
}

void TKtDateEdit::KeepMinimumWidth()
{
    // Every field full of the widest digit of the font, and the blank that
    // the spin box's size hint adds after the text, so that no date is
    // narrower than the hint.
    const QString format = displayFormat();
    int textWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        QString sample = format + QLatin1Char(' ');
        for (QChar &c : sample)
            if (c.isLetter())
                c = QLatin1Char(digit);
        textWidth = qMax(textWidth, fontMetrics().horizontalAdvance(sample));
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(textWidth + 2, lineEdit()->sizeHint().height()); // 2: the caret
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this).width());
}

void TKtDateEdit::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        KeepMinimumWidth();
}

QDate TKtDateEdit::LowestDate() const { return m_minDate.isValid() ? m_minDate : NoMinDate; }

QDate TKtDateEdit::HighestDate() const { return m_maxDate.isValid() ? m_maxDate : NoMaxDate; }

QDate TKtDateEdit::LatestDate() const
{
    return m_futureDates == FutureDates::Never ? qMin(HighestDate(), Today()) : HighestDate();
}

QDate TKtDateEdit::Date() const { return m_blank ? m_blankDate : date(); }

void TKtDateEdit::ShowBlank()
{
    m_updating = true;
    setSpecialValueText(QStringLiteral(" "));
    setDateRange(BlankMark, HighestDate());
    setDate(BlankMark);
    m_updating = false;
}

void TKtDateEdit::ShowDate(const QDate &d)
{
    m_updating = true;
    setSpecialValueText(QString());
    // The picker's keys and calendar go no later than the latest date one
    // may enter; a stored date past it still shows as it is.
    setDateRange(LowestDate(), qMax(LatestDate(), d));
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
    EndEntry();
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
    } else if (d <= BlankMark || d < LowestDate() || d > HighestDate()) {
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
        setMinimumDate(LowestDate()); // the picker clamps its date; Value follows through Change
}

void TKtDateEdit::SetMaxDate(const QDate &d)
{
    m_maxDate = d;
    setMaximumDate(HighestDate());
}

void TKtDateEdit::SelectWholeDate()
{
    setFocus();
    lineEdit()->selectAll();
    // Given back with its window (after a message box), the focus would
    // select a field of its own choosing: the whole date is selected then.
    m_selectWhole = !hasFocus();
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
    if (!m_blank || m_typing)
        return; // a date being typed is what the control takes, not the picker's
    SetValue(m_blankDate);
    RefreshDayField();
}

void TKtDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (m_correcting && (IsTextEditingKey(event) || (plain && text.size() == 1 && (IsDigit(text.at(0)) || IsSeparator(text.at(0)))))) {
        SendToText(event); // the date is read from the text when the entry ends
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        SetValue(QVariant());
        event->accept();
        return;
    // Keys that belong to the dialog: default and cancel buttons.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!CommitEntry()) {
            event->accept(); // the dialog's default button waits for a date that is taken
            return;
        }
        break;
    case Qt::Key_Escape:
        break;
    default:
        if (event->matches(QKeySequence::Paste)) {
            PasteText(QGuiApplication::clipboard()->text());
            event->accept();
            return;
        }
        if (plain && text.size() == 1 && (IsDigit(text.at(0)) || IsSeparator(text.at(0)))) {
            // On a blank control too: the typed date, not the picker's, is what it takes.
            TypeChar(text.at(0));
            event->accept();
            return;
        }
        if (m_typing && plain && text.size() == 1 && text.at(0).isPrint()) {
            event->accept(); // no letter is part of a date
            return;
        }
        // A modifier alone changes nothing: a blank date stays blank under
        // the Shift of Shift+Tab, as under Tab, and under the Ctrl of a paste
        // it refuses; the key pressed with it decides.
        if (IsModifierKey(event->key()))
            break;
        // Alt keys were dealt with as shortcuts (see event()).
        if (!(event->modifiers() & Qt::AltModifier) && !CommitEntry()) {
            event->accept();
            return;
        }
        TakeOverDate();
    }
    QDateEdit::keyPressEvent(event);
}

bool TKtDateEdit::event(QEvent *event)
{
    // A dialog's Alt shortcut (its save button's) takes the typed date first,
    // and none runs while the date is refused; the cancel button's runs as it
    // is, and Alt alone is no shortcut.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & Qt::AltModifier) && !IsModifierKey(key->key()) && !IsCancelKey(key) && !CommitEntry()) {
            event->accept();
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool TKtDateEdit::IsCancelKey(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    const QList<QAbstractButton *> buttons = window()->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons)
        if (button->property(CancelButtonProperty).toBool() && button->isVisible() && button->isEnabled()
            && button->shortcut() == pressed)
            return true;
    return false;
}

void TKtDateEdit::SendToText(QEvent *event)
{
    const QSignalBlocker block(lineEdit());
    static_cast<QObject *>(lineEdit())->event(event);
}

void TKtDateEdit::mousePressEvent(QMouseEvent *event)
{
    if (!TakeEntry())
        return; // a click warns of nothing: the date waits, as typed, for its correction
    if (event->button() == Qt::LeftButton)
        TakeOverDate();
    QDateEdit::mousePressEvent(event);
}

void TKtDateEdit::wheelEvent(QWheelEvent *event)
{
    if (!TakeEntry())
        return;
    TakeOverDate();
    QDateEdit::wheelEvent(event);
}

bool TKtDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The text part of the control is its line edit: a click there is a click on the control.
    if (watched != lineEdit())
        return QDateEdit::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                       || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    // A click into a typed date that is none (refused, or not yet ended) puts
    // the cursor there: the text is corrected as text, and read as a date
    // when the entry ends.
    if (type == QEvent::MouseButtonPress && !m_correcting && !TakeEntry())
        m_correcting = true;
    if (mouse && m_correcting) {
        SendToText(event);
        return true;
    }
    if (type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_blank) {
            // A click on a blank date shows today's, wholly selected: what is
            // typed next is a date from its day on, wherever the click fell.
            TakeOverDate();
            setFocus(Qt::MouseFocusReason);
            lineEdit()->selectAll();
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void TKtDateEdit::focusInEvent(QFocusEvent *event)
{
    // A text being corrected comes back as it was, with its cursor and selection.
    const TextState corrected = SavedText();
    QDateEdit::focusInEvent(event); // shows the value's text again
    if (std::exchange(m_selectWhole, false) && !m_typing) {
        lineEdit()->selectAll();
    } else if (m_correcting) {
        RestoreText(corrected);
    } else if (m_typing) {
        ShowEntry();
        lineEdit()->selectAll();
    }
}

void TKtDateEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_typing) {
        if (!IsRealFocusMove(event)) {
            // The typed date waits for the focus to come back (from the warning,
            // for one); the spin box's own step would put the old date's text back.
            QCoreApplication::sendEvent(lineEdit(), event);
            QWidget::focusOutEvent(event);
            return;
        }
        if (!CommitEntry()) {
            setFocus();
            DropClickThatTookFocus(event); // a save button clicked does not save the date held before
            return;
        }
    }
    QDateEdit::focusOutEvent(event);
    if (!m_blank)
        SetValue(date());
}

void TKtDateEdit::hideEvent(QHideEvent *event)
{
    // Hidden by the program, not minimized: the form or view is going, and
    // the focus it had leaves with it, so nothing is left to correct.
    if (!event->spontaneous())
        EndEntry();
    QDateEdit::hideEvent(event);
}

bool TKtDateEdit::focusNextPrevChild(bool next)
{
    if (!CommitEntry())
        return true; // handled: the focus stays
    return QWidget::focusNextPrevChild(next);
}

QValidator::State TKtDateEdit::validate(QString &input, int &pos) const
{
    return m_typing ? QValidator::Intermediate : QDateEdit::validate(input, pos);
}

void TKtDateEdit::fixup(QString &input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void TKtDateEdit::StartEntry()
{
    const int fields = sectionCount();
    const bool whole = m_blank || lineEdit()->selectedText() == lineEdit()->text();
    const int first = whole ? 0 : qBound(0, currentSectionIndex(), fields - 1);
    m_parts = QStringList();
    for (int i = 0; i < fields; ++i)
        m_parts.append(i < first ? sectionText(sectionAt(i)) : QString());
    m_part = first;
    m_first = first;
    m_keys.clear();
    m_typing = true;
    m_correcting = false;
}

bool TKtDateEdit::TypeChar(QChar c)
{
    // A new date when none is being typed, or when the whole text is selected
    // (Ctrl+A, or the refused date); a separator alone starts none.
    const bool newDate = !m_typing || lineEdit()->selectedText() == lineEdit()->text();
    if (newDate && IsSeparator(c))
        return false;
    if (newDate)
        StartEntry();
    m_keys += c;
    const int last = int(m_parts.size()) - 1;
    const auto maxDigits = [this](int i) { return sectionAt(i) == QDateTimeEdit::YearSection ? 4 : 2; };
    if (IsSeparator(c)) {
        if (m_part == last && !m_parts.at(m_part).isEmpty() && m_first > 0) {
            // More fields than were left after the one the typing began in:
            // it is a whole date, typed from its first field.
            const QString keys = m_keys;
            lineEdit()->selectAll();
            m_typing = false;
            bool taken = true;
            for (QChar k : keys)
                taken = TypeChar(k) && taken;
            return taken;
        }
        // A separator ends the field it follows; right after a field filled
        // up it is the one typed with it. Any other (a second one, one after
        // the year) ends no field.
        const bool endsField = !m_parts.at(m_part).isEmpty() && m_part < last;
        const bool afterFilledField = m_parts.at(m_part).isEmpty() && m_part > 0 && m_keys.size() >= 2
                                      && IsDigit(m_keys.at(m_keys.size() - 2)) && m_parts.at(m_part - 1).size() == maxDigits(m_part - 1);
        if (endsField)
            ++m_part;
        ShowEntry();
        return endsField || afterFilledField;
    }
    if (m_parts.at(m_part).size() >= maxDigits(m_part))
        return false; // only the year's own four digits
    m_parts[m_part] += c;
    if (m_parts.at(m_part).size() == maxDigits(m_part)) {
        if (m_part < last) {
            ++m_part;
        } else {
            ShowEntry();
            if (!m_replaying && TakeEntry())
                setSelectedSection(sectionAt(last));
            return true;
        }
    }
    ShowEntry();
    return true;
}

QString TKtDateEdit::EntryText() const
{
    const QStringList separators = FieldSeparators(displayFormat());
    QString text;
    for (int i = 0; i <= m_part && i < m_parts.size(); ++i) {
        text += m_parts.at(i);
        if (i < m_part && i < separators.size())
            text += separators.at(i);
    }
    return text;
}

void TKtDateEdit::ShowEntry()
{
    lineEdit()->setText(EntryText());
    lineEdit()->setCursorPosition(int(lineEdit()->text().size()));
}

QDate TKtDateEdit::TypedDate() const
{
    const QDate shown = Date();
    int day = shown.day(), month = shown.month(), year = shown.year();
    QString yearDigits;
    for (int i = 0; i < m_parts.size(); ++i) {
        const QString &digits = m_parts.at(i);
        if (digits.isEmpty())
            continue; // a field not reached keeps its value
        switch (sectionAt(i)) {
        case QDateTimeEdit::DaySection: day = digits.toInt(); break;
        case QDateTimeEdit::MonthSection: month = digits.toInt(); break;
        case QDateTimeEdit::YearSection: yearDigits = digits; break;
        default: break;
        }
    }
    if (yearDigits.size() > 2)
        year = yearDigits.toInt();
    else if (!yearDigits.isEmpty())
        year = m_futureDates == FutureDates::Never ? PastFullYear(yearDigits.toInt(), month, day, Today())
                                                   : FullYear(yearDigits.toInt(), Today());
    return QDate(year, month, day);
}

bool TKtDateEdit::TakeEntry()
{
    if (!m_typing)
        return true;
    const QDate typed = TypedDate();
    if (m_correcting || !typed.isValid() || typed < LowestDate() || typed > LatestDate())
        return false;
    m_typing = false;
    SetValue(typed);
    // The same date as before leaves the picker as it was: show it as the format has it.
    const QString text = textFromDateTime(dateTime());
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    return true;
}

bool TKtDateEdit::CommitEntry()
{
    if (!m_typing)
        return true;
    const QString typed = lineEdit()->text();
    bool whole = true; // every character of the text is part of the date
    if (m_correcting) {
        if (typed.isEmpty()) {
            SetValue(QVariant()); // corrected down to nothing: no date
            return true;
        }
        whole = TypeWhole(typed);
    }
    const QDate read = TypedDate();
    if (whole && TakeEntry())
        return true;
    if (lineEdit()->text() != typed) {
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed); // the text refused is the one the user typed
    }
    // From now on the refused text is edited as text, with every key of an
    // edit, until the entry ends again; selected, so that a date typed at
    // once replaces it.
    m_correcting = true;
    lineEdit()->selectAll();
    WarnInvalid(typed, whole ? read : QDate());
    return false;
}

bool TKtDateEdit::TypeWhole(const QString &text)
{
    m_correcting = false;
    m_replaying = true;
    lineEdit()->selectAll(); // a new date from its first field
    bool taken = true;
    for (QChar c : text)
        taken = TypeChar(c) && taken;
    m_replaying = false;
    return taken;
}

void TKtDateEdit::WarnInvalid(const QString &text, const QDate &typed)
{
    const QString range = QStringLiteral("Введите дату с %1 по %2.")
                              .arg(locale().toString(LowestDate(), QLocale::ShortFormat),
                                   locale().toString(LatestDate(), QLocale::ShortFormat));
    const bool future = typed.isValid() && typed > LatestDate() && typed <= HighestDate();
    ShowMessageDialog(this, MessageKind::Warning,
                      (future ? QStringLiteral("Дата %1 позже сегодняшней! ") : QStringLiteral("Неверная дата %1! ")).arg(Quoted(text)) + range);
}

void TKtDateEdit::PasteText(const QString &pasted)
{
    const QString text = pasted.trimmed();
    if (text.isEmpty())
        return;
    const bool dateCharsOnly = std::all_of(text.begin(), text.end(), [](QChar c) { return IsDigit(c) || IsSeparator(c); });
    QDate typed;
    if (dateCharsOnly) {
        const Entry before = SavedEntry();
        bool whole;
        {
            // Tried out of the spin box's sight: it reads no text of it.
            const QSignalBlocker block(lineEdit());
            whole = TypeWhole(text);
        }
        // Only a text that is one date is taken: of "01.01.2026.01.01.2026"
        // the first date is not what was pasted.
        if (whole && TakeEntry())
            return;
        if (whole)
            typed = TypedDate();
        RestoreEntry(before);
    }
    // Refused whole at once: the control keeps what it held, the date being
    // typed or corrected included.
    WarnInvalid(text, typed);
}

TKtDateEdit::TextState TKtDateEdit::SavedText() const
{
    const QLineEdit *edit = lineEdit();
    return {edit->text(), edit->cursorPosition(), edit->selectionStart(), edit->selectionLength()};
}

void TKtDateEdit::RestoreText(const TextState &state)
{
    QLineEdit *edit = lineEdit();
    const QSignalBlocker block(edit);
    edit->setText(state.text);
    if (state.selectionStart < 0)
        edit->setCursorPosition(state.cursor);
    else if (state.cursor == state.selectionStart) // selected leftwards
        edit->setSelection(state.selectionStart + state.selectionLength, -state.selectionLength);
    else
        edit->setSelection(state.selectionStart, state.selectionLength);
}

TKtDateEdit::Entry TKtDateEdit::SavedEntry() const
{
    return {m_typing, m_correcting, m_parts, m_part, m_first, m_keys, SavedText()};
}

void TKtDateEdit::RestoreEntry(const Entry &entry)
{
    m_typing = entry.typing;
    m_correcting = entry.correcting;
    m_parts = entry.parts;
    m_part = entry.part;
    m_first = entry.first;
    m_keys = entry.keys;
    RestoreText(entry.text);
}

void TKtDateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    ExecEditMenu(lineEdit(), event->globalPos(), [this](const QString &text) { PasteText(text); });
}

void TKtDateEdit::EndEntry()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_correcting = false;
    lineEdit()->setText(m_blank ? specialValueText() : textFromDateTime(dateTime()));
}
