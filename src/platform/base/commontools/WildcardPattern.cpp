/*
 * Compiles a wildcard pattern into tokens and matches whole texts against them. compile() stores
 * upper-cased characters and set bounds, plus literal_ when no wildcard was found; matches()
 * upper-cases the text as it reads and takes either the plain comparison or the token walk.
 * Matching changes no member, so one compiled pattern serves many texts, while Like() compiles
 * anew on each call.
 */
#include "commontools/WildcardPattern.h"

#include <QChar>

namespace CommonTools {
namespace {

// Both sides are compared upper-cased, as the suite's text comparison does.
inline char16_t upper(char16_t c) {
    // One unit always maps to one unit, so upper-casing keeps the length that the literal
    // comparison relies on. ASCII skips the Unicode lookup.
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return static_cast<char16_t>(QChar::toUpper(char32_t(c)));
}

}  // namespace

std::optional<WildcardPattern> WildcardPattern::compile(QStringView pattern) {
    WildcardPattern p;
    bool literal = true;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern.at(i).unicode();
        Token t{Token::Literal};
        switch (c) {
        case u'*':
            // A run of stars is one star.
            if (!p.tokens_.empty() && p.tokens_.back().kind == Token::Star) continue;
            t.kind = Token::Star;
            break;
        case u'?':
            t.kind = Token::Any;
            break;
        case u'#':
            t.kind = Token::Digit;
            break;
        case u'[': {
            // The first "]" closes the list, so a list cannot hold that character.
            const qsizetype cierre = pattern.indexOf(u']', i + 1);
            if (cierre < 0) return std::nullopt;
            QStringView lista = pattern.mid(i + 1, cierre - i - 1);
            i = cierre;
            // "[]" stands for no character at all.
            if (lista.isEmpty()) {
                // No token is stored, but the pattern no longer counts as literal: "a[]b" is
                // matched through its two tokens.
                literal = false;
                continue;
            }
            t.kind = Token::Set;
            // In "[!]" nothing follows the mark, so "!" is then an ordinary member of the list.
            if (lista.front() == u'!' && lista.size() > 1) {
                t.negated = true;
                lista = lista.mid(1);
            }
            // All sets share ranges_, and each keeps a half-open slice of it. As the first set,
            // "[a-cx]" adds (A,C) and (X,X) and gets setBegin 0, setEnd 2. Indexes stay valid when
            // the vector grows.
            t.setBegin = static_cast<unsigned>(p.ranges_.size());
            for (qsizetype k = 0; k < lista.size(); ++k) {
                const char16_t desde = upper(lista.at(k).unicode());
                // A "-" between two characters makes a range; at either end it is itself.
                if (k + 2 < lista.size() && lista.at(k + 1) == u'-') {
                    const char16_t hasta = upper(lista.at(k + 2).unicode());
                    if (hasta < desde) return std::nullopt;
                    p.ranges_.emplace_back(desde, hasta);
                    k += 2;
                } else {
                    p.ranges_.emplace_back(desde, desde);
                }
            }
            t.setEnd = static_cast<unsigned>(p.ranges_.size());
            break;
        }
        default:
            t.ch = upper(c);
            break;
        }
        if (t.kind != Token::Literal) literal = false;
        p.tokens_.push_back(t);
    }
    // An empty pattern also ends up here: literal_ is set to "" and matches only an empty text.
    if (literal) {
        QString texto;
        texto.reserve(static_cast<qsizetype>(p.tokens_.size()));
        for (const Token& t : p.tokens_) texto.append(QChar(t.ch));
        p.literal_ = texto;
    }
    return p;
}

// `c` must already be upper-cased, like the stored characters and bounds. matches() handles stars
// itself before calling this.
bool WildcardPattern::one(const Token& token, char16_t c) const {
    switch (token.kind) {
    case Token::Literal:
        return token.ch == c;
    case Token::Any:
        return true;
    case Token::Digit:
        return c >= u'0' && c <= u'9';
    case Token::Set: {
        bool dentro = false;
        for (unsigned r = token.setBegin; r < token.setEnd && !dentro; ++r)
            dentro = c >= ranges_[r].first && c <= ranges_[r].second;
        return dentro != token.negated;
    }
    case Token::Star:
        break;
    }
    return false;
}

bool WildcardPattern::matches(QStringView text) const {
    if (literal_) {
        // Most typed texts hold no wildcard: a plain comparison of equal lengths.
        const QString& lit = *literal_;
        if (text.size() != lit.size()) return false;
        const QChar* a = text.data();
        const QChar* b = lit.constData();
        for (qsizetype i = 0; i < text.size(); ++i)
            if (upper(a[i].unicode()) != b[i].unicode()) return false;
        return true;
    }
    // Greedy match that backs up to the last star: linear for one star, never exponential.
    const size_t n = static_cast<size_t>(text.size());
    const size_t m = tokens_.size();
    // estrellaP is the token after the last star and estrellaT the text position where that token
    // is tried. With "*ab" on "aab", "b" fails at position 1, so the star takes one character and
    // the retry from 1 succeeds.
    size_t t = 0, p = 0, estrellaP = 0, estrellaT = 0;
    bool hayEstrella = false;
    while (t < n) {
        if (p < m && tokens_[p].kind == Token::Star) {
            hayEstrella = true;
            estrellaP = ++p;
            estrellaT = t;
        } else if (p < m && one(tokens_[p], upper(text.at(static_cast<qsizetype>(t)).unicode()))) {
            ++p;
            ++t;
        } else if (hayEstrella) {
            p = estrellaP;
            t = ++estrellaT;
        } else {
            return false;
        }
    }
    while (p < m && tokens_[p].kind == Token::Star) ++p;
    // Anything but stars left over means the text ended too soon: "ab*" matches "ab", "ab?" does
    // not.
    return p == m;
}

bool Like(QStringView text, QStringView pattern) {
    const std::optional<WildcardPattern> p = WildcardPattern::compile(pattern);
    return p && p->matches(text);
}

}  // namespace CommonTools
