#pragma once
// One-line edits of stored texts: no control characters and a length limit
// in characters. QLineEdit's maxLength counts UTF-16 units, so a character
// outside the BMP (an emoji) at the limit would be cut in half and stored as
// "?".

#include <QString>

#include <functional>

class QFocusEvent;
class QLineEdit;
class QPoint;

// The text as one line: a tab, CR, LF or CR LF becomes one blank, other C0
// control characters are dropped. `caret`, when given, keeps its place.
QString PlainLine(const QString &text, int *caret = nullptr);
// The first `chars` characters of text; a surrogate pair counts as one.
QString LeftChars(const QString &text, int chars);
// A text a message names, as it names it: one line (PlainLine) between
// double quotes, cut to its first QuotedChars - 1 characters and "…" when it
// is longer, so that a long paste cannot make the box wider than the screen.
inline constexpr int QuotedChars = 40;
QString Quoted(const QString &text);
// Limits the edit to `chars` characters and makes what is typed, pasted or
// set one line (PlainLine): "Иванов⇥Иван" pasted is "Иванов Иван".
void SetMaxChars(QLineEdit *edit, int chars);
// Makes what is typed, pasted or set one line, with no length limit.
void DropControlChars(QLineEdit *edit);
// Whether focus really leaves the edit: focus that goes to a menu, a message
// box or another application comes back, and is no exit.
bool IsRealFocusMove(const QFocusEvent *event);
// For a field that has refused to let the focus go, after its warning: when
// a click took the focus (`event`'s reason), the rest of that click, its
// press and release, reaches no widget, so the one clicked does not act on
// it: a save button clicked neither saves nor checks the field again. The
// field warns once per attempt to leave it.
void DropClickThatTookFocus(const QFocusEvent *event);
// The edit's text as inserting `inserted` would leave it: over the
// selection, else at the cursor.
QString TextAfterInsert(const QLineEdit *edit, const QString &inserted);
// Runs the edit's own context menu at globalPos with its paste handed to
// `paste`, given the clipboard's text: a field that checks what is pasted
// checks it from the menu as from the keyboard.
void ExecEditMenu(QLineEdit *edit, const QPoint &globalPos, const std::function<void(const QString &)> &paste);
