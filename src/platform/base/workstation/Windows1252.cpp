/*
 * Converts text between QString and Windows-1252 bytes through one 32-entry table. Decoding
 * indexes it by byte, while encoding and the fit check share a reverse search, so both directions
 * agree.
 */
#include "workstation/Windows1252.h"

namespace {

// Bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The search costs at most 32 steps: U+20AC is entry 0 and gives 0x80. U+0085 gives -1, because
// byte 0x85 belongs to U+2026.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return 0x80 + i;
    }
    return -1;
}

}  // namespace

namespace Windows1252 {

QString decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return text;
}

QByteArray encode(const QString& text, bool* ok) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const int b = byteOf(c.unicode());
        if (b < 0) all = false;
        bytes.append(static_cast<char>(b < 0 ? '?' : b));
    }
    if (ok) *ok = all;
    return bytes;
}

bool canEncode(const QString& text) {
    for (const QChar c : text) {
        if (byteOf(c.unicode()) < 0) return false;
    }
    return true;
}

}  // namespace Windows1252
