#pragma once
// Text rules of the suite's SQL Server collation (case-insensitive, accent-sensitive, trailing
// blanks ignored, Spanish ñ a letter of its own) over UTF-8, for the SQLite collation, LIKE and
// the string functions. Free of Qt and of SQLite: the same code is built into the loadable
// extension, whose sources are only the function file and the extension entry.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace SqlServerText {

// Reads code points from UTF-8; a byte that does not start a valid sequence is taken as the
// Latin-1 character of the same value, so damaged text still compares and never overruns.
struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* end;

    Utf8Reader(const void* data, std::size_t size)
        : p(static_cast<const unsigned char*>(data)), end(static_cast<const unsigned char*>(data) + size) {}
    bool atEnd() const { return p >= end; }

    char32_t next() {
        const unsigned char c = *p++;
        if (c < 0x80) return c;
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return c;
        }
        if (end - p < extra) return c;
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return c;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        return cp;
    }
};

// Appends one code point as UTF-8; returns the number of bytes written (buffer of 4).
inline int encodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Latin Extended-A (U+0100..U+017F) letters come in upper/lower pairs; the pair starts on an
// even code point except in the two runs below.
inline bool extAUpperIsOdd(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }
inline bool extAHasNoPair(char32_t c) { return c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F; }

// The lower-case form used to compare without regard to case.
inline char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c < 0x100) return c;
    if (c == 0x178) return 0xFF;  // Ÿ
    if (c > 0x17F || extAHasNoPair(c)) return c;
    const bool odd = (c & 1) != 0;
    return odd == extAUpperIsOdd(c) ? c + 1 : c;
}

inline char32_t upperCase(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c < 0x100 || c > 0x17F || extAHasNoPair(c) || c == 0x178) return c;
    const bool odd = (c & 1) != 0;
    return odd == extAUpperIsOdd(c) ? c : c - 1;
}

// The unaccented letter of a folded (lower-case) Latin letter; the letter itself when it has no
// accent or is a letter of its own (æ, ð, þ, ß, ĳ, œ). ñ maps to n, but see primaryWeight.
inline char32_t baseLetter(char32_t f) {
    static constexpr char latin1[] = "aaaaaa*ceeeeiiii*nooooo*ouuuuy*y";  // U+00E0..U+00FF
    static constexpr char extA[] =                                          // U+0100..U+017F
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii**jjkkklllllll"
        "lllnnnnnnnnnoooooo**rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    static_assert(sizeof(latin1) == 33 && sizeof(extA) == 129);
    char b = 0;
    if (f >= 0xE0 && f <= 0xFF) b = latin1[f - 0xE0];
    else if (f >= 0x100 && f <= 0x17F) b = extA[f - 0x100];
    return (b == 0 || b == '*') ? f : static_cast<char32_t>(b);
}

// Collation weights. Primary: the letter without case or accent (ñ between n and o, as in
// Spanish); secondary: which accent, compared only when every primary weight agrees, so that
// "árbol" sorts with "arbol" yet stays a different value.
inline std::uint32_t primaryWeight(char32_t c) {
    const char32_t f = foldCase(c);
    if (f == 0xF1) return (static_cast<std::uint32_t>('n') << 1) | 1;
    return static_cast<std::uint32_t>(baseLetter(f)) << 1;
}
inline std::uint32_t secondaryWeight(char32_t c) {
    const char32_t f = foldCase(c);
    return baseLetter(f) == f ? 0 : static_cast<std::uint32_t>(f);
}

inline bool sameLetter(char32_t a, char32_t b) { return a == b || foldCase(a) == foldCase(b); }

// Length without the trailing blanks SQL Server pads and ignores.
inline std::size_t trimmedLength(const unsigned char* s, std::size_t n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

inline int sign(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : 1; }

// How many leading bytes of the two texts are the same ASCII bytes, counted eight at a time:
// an index search compares keys that mostly share a long prefix (ids, dates). Stops at the
// first word with a byte of 0x80 or more, which the byte loop decodes.
inline std::size_t sameAsciiPrefix(const unsigned char* a, const unsigned char* b, std::size_t n) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t highBits = 0x8080808080808080ull;
        while (i + 8 <= n) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (((x | y) & highBits) != 0) break;
            const std::uint64_t differ = x ^ y;
            if (differ != 0) return i + static_cast<std::size_t>(std::countr_zero(differ) / 8);
            i += 8;
        }
    }
    return i;
}

