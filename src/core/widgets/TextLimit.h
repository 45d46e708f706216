#pragma once
// One-line edits of stored texts: no control characters and a length limit
// in characters. QLineEdit's maxLength counts UTF-16 units, so a character
// outside the BMP (an emoji) at the limit would be cut in half and stored as
// "?".

#include <QString>

class QFocusEvent;
class QLineEdit;

// The first `chars` characters of text; a surrogate pair counts as one.
QString LeftChars(const QString &text, int chars);
// Limits the edit to `chars` characters and drops the C0 control characters
// (U+0000 to U+001F: NUL, tab, line breaks), typed, pasted or set.
void SetMaxChars(QLineEdit *edit, int chars);
// Drops control characters, typed, pasted or set, with no length limit.
void DropControlChars(QLineEdit *edit);
// Whether focus really leaves the edit: focus that goes to a menu, a message
// box or another application comes back, and is no exit.
bool IsRealFocusMove(const QFocusEvent *event);
