#include "core/db/CipherCheck.h"

#include "core/db/Database.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <memory>

namespace {
constexpr int kSaltBytes = 16;   // the file's first bytes, in place of "SQLite format 3"
constexpr int kIvBytes = 16;     // at the start of each page's reserved bytes
constexpr int kKeyBytes = 32;    // AES-256
constexpr int kHmacSaltMask = 0x3a;
constexpr int kHmacKdfIterations = 2;
constexpr int kPagesChecked = 16; // pages after the first that the checks read

quint32 BigEndian16(const uchar *p) { return quint32(p[0]) << 8 | p[1]; }
quint32 BigEndian32(const uchar *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

qint64 PragmaValue(Database &db, const QString &name, qint64 fallback)
{
    try {
        Statement q = db.prepare(QStringLiteral("PRAGMA ") + name);
        if (q.step()) {
            bool ok = false;
            const qint64 value = q.value(0).toString().section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
            if (ok)
                return value;
        }
    } catch (const DbError &) {
    }
    return fallback;
}

CipherFormat ReadEngineCipherFormat()
{
    // The engine's defaults: version 3 derives keys with PBKDF2-HMAC-SHA1 and
    // signs pages with HMAC-SHA1, version 4 uses SHA-512 for both.
    CipherFormat f;
    try {
        Database memory;
        memory.open(QStringLiteral(":memory:"));
        const bool version4 = PragmaValue(memory, QStringLiteral("cipher_version"), 3) >= 4;
        f.sha512 = version4;
        f.pageSize = int(PragmaValue(memory, QStringLiteral("cipher_default_page_size"), version4 ? 4096 : 1024));
        f.kdfIterations = int(PragmaValue(memory, QStringLiteral("cipher_default_kdf_iter"), version4 ? 256000 : 64000));
        f.useHmac = PragmaValue(memory, QStringLiteral("cipher_default_use_hmac"), 1) != 0;
    } catch (const DbError &) {
        f = {1024, 64000, true, false};
    }
    return f;
}

const EVP_MD *Digest(const CipherFormat &f) { return f.sha512 ? EVP_sha512() : EVP_sha1(); }

// The page of a plain database as its first bytes show it: a b-tree page
// header whose cell pointers and cell area fit the page, or the number of
// another page (an overflow or free-list page; 0 ends a chain).
bool BeginsAsPlainPage(const uchar *page, qint64 pageSize, qint64 pageCount)
{
    if (BigEndian32(page) <= pageCount)
        return true;
    const uchar type = page[0];
    const bool interior = type == 0x02 || type == 0x05;
    if (!interior && type != 0x0a && type != 0x0d)
        return false;
    const qint64 firstFree = BigEndian16(page + 1);
    const qint64 cells = BigEndian16(page + 3);
    const qint64 content = BigEndian16(page + 5) == 0 ? 65536 : BigEndian16(page + 5);
    const qint64 pointersEnd = (interior ? 12 : 8) + 2 * cells;
    if (pointersEnd > content || content > pageSize || page[7] > 60)
        return false;
    if (firstFree != 0 && (firstFree < pointersEnd || firstFree + 4 > pageSize))
        return false;
    return !interior || BigEndian32(page + 8) <= pageCount;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// The first bytes of the first page's header as the key decrypts them: the
// bytes after the salt up to the text encoding, three cipher blocks.
bool DecryptsToDatabaseHeader(const CipherFormat &f, const QByteArray &page, const uchar *key)
{
    constexpr int kBytes = 48; // header bytes 16 to 63
    const auto *bytes = reinterpret_cast<const uchar *>(page.constData());
    const uchar *iv = bytes + f.pageSize - f.reserved();
    std::array<uchar, kBytes + 16> plain{};
    int produced = 0;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_DecryptUpdate(ctx.get(), plain.data(), &produced, bytes + kSaltBytes, kBytes) != 1 || produced != kBytes)
        return false;
    // At the header's own offsets: the decrypted bytes start at its byte 16.
    const auto at = [&plain](int offset) { return plain.data() + offset - kSaltBytes; };
    const quint32 pageSize = BigEndian16(at(16)) == 1 ? 65536 : BigEndian16(at(16));
    const quint32 schemaFormat = BigEndian32(at(44)), textEncoding = BigEndian32(at(56));
    return pageSize == quint32(f.pageSize) && (*at(18) == 1 || *at(18) == 2) && (*at(19) == 1 || *at(19) == 2)
           && *at(20) == f.reserved() && *at(21) == 64 && *at(22) == 32 && *at(23) == 32 && schemaFormat >= 1
           && schemaFormat <= 4 && textEncoding >= 1 && textEncoding <= 3;
}

// Whether a page's authentication code is the one the key gives it: over the
// encrypted bytes and the IV, then the page number (little-endian).
bool PageCodeMatches(const CipherFormat &f, const QByteArray &page, quint32 pageNumber, const uchar *hmacKey)
{
    const int codeBytes = EVP_MD_get_size(Digest(f));
    QByteArray signedBytes = page.left(f.pageSize - f.reserved() + kIvBytes);
    for (int i = 0; i < 4; ++i)
        signedBytes.append(char((pageNumber >> (8 * i)) & 0xff));
    std::array<uchar, EVP_MAX_MD_SIZE> code{};
    unsigned int length = 0;
    if (!HMAC(Digest(f), hmacKey, kKeyBytes, reinterpret_cast<const uchar *>(signedBytes.constData()), size_t(signedBytes.size()),
              code.data(), &length)
        || int(length) != codeBytes)
        return false;
    return CRYPTO_memcmp(code.data(), page.constData() + f.pageSize - f.reserved() + kIvBytes, size_t(codeBytes)) == 0;
}
} // namespace

bool HasPlainHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head.isEmpty() || head == QByteArray("SQLite format 3\0", 16);
}