// The collation itself. ASCII pairs are compared in place; only text with other characters
// is decoded, and the accent pass runs only when the letters all agree.
inline int compare(const void* left, std::size_t leftSize, const void* right, std::size_t rightSize) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    const std::size_t n1 = trimmedLength(a, leftSize);
    const std::size_t n2 = trimmedLength(b, rightSize);
    std::size_t i = sameAsciiPrefix(a, b, n1 < n2 ? n1 : n2), j = i;
    bool wide = false;
    while (i < n1 && j < n2) {
        const unsigned char x = a[i], y = b[j];
        if (x < 0x80 && y < 0x80) {
            if (x != y) {
                const unsigned lx = (x >= 'A' && x <= 'Z') ? x + 32u : x;
                const unsigned ly = (y >= 'A' && y <= 'Z') ? y + 32u : y;
                if (lx != ly) return lx < ly ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        wide = true;
        Utf8Reader ra(a + i, n1 - i), rb(b + j, n2 - j);
        const char32_t cx = ra.next(), cy = rb.next();
        i = static_cast<std::size_t>(ra.p - a);
        j = static_cast<std::size_t>(rb.p - b);
        const std::uint32_t wx = primaryWeight(cx), wy = primaryWeight(cy);
        if (wx != wy) return sign(wx, wy);
    }
    if (i < n1) return 1;
    if (j < n2) return -1;
    if (!wide) return 0;
    Utf8Reader ra(a, n1), rb(b, n2);
    while (!ra.atEnd() && !rb.atEnd()) {
        const std::uint32_t sx = secondaryWeight(ra.next()), sy = secondaryWeight(rb.next());
        if (sx != sy) return sign(sx, sy);
    }
    return 0;
}

// SQL Server's LIKE under the collation: % any run, _ one character, an optional escape
// character; letters match without regard to case but with their accents. Iterative, with
// backtracking to the last %, so a long value cannot exhaust the stack.
inline bool like(const unsigned char* pattern, std::size_t patternSize, const unsigned char* value,
                 std::size_t valueSize, char32_t escape, bool hasEscape) {
    Utf8Reader p(pattern, patternSize), v(value, valueSize);
    const unsigned char* starP = nullptr;  // pattern position just after the last %
    const unsigned char* starV = nullptr;  // value position that % is to swallow next
    for (;;) {
        if (!p.atEnd()) {
            Utf8Reader peek = p;
            char32_t pc = peek.next();
            if (!(hasEscape && pc == escape) && pc == '%') {
                while (!peek.atEnd()) {  // consecutive % are one
                    Utf8Reader again = peek;
                    if (again.next() != '%') break;
                    peek = again;
                }
                if (peek.atEnd()) return true;
                p = peek;
                starP = p.p;
                starV = v.p;
                continue;
            }
            if (!v.atEnd()) {
                Utf8Reader vpeek = v;
                const char32_t vc = vpeek.next();
                bool matched;
                if (hasEscape && pc == escape) {
                    if (peek.atEnd()) return false;  // a dangling escape matches nothing
                    pc = peek.next();
                    matched = sameLetter(pc, vc);
                } else {
                    matched = pc == '_' || sameLetter(pc, vc);
                }
                if (matched) {
                    p = peek;
                    v = vpeek;
                    continue;
                }
            }
        } else if (v.atEnd()) {
            return true;
        }
        if (!starP) return false;
        // Let the last % take one more character of the value and try again.
        Utf8Reader retry(starV, static_cast<std::size_t>(v.end - starV));
        if (retry.atEnd()) return false;
        retry.next();
        starV = retry.p;
        p.p = starP;
        v.p = starV;
    }
}

}  // namespace SqlServerText
