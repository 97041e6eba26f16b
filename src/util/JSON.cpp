/*
 * Walks a document once, left to right, and builds a tree of JsonValue, JsonDictionary and
 * JsonList. LeerJson clears the thread's error text, then Documento picks the object or list
 * reader; those call LeerValorJson, which may come back to them one level deeper. The readers move
 * one position by reference and append problems to the shared error text. A number that fails to
 * convert travels as a ConversionError to the nearest object or list, while TooDeep unwinds to
 * LeerJson. ErroresJson is read afterwards, on the same thread.
 */
#include "util/JSON.h"

#include <memory>

#include "util/JsonDictionary.h"
#include "util/JsonList.h"
#include "util/cStringBuilder.h"

namespace {

thread_local QString errores;

const QString kCrLf = QStringLiteral("\r\n");

// A number that does not convert: reported by the enclosing object or list.
struct ConversionError {
    QString description;
};
// Nesting beyond the limit: ends the whole read.
struct TooDeep {};

// Every reader takes the document and one shared 1-based position, and leaves the position
// just after what it read.
class Reader {
public:
    explicit Reader(const QString& text) : s(text) {}

    JsonValue Documento(qsizetype& pos);

private:
    bool past(qsizetype pos) const { return pos < 1 || pos > s.size(); }
    QChar ch(qsizetype pos) const { return past(pos) ? QChar() : s.at(pos - 1); }
    // An entry quotes at most 20 characters of the document: a document of many misspelt
    // words must not make an error text of the whole rest after each one.
    QString next20(qsizetype pos) const { return past(pos) ? QString() : s.mid(pos - 1, 20); }
    // Quoted when a closing bracket is missing: the position is then past the end, where next20
    // would give nothing.
    QString last20() const { return s.right(20); }

    void SaltarBlancosJson(qsizetype& pos) const;
    std::shared_ptr<JsonDictionary> LeerObjetoJson(qsizetype& pos, int depth);
    std::shared_ptr<JsonList> LeerArregloJson(qsizetype& pos, int depth);
    JsonValue LeerValorJson(qsizetype& pos, int depth);
    QString LeerCadenaJson(qsizetype& pos) const;
    JsonValue LeerNumeroJson(qsizetype& pos) const;
    bool LeerBooleanoJson(qsizetype& pos) const;
    JsonValue LeerNuloJson(qsizetype& pos) const;
    QString LeerClaveJson(qsizetype& pos) const;
    void enter(qsizetype pos, int depth) const;