int CipherFormat::reserved() const
{
    const int bytes = kIvBytes + (useHmac ? (sha512 ? 64 : 20) : 0);
    return (bytes + 15) / 16 * 16; // whole cipher blocks
}

const CipherFormat &EngineCipherFormat()
{
    static const CipherFormat format = ReadEngineCipherFormat();
    return format;
}

bool IsLaidOutAsPlainDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    for (qint64 pageSize = 512; pageSize <= 65536; pageSize *= 2) {
        const qint64 pages = size / pageSize;
        if (size % pageSize != 0 || pages < 5)
            continue;
        bool plain = true;
        for (qint64 n = 2; plain && n <= std::min<qint64>(pages, 1 + kPagesChecked); ++n) {
            if (!file.seek((n - 1) * pageSize))
                return false;
            const QByteArray page = file.read(pageSize);
            plain = page.size() == pageSize && BeginsAsPlainPage(reinterpret_cast<const uchar *>(page.constData()), pageSize, pages);
        }
        if (plain)
            return true;
    }
    return false;
}

bool PasswordFitsEncryptedFile(const QString &path, const QString &password)
{
    const CipherFormat &f = EngineCipherFormat();
    QFile file(path);
    if (password.isEmpty() || f.pageSize <= f.reserved() + 64 || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = file.read(f.pageSize);
    if (first.size() != f.pageSize)
        return false;
    const QByteArray pass = password.toUtf8();
    const auto *salt = reinterpret_cast<const uchar *>(first.constData());
    std::array<uchar, kKeyBytes> key{};
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), salt, kSaltBytes, f.kdfIterations, Digest(f), kKeyBytes, key.data()) != 1)
        return false;
    if (DecryptsToDatabaseHeader(f, first, key.data()))
        return true;
    if (!f.useHmac)
        return false;
    // The first page overwritten after its salt: a later page tells.
    std::array<uchar, kSaltBytes> hmacSalt{};
    for (int i = 0; i < kSaltBytes; ++i)
        hmacSalt[i] = salt[i] ^ kHmacSaltMask;
    std::array<uchar, kKeyBytes> hmacKey{};
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char *>(key.data()), kKeyBytes, hmacSalt.data(), kSaltBytes, kHmacKdfIterations,
                          Digest(f), kKeyBytes, hmacKey.data())
        != 1)
        return false;
    for (quint32 n = 2; n <= 1 + kPagesChecked; ++n) {
        const QByteArray page = file.read(f.pageSize);
        if (page.size() != f.pageSize)
            break;
        if (PageCodeMatches(f, page, n, hmacKey.data()))
            return true;
    }
    return false;
}
