#include "core/db/RussianCollation.h"

#include <sqlcipher/sqlite3.h>

#include <QChar>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// One character of a UTF-8 text: a well-formed sequence (no overlong form,
// no surrogate, nothing past U+10FFFF) is its code point; any byte that does
// not begin one (a stray continuation byte, a lead byte without its
// continuation bytes, a byte never used in UTF-8) is a character of its own,
// returned as InvalidByte plus the byte, and decoding goes on at the next
// byte. So every call advances, and a byte that is not a continuation byte
// (0x80..0xBF) always begins a character, whatever precedes it: texts that
// share their first bytes decode the same up to such a byte.
constexpr char32_t InvalidByte = 0x80000000;

char32_t NextChar(const unsigned char *&p, const unsigned char *end)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra;
    unsigned low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            low = 0xA0; // overlong below
        else if (c == 0xED)
            high = 0x9F; // surrogates above
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            low = 0x90; // overlong below
        else if (c == 0xF4)
            high = 0x8F; // past U+10FFFF above
    } else
        return InvalidByte + c;
    if (end - p < extra || p[0] < low || p[0] > high)
        return InvalidByte + c;
    for (int k = 1; k < extra; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return InvalidByte + c;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        cp = (cp << 6) | (p[k] & 0x3F);
    p += extra;
    return cp;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

enum : char32_t {
    DigitClass = 0x100000, // digit runs compare apart, by value
    CyrillicBase = 0x200000,
    LatinBase = 0x300000,
    OtherBase = 0x400000,
    InvalidBase = 0x600000, // bytes that are not well-formed UTF-8, after all text
};

// The primary weight of a code point (case folded, ё as е); `yo` is set for ё.
char32_t Weight(char32_t cp, bool &yo)
{
    yo = false;
    if (cp >= InvalidByte)
        return InvalidBase + (cp - InvalidByte);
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

// One unit of the order: a run of digits (leading zeros skipped, compared by
// its length and then digit by digit) or one character with its weight.
struct Token {
    char32_t weight;
    bool yo;
    const unsigned char *digits; // a run of digits: its first significant digit
    size_t count;                // and how many there are
};

Token NextToken(const unsigned char *&p, const unsigned char *end)
{
    if (IsDigit(*p)) {
        while (*p == '0' && p + 1 < end && IsDigit(p[1]))
            ++p;
        const unsigned char *digits = p;
        while (p < end && IsDigit(*p))
            ++p;
        return {DigitClass, false, digits, size_t(p - digits)};
    }
    Token t{0, false, nullptr, 0};
    t.weight = Weight(NextChar(p, end), t.yo);
    return t;
}
} // namespace

int CompareRussian(const char *a, int aLen, const char *b, int bLen)
{
    auto *p = reinterpret_cast<const unsigned char *>(a);
    auto *q = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *pe = p + aLen, *qe = q + bLen;
    // The common bytes weigh the same: skip them, then step back to a byte
    // that begins a character in both texts (one that is no continuation
    // byte, see NextChar) and to the start of the run of digits it ends in.
    const int common = std::min(aLen, bLen);
    int i = 0;
    while (i < common && p[i] == q[i])
        ++i;
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (i > 0 && ((i < aLen && continuation(p[i])) || (i < bLen && continuation(q[i]))))
        --i;
    while (i > 0 && IsDigit(p[i - 1]))
        --i;
    p += i, q += i;
    int yoOrder = 0; // е before ё, when nothing else tells the texts apart
    while (p < pe && q < qe) {
        if (*p == *q && *p < 0x80 && !IsDigit(*p)) {
            ++p, ++q;
            continue;
        }
        const Token x = NextToken(p, pe);
        const Token y = NextToken(q, qe);
        if (x.weight != y.weight)
            return x.weight < y.weight ? -1 : 1;
        if (x.digits) {
            if (x.count != y.count)
                return x.count < y.count ? -1 : 1;
            const int c = std::memcmp(x.digits, y.digits, x.count);
            if (c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        if (yoOrder == 0 && x.yo != y.yo)
            yoOrder = x.yo ? 1 : -1;
    }
    if (p < pe)
        return 1;
    if (q < qe)
        return -1;
    return yoOrder;
}

std::string RussianSortKey(const char *text, int len)
{
    // Each token's weight as bytes whose first one tells its class, the
    // classes in the order of the weights and every first byte above the end
    // mark 0: blanks and punctuation 1 and the character; a run of digits 2,
    // its length without leading zeros in four bytes and its digits; а..я
    // one byte from 0x10; other Cyrillic letters 0x30 and two bytes; Latin
    // letters one byte from 0x40; any other character 0x60 and three bytes;
    // a byte that is not well-formed UTF-8 0x70 and the byte. Then the end
    // mark and one byte per token, 1 for ё: the е-before-ё order where the
    // weights are all equal.
    auto *p = reinterpret_cast<const unsigned char *>(text);
    const unsigned char *end = p + len;
    std::string key, yo;
    key.reserve(size_t(len) + 8);
    yo.reserve(size_t(len));
    while (p < end) {
        const Token t = NextToken(p, end);
        const char32_t w = t.weight;
        if (t.digits) {
            const auto count = quint32(t.count);
            key += char(2);
            for (int shift = 24; shift >= 0; shift -= 8)
                key += char((count >> shift) & 0xFF);
            key.append(reinterpret_cast<const char *>(t.digits), count);
        } else if (w < 0x80) {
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
        } else if (w < InvalidBase) {
            const char32_t v = w - OtherBase;
            key += char(0x60);
            key += char((v >> 16) & 0xFF);
            key += char((v >> 8) & 0xFF);
            key += char(v & 0xFF);
        } else {
            key += char(0x70);
            key += char(w - InvalidBase);
        }
        yo += char(t.yo ? 1 : 0);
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
