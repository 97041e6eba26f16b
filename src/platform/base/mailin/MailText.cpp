#include "mailin/MailText.h"

#include <gmime/gmime.h>

#include "mime/GMimeInit.h"
#include "workstation/Windows1252.h"

namespace {

bool validUtf8(QByteArrayView bytes) { return g_utf8_validate(bytes.data(), bytes.size(), nullptr); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The "Q" encoding: "_" is a blank, "=XX" a byte, anything else itself.
QByteArray decodeQ(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// One piece of a header value: an encoded word's bytes and charset, or text as it stands.
struct Piece {
    bool encoded = false;
    QByteArray bytes;
    QByteArray charset;  // lower case, without an RFC 2231 language ("utf-8*es")
};

// The encoded word starting at `at` ("=?" there), or nothing; `end` receives where it ends.
// The charset runs to the next "?", the text to the next "?=" (`lastClose` is the last of
// them: a word that would start after it is no word, and nothing is searched for it).
bool encodedWordAt(QByteArrayView s, qsizetype at, qsizetype lastClose, Piece& word, qsizetype& end) {
    const qsizetype charsetEnd = s.indexOf('?', at + 2);
    if (charsetEnd < 0 || charsetEnd + 2 >= s.size() || s[charsetEnd + 2] != '?') return false;
    const char encoding = s[charsetEnd + 1];
    if (encoding != 'B' && encoding != 'b' && encoding != 'Q' && encoding != 'q') return false;
    const qsizetype textStart = charsetEnd + 3;
    if (lastClose < textStart) return false;
    const qsizetype textEnd = s.indexOf("?=", textStart);
    const QByteArrayView text = s.sliced(textStart, textEnd - textStart);
    word.encoded = true;
    word.charset = s.sliced(at + 2, charsetEnd - at - 2).toByteArray().toLower();
    if (const qsizetype language = word.charset.indexOf('*'); language >= 0) word.charset.truncate(language);
    word.bytes = (encoding == 'B' || encoding == 'b') ? QByteArray::fromBase64(text.toByteArray()) : decodeQ(text);
    end = textEnd + 2;
    return true;
}

// The value unfolded: a line break and the blank after it are one blank.
QByteArray unfolded(QByteArrayView raw) {
    QByteArray s;
    s.reserve(raw.size());
    for (const char c : raw)
        if (c != '\r' && c != '\n') s += c;
    return s;
}

// The pieces of unfolded text. Each search starts where the last one ended or failed, and "?="
// is only searched for when one follows: the text is read in one pass. Blanks between two
// encoded words only separate them; the bytes of adjacent words of one charset are one piece.
QList<Piece> pieces(QByteArrayView s) {
    const qsizetype lastClose = s.lastIndexOf("?=");
    QList<Piece> out;
    qsizetype plainStart = 0;
    for (qsizetype at = s.indexOf("=?"); at >= 0;) {
        Piece word;
        qsizetype end = 0;
        if (!encodedWordAt(s, at, lastClose, word, end)) {
            at = s.indexOf("=?", at + 1);
            continue;
        }
        const QByteArrayView between = s.sliced(plainStart, at - plainStart);
        const bool onlyBlanks = std::all_of(between.begin(), between.end(), isBlank);
        if (!between.isEmpty() && !(onlyBlanks && !out.isEmpty() && out.back().encoded))
            out.append(Piece{false, between.toByteArray(), {}});
        if (!out.isEmpty() && out.back().encoded && out.back().charset == word.charset)
            out.back().bytes += word.bytes;
        else
            out.append(std::move(word));
        plainStart = end;
        at = s.indexOf("=?", end);
    }
    if (plainStart < s.size()) out.append(Piece{false, s.sliced(plainStart).toByteArray(), {}});
    return out;
}

// A structured field's text cut where its structure is: each quoted string's content, and each
// run outside quotes between two of `"` `;` `,` `<...>`, is a stretch of its own (`decodes`),
// and the marks between them (quotes, separators, an escaped character, an address in angle
// brackets with its brackets) stand as written. An encoded word is looked for inside one
// stretch only, so it never swallows the field's structure, and what is inside `<...>` is an
// address, never a word. One pass.
struct Stretch {
    QByteArrayView text;
    bool decodes = false;
};
QList<Stretch> stretches(QByteArrayView s) {
    QList<Stretch> out;
    qsizetype start = 0;
    const auto cut = [&](qsizetype end, bool decodes) {
        if (end > start) out.append(Stretch{s.sliced(start, end - start), decodes});
        start = end;
    };
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted && c == '\\') {
            cut(i, true);
            cut(qMin(i + 2, s.size()), false);
            ++i;
        } else if (c == '"') {
            cut(i, true);
            cut(i + 1, false);
            quoted = !quoted;
        } else if (!quoted && (c == ';' || c == ',')) {
            cut(i, true);
            cut(i + 1, false);
        } else if (!quoted && c == '<') {
            cut(i, true);
            const qsizetype close = s.indexOf('>', i);
            i = close < 0 ? s.size() - 1 : close;
            cut(i + 1, false);
        }
    }
    cut(s.size(), true);
    return out;
}

}  // namespace

namespace MailText {

QString decode(QByteArrayView bytes, const char* charset) {
    // An empty part has no data at all, which the converters refuse.
    if (bytes.isEmpty()) return QString();
    if (charset && *charset) {
        ensureGMimeInitialised();
        const char* name = g_mime_charset_iconv_name(charset);
        if (g_ascii_strcasecmp(name, "UTF-8") == 0 || g_ascii_strcasecmp(name, "UTF8") == 0) {
            if (validUtf8(bytes)) return QString::fromUtf8(bytes);
        } else {
            gsize written = 0;
            GError* err = nullptr;
            char* out = g_convert(bytes.data(), bytes.size(), "UTF-8", name, nullptr, &written, &err);
            if (out) {
                QString text = QString::fromUtf8(out, static_cast<qsizetype>(written));
                g_free(out);
                return text;
            }
            if (err) g_error_free(err);
        }
    }
    return validUtf8(bytes) ? QString::fromUtf8(bytes) : Windows1252::decode(bytes.toByteArray());
}

QString decodeHeader(QByteArrayView raw) {
    QString text;
    for (const Piece& p : pieces(unfolded(raw))) text += decode(p.bytes, p.encoded ? p.charset.constData() : nullptr);
    return text;
}

QString oneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool breaks = c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                            c.category() == QChar::Separator_Paragraph;
        if (!breaks)
            out += c;
        else if (!out.endsWith(u' '))
            out += u' ';
    }
    return out;
}

// Each run of encoded words that decodeHeader() would join, made one UTF-8 word; the rest as written.
static void appendWordsAsOne(const QList<Piece>& all, QByteArray& out) {
    for (qsizetype i = 0; i < all.size();) {
        if (!all[i].encoded) {
            out += all[i++].bytes;
            continue;
        }
        QString text;
        for (; i < all.size() && all[i].encoded; ++i) text += decode(all[i].bytes, all[i].charset.constData());
        if (!text.isEmpty()) out += "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
    }
}

QByteArray wordsAsOne(QByteArrayView raw) {
    const QByteArray s = unfolded(raw);
    QByteArray out;
    out.reserve(s.size());
    for (const Stretch& stretch : stretches(s)) {
        if (!stretch.decodes || !stretch.text.contains("=?")) {
            out += stretch.text;
            continue;
        }
        appendWordsAsOne(pieces(stretch.text), out);
    }
    return out;
}

}  // namespace MailText
