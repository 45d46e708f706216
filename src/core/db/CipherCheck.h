#pragma once
// What the bytes of a database file tell when the engine opens it with no
// password at hand: a plain database whose header was overwritten, or an
// encrypted file whose key a password is although the engine refuses it
// (damaged). Both only read the file.

#include <QString>

// The page encryption as the engine linked into the program writes it.
struct CipherFormat {
    int pageSize = 0;       // bytes of a page, its reserved bytes included
    int kdfIterations = 0;  // of the key derivation from the password
    bool useHmac = false;   // each page carries an authentication code
    bool sha512 = false;    // of the key derivation and the code; else SHA-1
    int reserved() const;   // bytes at the end of each page: the IV, then the code
};
// Read once from the engine: its version and default settings.
const CipherFormat &EngineCipherFormat();

// Whether the file begins as a plain (unencrypted) database does, or is
// empty; false when it cannot be read.
bool HasPlainHeader(const QString &path);

// Whether the file is laid out as a plain (unencrypted) database is, whatever
// its first page holds: for some page size it has at least five pages, and
// each page after the first, up to sixteen of them, begins as a page of a
// plain database does (a b-tree page header, or the number of another page).
// Encrypted pages look random: at least four of them pass that by chance far
// less often than once in a trillion files.
bool IsLaidOutAsPlainDatabase(const QString &path);

// Whether password is the key of the encrypted file at path, told with the
// engine's own key derivation and cipher from the salt in its first 16
// bytes: with the right key the first page decrypts to a valid database
// header (page size, the fixed bytes, schema format, text encoding) even
// when other bytes of the page are damaged, and a page after it whose bytes
// are whole carries an authentication code that matches. False when the salt
// itself is damaged: no key fits then.
bool PasswordFitsEncryptedFile(const QString &path, const QString &password);
