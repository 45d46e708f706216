/*
 * Checks and stores user passwords. New ones use PBKDF2-HMAC-SHA256 with a random 16-byte salt,
 * kept as the text "pbkdf2_sha256$iterations$salt$hash" with salt and hash in hex. Older ones use
 * a hex encoding per character. CheckUserPassword picks the path by the prefix and reports a
 * legacy match separately from a new one.
 */
#include "core/base/UserPasswords.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {
const QString kPrefix = QStringLiteral("pbkdf2_sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Pbkdf2(const QString &password, const QByteArray &salt, int iterations, int length)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(length, '\0');
    // The password is hashed as UTF-8 bytes. An OpenSSL failure becomes std::runtime_error, which
    // HashUserPassword and CheckUserPassword pass on.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp takes the same time wherever the bytes differ. It needs equal lengths, so the
    // size check comes first.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// Strict hex: an even number of digits, nothing else.
bool ReadHex(const QString &text, QByteArray &out)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    // fromHex skips characters it cannot read, hence the check above. An empty text is refused, so
    // a stored salt or hash is never read as empty.
    out = QByteArray::fromHex(text.toLatin1());
    return true;
}
} // namespace

bool IsValidLoginText(const QString &text)
{
    // An empty text passes, since the loop finds nothing to refuse.
    for (QChar c : text) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-' || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString EncodeUserPassword(const QString &password)
{
    QString encoded;
    for (int j = 1; j <= password.size(); ++j) {
        const int c = password.at(j - 1).unicode();
        // Odd positions add j - 3 and even ones subtract it. For example, "ab" gives 97 - 2 = 95
        // and 98 + 1 = 99, so "5F63".
        const int v = j % 2 != 0 ? c + j - 3 : c - j + 3;
        encoded += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

QString HashUserPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt");
    const QByteArray hash = Pbkdf2(password, salt, iterations, kHashBytes);
    // The iteration count is stored in the text, so hashes made with different counts can still be
    // checked.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefix)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

PasswordCheck CheckUserPassword(const QString &password, const QString &stored)
{
    if (!stored.startsWith(kPrefix + QLatin1Char('$'))) {
        // The old form compares as text; an empty password was stored as "".
        const QByteArray typed = EncodeUserPassword(password).toLatin1();
        return SameBytes(typed, stored.toLatin1()) ? PasswordCheck::MatchLegacy : PasswordCheck::NoMatch;
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    // A prefixed text that does not split into exactly four parts, or that has a bad count or bad
    // hex, matches no password rather than throwing.
    if (parts.size() != 4)
        return PasswordCheck::NoMatch;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    QByteArray salt, hash;
    if (!ok || iterations < 1 || !ReadHex(parts[2], salt) || !ReadHex(parts[3], hash))
        return PasswordCheck::NoMatch;
    // The derived length follows the stored hash, so a hash of other than 32 bytes is checked at
    // its own length.
    return SameBytes(Pbkdf2(password, salt, iterations, int(hash.size())), hash) ? PasswordCheck::Match
                                                                                 : PasswordCheck::NoMatch;
}
