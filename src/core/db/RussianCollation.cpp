#include "core/db/RussianCollation.h"

#include <sqlcipher/sqlite3.h>

#include <QChar>

#include <algorithm>
#include <string>

namespace {
// One code point from UTF-8; malformed bytes are taken one by one.
char32_t NextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    if (extra == 0 || end - p < extra)
        return c;
    while (extra-- > 0)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

enum : char32_t {
    DigitClass = 0x100000, // digit runs compare apart, by value
    CyrillicBase = 0x200000,
    LatinBase = 0x300000,
    OtherBase = 0x400000,
};

// The primary weight of a code point (case folded, ё as е); `yo` is set for ё.
char32_t Weight(char32_t cp, bool &yo)
{
    yo = false;
    if (cp >= '0' && cp <= '9')
        return DigitClass;
    if (cp < 0x80) {
        if (cp >= 'A' && cp <= 'Z')
            return LatinBase + (cp - 'A');
        if (cp >= 'a' && cp <= 'z')
            return LatinBase + (cp - 'a');
        return cp; // blanks, punctuation and symbols first, in code order
    }
    if (cp == 0x401 || cp == 0x451) {
        yo = true;
        return CyrillicBase + (0x435 - 0x430);
    }
    if (cp >= 0x410 && cp <= 0x42F)
        return CyrillicBase + (cp - 0x410);
    if (cp >= 0x430 && cp <= 0x44F)
        return CyrillicBase + (cp - 0x430);
    if (cp >= 0x400 && cp < 0x500) // other Cyrillic letters after я
        return CyrillicBase + 0x100 + QChar::toCaseFolded(cp);
    return OtherBase + QChar::toCaseFolded(cp);
}

int Sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
} // namespace

int CompareRussian(const char *a, int aLen, const char *b, int bLen)
{
    auto *p = reinterpret_cast<const unsigned char *>(a);
    auto *q = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *pe = p + aLen, *qe = q + bLen;
    // The common bytes weigh the same: skip them, then step back to the
    // start of the character and of the run of digits they end in.
    const int common = std::min(aLen, bLen);
    int i = 0;
    while (i < common && p[i] == q[i])
        ++i;
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (i > 0 && ((i < aLen && continuation(p[i])) || (i < bLen && continuation(q[i]))))
        --i;
    while (i > 0 && p[i - 1] >= '0' && p[i - 1] <= '9')
        --i;
    p += i, q += i;
    int yoOrder = 0; // е before ё, when nothing else tells the texts apart
    while (p < pe && q < qe) {
        if (*p == *q && *p < 0x80 && (*p < '0' || *p > '9')) {
            ++p, ++q;
            continue;
        }
        const unsigned char *ps = p, *qs = q;
        bool yoA, yoB;
        const char32_t wa = Weight(NextCodePoint(p, pe), yoA);
        const char32_t wb = Weight(NextCodePoint(q, qe), yoB);
        if (wa == DigitClass && wb == DigitClass) {
            // Whole runs of digits: leading zeros skipped, then the longer
            // run is the greater number, then digit by digit.
            p = ps, q = qs;
            while (p < pe && *p == '0' && p + 1 < pe && p[1] >= '0' && p[1] <= '9')
                ++p;
            while (q < qe && *q == '0' && q + 1 < qe && q[1] >= '0' && q[1] <= '9')
                ++q;
            const unsigned char *ds = p, *es = q;
            while (p < pe && *p >= '0' && *p <= '9')
                ++p;
            while (q < qe && *q >= '0' && *q <= '9')
                ++q;
            if ((p - ds) != (q - es))
                return Sign((p - ds) - (q - es));
            for (; ds < p; ++ds, ++es)
                if (*ds != *es)
                    return *ds < *es ? -1 : 1;
            continue;
        }
        if (wa != wb)
            return wa < wb ? -1 : 1;
        if (yoOrder == 0 && yoA != yoB)
            yoOrder = yoA ? 1 : -1;
    }
    if (p < pe)
        return 1;
    if (q < qe)
        return -1;
    return yoOrder;
}

std::string RussianSortKey(const char *text, int len)
{
    // Each character's weight as a token whose first byte tells its class,
    // the classes in the order of the weights and every first byte above
    // the end mark 0: blanks and punctuation 1 and the character; a run of
    // digits 2, its length without leading zeros in four bytes and its
    // digits; а..я one byte from 0x10; other Cyrillic letters 0x30 and two
    // bytes; Latin letters one byte from 0x40; any other character 0x60 and
    // three bytes. Then the end mark and one byte per token, 1 for ё: the
    // е-before-ё order where the weights are all equal.
    auto *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + len;
    std::string key, yo;
    key.reserve(size_t(len) + 8);
    yo.reserve(size_t(len));
    while (p < end) {
        if (*p >= '0' && *p <= '9') {
            while (p < end && *p == '0' && p + 1 < end && p[1] >= '0' && p[1] <= '9')
                ++p;
            const unsigned char *digits = p;
            while (p < end && *p >= '0' && *p <= '9')
                ++p;
            const auto count = quint32(p - digits);
            key += char(2);
            for (int shift = 24; shift >= 0; shift -= 8)
                key += char((count >> shift) & 0xFF);
            key.append(reinterpret_cast<const char *>(digits), count);
            yo += char(0);
            continue;
        }
        bool isYo = false;
        const char32_t w = Weight(NextCodePoint(p, end), isYo);
        if (w < 0x80) {
            key += char(1);
            key += char(w);
        } else if (w >= CyrillicBase && w < CyrillicBase + 0x20) {
            key += char(0x10 + (w - CyrillicBase));
        } else if (w >= CyrillicBase && w < LatinBase) {
            const char32_t v = w - CyrillicBase - 0x100;
            key += char(0x30);
            key += char((v >> 8) & 0xFF);
            key += char(v & 0xFF);
        } else if (w >= LatinBase && w < LatinBase + 26) {
            key += char(0x40 + (w - LatinBase));
        } else {
            const char32_t v = w - OtherBase;
            key += char(0x60);
            key += char((v >> 16) & 0xFF);
            key += char((v >> 8) & 0xFF);
            key += char(v & 0xFF);
        }
        yo += char(isYo ? 1 : 0);
    }
    key += char(0);
    return key + yo;
}

namespace {
int Collate(void *, int aLen, const void *a, int bLen, const void *b)
{
    return CompareRussian(static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}
} // namespace

int RegisterRussianCollation(sqlite3 *db)
{
    return sqlite3_create_collation_v2(db, RussianCollationName, SQLITE_UTF8, nullptr, Collate, nullptr);
}
