#pragma once
// Length limits of one-line edits in characters. QLineEdit's maxLength counts
// UTF-16 units, so a character outside the BMP (an emoji) at the limit would
// be cut in half and stored as "?".

#include <QString>

class QLineEdit;

// The first `chars` characters of text; a surrogate pair counts as one.
QString LeftChars(const QString &text, int chars);
// Limits the edit to `chars` characters, typed, pasted or set.
void SetMaxChars(QLineEdit *edit, int chars);
