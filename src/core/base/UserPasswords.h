#pragma once
// How user passwords are kept in tbl_catalog_users and checked at sign-in.
// New passwords are stored as salted PBKDF2-HMAC-SHA256:
// "pbkdf2_sha256$<iterations>$<salt hex>$<hash hex>". Older databases hold the
// reversible hex form (EncodeUserPassword); it is still accepted and replaced
// by a hash after a successful sign-in.

#include <QString>

// The characters allowed in logins and user passwords: "-", "0"-"9", "A"-"Z",
// "_" and "a"-"z". True for the empty text.
bool IsValidLoginText(const QString &text);

// The old reversible form: per character at position j (from 1) with code c,
// c + j - 3 for odd j and c - j + 3 for even j, as upper-case hex of at least
// two digits. "abc" gives "5F6363"; "" gives "".
QString EncodeUserPassword(const QString &password);

inline constexpr int kUserPasswordIterations = 600000;

// A new salted hash of the password in the stored form.
QString HashUserPassword(const QString &password, int iterations = kUserPasswordIterations);

enum class PasswordCheck { NoMatch, Match, MatchLegacy };
// Compares a typed password with a stored value in constant time. MatchLegacy:
// it matched the old reversible form, which the caller should replace by a hash.
// A malformed hash never matches.
PasswordCheck CheckUserPassword(const QString &password, const QString &stored);
