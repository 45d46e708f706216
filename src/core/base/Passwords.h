#pragma once
// The scrambled form in which the settings file keeps passwords: characters
// "0"-"9" and "A"-"F" only, at least 200 of them. Mode 1 for the database
// password, mode 2 for the automatic-logon password.

#include <QString>

QString ScramblePassword(const QString &password, int mode);
QString UnscramblePassword(const QString &text, int mode);
