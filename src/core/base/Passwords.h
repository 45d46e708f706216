#pragma once
// The scrambled form in which the settings file keeps passwords: characters
// "0"-"9" and "A"-"F" only, at least 200 of them. Mode 1 for the database
// password, mode 2 for the automatic-logon password.

#include <QString>
#include <optional>

// Whether ScramblePassword can keep the password: every character goes into
// two hexadecimal digits, so its code shifted by the position must lie within
// 0..255. Texts outside Latin-1 (Cyrillic, for one) never can.
bool CanScramblePassword(const QString &password, int mode);
// Throws std::invalid_argument for a password that CanScramblePassword refuses,
// rather than store one that would unscramble to something else.
QString ScramblePassword(const QString &password, int mode);
// Throws std::invalid_argument for a text that ScramblePassword cannot have
// written (a hand-edited settings value): the program ends through its error
// handler rather than use some other password.
QString UnscramblePassword(const QString &text, int mode);
// The password of a stored text; nullopt for a text that UnscramblePassword
// refuses (a hand-edited or damaged settings value).
std::optional<QString> UnscrambledPassword(const QString &text, int mode);