    const QString& s;
};

// An unpaired slash or star is remembered in pending, and the second of a pair decides the
// comment's kind: a slash runs to the line's end, a star to the closing star and slash. A newline
// drops the unpaired mark, but spaces, tabs and parentheses do not. An unclosed block takes the
// rest of the document.
void Reader::SaltarBlancosJson(qsizetype& pos) const {
    // Inside a comment only its own end counts: a star or slash in the comment's text (a
    // formula, an address) must not start another comment or end this one early.
    bool pending = false, inComment = false, inBlock = false;
    while (!past(pos)) {
        const QChar c = s.at(pos - 1);
        if (inBlock) {
            // Here pending means that the previous character was a star. It starts false, so a
            // slash right after the opening star does not close the block.
            if (c == u'/' && pending)
                pending = inComment = inBlock = false;
            else
                pending = c == u'*';
        } else if (inComment) {
            if (c == u'\r' || c == u'\n') pending = inComment = false;
        } else if (c == u'\r' || c == u'\n') {
            pending = false;
        } else if (c == u'\t' || c == u' ' || c == u'(' || c == u')') {
        } else if (c == u'/' || c == u'*') {
            // A single "/" or "*" before a token is skipped; two in a row open a comment.
            if (!pending) {
                pending = true;
            } else {
                pending = false;
                inComment = true;
                inBlock = c == u'*';
            }
        } else {
            return;
        }
        ++pos;
    }
}

// Depth 1 is the top-level object or list, so 200 levels are read and the 201st ends the read. The
// throw passes the ConversionError handlers untouched, and LeerJson then returns the empty value,
// dropping the tree built so far.
void Reader::enter(qsizetype pos, int depth) const {
    if (depth > JSON::kMaxNesting) {
        errores += QStringLiteral("Anidamiento excesivo en la posición %1").arg(pos) + kCrLf;
        throw TooDeep{};
    }
}

std::shared_ptr<JsonDictionary> Reader::LeerObjetoJson(qsizetype& pos, int depth) {
    auto dict = std::make_shared<JsonDictionary>();
    SaltarBlancosJson(pos);
    if (ch(pos) != u'{' || past(pos)) {
        errores += QStringLiteral("Invalid Object at position %1 : ").arg(pos) + next20(pos) + kCrLf;
        return dict;
    }
    enter(pos, depth);
    ++pos;
    // False ends the object with the members read so far: after a number that does not convert, or
    // after a repeated key, whose first value stays. A misspelt word needs no stepping over as in
    // lists, since LeerClaveJson consumes at least one character when it reads on from there.
    auto readMember = [&]() -> bool {
        const QString key = LeerClaveJson(pos);
        JsonValue value;
        try {
            value = LeerValorJson(pos, depth);
        } catch (const ConversionError& e) {
            errores += e.description + QStringLiteral(": ") + key + kCrLf;
            return false;
        }
        if (!dict->Add(key, value)) {
            errores += QStringLiteral("Esta clave ya está asociada a un elemento de esta colección: ") + key + kCrLf;
            return false;
        }
        return true;
    };
    for (;;) {
        SaltarBlancosJson(pos);
        if (past(pos)) {
            errores += QStringLiteral("Missing '}': ") + last20() + kCrLf;
            return dict;
        }
        const QChar c = ch(pos);
        if (c == u'}') {
            ++pos;
            return dict;
        }
        if (c == u',') {
            ++pos;
            SaltarBlancosJson(pos);
        }
        if (!readMember()) return dict;
    }
}

std::shared_ptr<JsonList> Reader::LeerArregloJson(qsizetype& pos, int depth) {
    auto list = std::make_shared<JsonList>();
    SaltarBlancosJson(pos);
    if (ch(pos) != u'[' || past(pos)) {
        errores += QStringLiteral("Invalid Array at position %1 : ").arg(pos) + next20(pos) + kCrLf;
        return list;
    }
    enter(pos, depth);
    ++pos;
    for (;;) {
        SaltarBlancosJson(pos);
        if (past(pos)) {
            errores += QStringLiteral("Missing ']': ") + last20() + kCrLf;
            return list;
        }
        const QChar c = ch(pos);
        if (c == u']') {
            ++pos;
            return list;
        }
        if (c == u',') {
            ++pos;
            SaltarBlancosJson(pos);
        }
        // Taken after blanks are skipped, because LeerValorJson skips them too and would otherwise
        // move the position even when it consumed no word, hiding the case tested below.
        const qsizetype before = pos;
        try {
            list->Add(LeerValorJson(pos, depth));
        } catch (const ConversionError& e) {
            errores += e.description + QStringLiteral(": ") + next20(pos) + kCrLf;
            return list;
        }
        // A misspelt true, false or null leaves the position on the word (its entry is already
        // recorded); step over the word, or the same word would be read again without end.
        if (pos == before) {
            do ++pos;
            while (!past(pos) && ch(pos).isLetter());
        }
    }
}

// The first character alone chooses the reader, and its case counts: "True" goes to
// LeerNumeroJson, not to the boolean reader. A nested object or list gets depth + 1, which enter
// checks.
JsonValue Reader::LeerValorJson(qsizetype& pos, int depth) {
    SaltarBlancosJson(pos);
    const QChar c = ch(pos);
    if (past(pos)) return LeerNumeroJson(pos);
    if (c == u'{') return LeerObjetoJson(pos, depth + 1);
    if (c == u'[') return LeerArregloJson(pos, depth + 1);
    if (c == u'"' || c == u'\'') return LeerCadenaJson(pos);
    if (c == u't' || c == u'f') return LeerBooleanoJson(pos);
    if (c == u'n') return LeerNuloJson(pos);
    return LeerNumeroJson(pos);
}

QString Reader::LeerCadenaJson(qsizetype& pos) const {
    SaltarBlancosJson(pos);
    const QChar quote = ch(pos);
    ++pos;
    cStringBuilder out;
    while (!past(pos)) {
        const QChar c = s.at(pos - 1);
        if (c == quote) {
            ++pos;
            return out.toString();
        }
        if (c != u'\\') {
            out.Append(QString(c));
            ++pos;
            continue;
        }
        ++pos;
        if (past(pos)) break;
        const QChar e = s.at(pos - 1);
        ++pos;
        switch (e.unicode()) {
            case 'b': out.Append(QString(QChar(8))); break;
            case 'f': out.Append(QString(QChar(12))); break;
            case 'n': out.Append(QStringLiteral("\n")); break;
            case 'r': out.Append(QStringLiteral("\r")); break;
            case 't': out.Append(QStringLiteral("\t")); break;
            case 'u': {
                // The four characters are read as hex up to the first non-digit; all four go.
                const QString four = s.mid(pos - 1, 4);
                // With 0041 the code goes 0, 0, 4, 65 and gives "A"; with 4g00 it stops at 4. Each
                // escape adds one UTF-16 unit, so a character beyond U+FFFF takes two escapes in a
                // row.
                ushort code = 0;
                for (QChar h : four) {
                    const int d = QStringLiteral("0123456789abcdef").indexOf(h.toLower());
                    if (d < 0 || h.unicode() > 127) break;
                    code = ushort(code * 16 + d);
                }
                out.Append(QString(QChar(code)));
                pos += four.size();
                break;
            }
            default: out.Append(QString(e)); break;  // also " \ / ' and unknown letters
        }
    }
    // An unterminated string is the value read so far, without an entry.
    return out.toString();
}

// Collects the run of allowed characters and leaves it to Decimal::fromText to judge their order.
// Conversion happens only at the first character outside the set: a document that ends inside a
// number, such as "[12", gives the empty value here and a missing-bracket entry from the list.
JsonValue Reader::LeerNumeroJson(qsizetype& pos) const {
    SaltarBlancosJson(pos);
    static const QString allowed = QStringLiteral("+-0123456789.eE");
    QString collected;
    while (!past(pos)) {
        const QChar c = s.at(pos - 1);
        if (!allowed.contains(c)) {
            QString why;
            const auto number = Decimal::fromText(collected, &why);
            if (!number) throw ConversionError{why};
            return *number;
        }
        collected += c;
        ++pos;
    }
    return JsonValue();
}

// Matches only the leading letters, without checking what follows the word. On a mismatch the
// position stays put, which LeerArregloJson relies on to notice an unread word, and the value is
// false rather than empty.
bool Reader::LeerBooleanoJson(qsizetype& pos) const {
    SaltarBlancosJson(pos);
    if (QStringView(s).mid(pos - 1, 4) == u"true") {
        pos += 4;
        return true;
    }
    if (QStringView(s).mid(pos - 1, 5) == u"false") {
        pos += 5;
        return false;
    }
    errores += QStringLiteral("Invalid Boolean at position %1 : ").arg(pos) + next20(pos) + kCrLf;
    return false;
}

JsonValue Reader::LeerNuloJson(qsizetype& pos) const {
    SaltarBlancosJson(pos);
    if (QStringView(s).mid(pos - 1, 4) == u"null") {
        pos += 4;
        return JsonValue::null();
    }
    errores += QStringLiteral("Invalid null value at position %1 : ").arg(pos) + next20(pos) + kCrLf;
    return JsonValue();
}

// Returns with the position after the colon, or at the offending character when a closing quote is
// not followed by one. Quotes are dropped and a colon between them is kept, so 'a:b' : 1 gives the
// key a:b.
QString Reader::LeerClaveJson(qsizetype& pos) const {
    SaltarBlancosJson(pos);
    bool inDouble = false, inSingle = false;
    QString key;
    while (!past(pos)) {
        const QChar c = s.at(pos - 1);
        if (c == u'"' || c == u'\'') {
            ++pos;
            bool& flag = c == u'"' ? inDouble : inSingle;
            flag = !flag;
            if (!flag) {
                SaltarBlancosJson(pos);
                if (past(pos) || ch(pos) != u':') {
                    errores += QStringLiteral("Invalid Key at position %1 : ").arg(pos) + key + kCrLf;
                    return key;
                }
            }
        } else if (c == u':') {
            ++pos;
            if (!inDouble && !inSingle) return key;
            key += c;
        } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
            ++pos;  // blanks never enter keys, quoted or not
        } else {
            key += c;
            ++pos;
        }
    }
    return key;
}

// Only an object or a list can be a document; a bare text or number gives the empty value and an
// entry.
JsonValue Reader::Documento(qsizetype& pos) {
    SaltarBlancosJson(pos);
    if (!past(pos) && ch(pos) == u'{') return LeerObjetoJson(pos, 1);
    if (!past(pos) && ch(pos) == u'[') return LeerArregloJson(pos, 1);
    errores = QStringLiteral("Invalid JSON");
    return JsonValue();
}

}  // namespace

namespace JSON {

JsonValue LeerJson(const QString& documento) {
    errores.clear();
    qsizetype pos = 1;
    Reader reader(documento);
    try {
        // The position is not looked at again, so text after the top-level value's closing bracket
        // is ignored without an entry.
        return reader.Documento(pos);
    } catch (const TooDeep&) {
        return JsonValue();
    }
}

QString ErroresJson() { return errores; }

}  // namespace JSON
