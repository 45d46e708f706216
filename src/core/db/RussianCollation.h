#pragma once
// The list sort order of texts, registered on the connection as the
// collation "RUSSIAN": Russian alphabetical order ignoring case, Ё beside Е
// (equal to it unless the texts differ in nothing else), runs of digits by
// their value ("9" before "10"), and blanks and punctuation before digits,
// digits before Cyrillic letters, Cyrillic before Latin, and bytes that are
// not well-formed UTF-8 last, each byte a character of its own ordered by
// its value (a text edited by other means may hold them). Numbers stored as
// numbers and NULLs never reach a collation: SQL orders them by value and
// first.

#include <string>

struct sqlite3;

inline constexpr const char *RussianCollationName = "RUSSIAN";

// -1, 0 or 1 for two UTF-8 texts.
int CompareRussian(const char *a, int aLen, const char *b, int bLen);
// A key of a UTF-8 text whose bytes compare (memcmp, a prefix first) as
// CompareRussian compares the texts: to order many texts, each is turned
// into its key once.
std::string RussianSortKey(const char *text, int len);
// Registers the collation; returns the SQLite result code.
int RegisterRussianCollation(sqlite3 *db);
