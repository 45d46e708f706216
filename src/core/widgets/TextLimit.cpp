#include "core/widgets/TextLimit.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
bool IsControl(QChar c) { return c.unicode() < 0x20; }
bool IsBreak(QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Drops control characters from what goes into the edit and cuts it at the
// limit instead of refusing it, as maxLength does with a paste that is too long.
class PlainLineValidator : public QValidator
{
public:
    PlainLineValidator(int chars, QObject *parent) : QValidator(parent), m_chars(chars) {}

    State validate(QString &input, int &pos) const override
    {
        if (std::any_of(input.begin(), input.end(), IsControl))
            input = PlainLine(input, &pos);
        const QString kept = LeftChars(input, m_chars);
        if (kept.size() != input.size()) {
            input = kept;
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }

private:
    int m_chars;
};
} // namespace

QString PlainLine(const QString &text, int *caret)
{
    QString plain;
    plain.reserve(text.size());
    int dropped = 0; // characters dropped before the caret
    const auto drop = [&](qsizetype i) { dropped += caret && i < *caret ? 1 : 0; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsBreak(c)) {
            plain += QLatin1Char(' ');
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                drop(++i); // CR LF is one break
        } else if (IsControl(c)) {
            drop(i);
        } else {
            plain += c;
        }
    }
    if (caret)
        *caret -= dropped;
    return plain;
}

QString LeftChars(const QString &text, int chars)
{
    qsizetype end = 0;
    for (int n = 0; n < chars && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

QString Quoted(const QString &text)
{
    const QString line = PlainLine(text);
    QString shown = LeftChars(line, QuotedChars);
    if (shown.size() < line.size())
        shown = LeftChars(line, QuotedChars - 1) + QChar(0x2026);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

void SetMaxChars(QLineEdit *edit, int chars)
{
    // The edit's own maxLength stays at its default, far above any limit
    // here, so only the validator cuts.
    edit->setValidator(new PlainLineValidator(chars, edit));
}

void DropControlChars(QLineEdit *edit) { SetMaxChars(edit, std::numeric_limits<int>::max()); }

bool IsRealFocusMove(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

namespace {
// Keeps the mouse press being delivered now, the moves after it and its
// release from the widgets; a press after that is a new click, let through.
class ClickDropper : public QObject
{
public:
    ClickDropper() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's own handling of the mouse (which widget has it) is left whole.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!m_pressDropped) {
                m_pressDropped = true;
                return true;
            }
            Stop(); // the release was never delivered (it came while the warning was open)
            return false;
        case QEvent::MouseMove:
            return m_pressDropped;
        case QEvent::MouseButtonRelease:
            Stop();
            return true;
        default:
            return false;
        }
    }

private:
    void Stop()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    bool m_pressDropped = false;
};
} // namespace

void DropClickThatTookFocus(const QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        new ClickDropper;
}

QString TextAfterInsert(const QLineEdit *edit, const QString &inserted)
{
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectionLength());
    }
    return text.insert(at, inserted);
}

void ExecEditMenu(QLineEdit *edit, const QPoint &globalPos, const std::function<void(const QString &)> &paste)
{
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    // The paste item by its object name where Qt gives it one, else by the
    // text Qt gives it (before the shortcut), in whatever language it shows.
    const QList<QAction *> actions = menu->actions();
    const auto isPaste = [](const QAction *action) {
        return action->objectName() == QLatin1String("edit-paste")
               || action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
    };
    if (const auto it = std::find_if(actions.begin(), actions.end(), isPaste); it != actions.end()) {
        QObject::disconnect(*it, &QAction::triggered, edit, nullptr);
        QObject::connect(*it, &QAction::triggered, menu.get(), [paste] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(globalPos);
}
