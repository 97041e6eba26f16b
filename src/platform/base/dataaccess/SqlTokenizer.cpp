/*
 * Cuts SQL text into adjoining tokens in one pass. tokenize() chooses a kind from the current
 * character and the next one, moves the end past the token and starts the following token there.
 * The order of the branches matters, as comments, N'...' literals and numbers must be recognised
 * before the general word and punctuation cases. The helpers keep no state between calls.
 */
#include "dataaccess/SqlTokenizer.h"

namespace {

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
// "@" and "#" are also word parts, so "@@ROWCOUNT" and "##t" each stay one word.
bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}
// Combining marks are accepted so that a letter written with a separate accent does not break the
// word.
bool isWordPart(QChar c) { return isWordStart(c) || isDigit(c) || c == QLatin1Char('$') || c.isMark(); }

// Scans from `i` (on the opening character) to just after the closing `close`; a doubled
// closing character stands for itself. Returns the end of the text when unterminated.
qsizetype scanQuoted(QStringView s, qsizetype i, QChar close, bool& lineBreak) {
    const qsizetype n = s.size();
    for (++i; i < n; ++i) {
        if (isLineBreak(s[i])) lineBreak = true;
        if (s[i] == close) {
            // In 'it''s' the quote at 3 is followed by another at 4, so both are skipped; the one
            // at 6 stands alone and the result is 7.
            if (i + 1 < n && s[i + 1] == close) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return n;
}

}  // namespace

std::vector<SqlToken> SqlTokenizer::tokenize(QStringView s) {
    std::vector<SqlToken> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        SqlToken t;
        t.start = i;
        const QChar c = s[i];
        // A null character at the end of the text lets the two-character tests below fail without
        // bounds checks of their own.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        qsizetype end = i + 1;
        // Receives breaks found inside literals and quoted names, which are dropped: t.lineBreak
        // stays false for those tokens.
        bool unusedBreak = false;
        if (c.isSpace()) {
            t.kind = SqlToken::Kind::Space;
            while (end < n && s[end].isSpace()) ++end;
            for (qsizetype k = i; k < end && !t.lineBreak; ++k) t.lineBreak = isLineBreak(s[k]);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Stops before the line break, which then falls into the following Space token and is
            // flagged there.
            t.kind = SqlToken::Kind::Comment;
            while (end < n && !isLineBreak(s[end])) ++end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            t.kind = SqlToken::Kind::Comment;
            int depth = 1;
            end = i + 2;
            while (end < n && depth > 0) {
                if (s[end] == QLatin1Char('/') && end + 1 < n && s[end + 1] == QLatin1Char('*')) {
                    ++depth;
                    end += 2;
                } else if (s[end] == QLatin1Char('*') && end + 1 < n && s[end + 1] == QLatin1Char('/')) {
                    --depth;
                    end += 2;
                } else {
                    if (isLineBreak(s[end])) t.lineBreak = true;
                    ++end;
                }
            }
        } else if (c == QLatin1Char('\'')) {
            t.kind = SqlToken::Kind::String;
            end = scanQuoted(s, i, c, unusedBreak);
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\'')) {
            t.kind = SqlToken::Kind::String;
            t.national = true;
            // Scanning starts at the quote, one past the N, while t.start still includes the N. As
            // a word, the N would be split from its literal.
            end = scanQuoted(s, i + 1, next, unusedBreak);
        } else if (c == QLatin1Char('[')) {
            t.kind = SqlToken::Kind::QuotedName;
            end = scanQuoted(s, i, QLatin1Char(']'), unusedBreak);
        } else if (c == QLatin1Char('"')) {
            t.kind = SqlToken::Kind::QuotedName;
            end = scanQuoted(s, i, c, unusedBreak);
        } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(next))) {
            t.kind = SqlToken::Kind::Number;
            if (c == QLatin1Char('0') && (next == QLatin1Char('x') || next == QLatin1Char('X'))) {
                end = i + 2;
                while (end < n && isHexDigit(s[end])) ++end;
            } else {
                // Restarts at the first character so that ".5" passes through the same steps: no
                // digits, then the point, then the 5.
                end = i;
                while (end < n && isDigit(s[end])) ++end;
                if (end < n && s[end] == QLatin1Char('.')) {
                    ++end;
                    while (end < n && isDigit(s[end])) ++end;
                }
                if (end < n && (s[end] == QLatin1Char('e') || s[end] == QLatin1Char('E'))) {
                    // Looks ahead without moving the end: "1e+3" is one number, but "1e" gives the
                    // number "1" and the word "e", as no digit follows.
                    qsizetype e = end + 1;
                    if (e < n && (s[e] == QLatin1Char('+') || s[e] == QLatin1Char('-'))) ++e;
                    if (e < n && isDigit(s[e])) {
                        end = e;
                        while (end < n && isDigit(s[end])) ++end;
                    }
                }
            }
        } else if (isWordStart(c)) {
            t.kind = SqlToken::Kind::Word;
            while (end < n && isWordPart(s[end])) ++end;
        } else {
            t.kind = SqlToken::Kind::Punctuation;
            static const char* const pairs[] = {"<>", "<=", ">=", "!=", "||", "=="};
            for (const char* p : pairs) {
                if (c == QLatin1Char(p[0]) && next == QLatin1Char(p[1])) end = i + 2;
            }
            // Keeps both halves of a surrogate pair in one token, so its text is never half a
            // character.
            if (end == i + 1 && c.isHighSurrogate() && next.isLowSurrogate()) end = i + 2;
        }
        t.length = end - i;
        tokens.push_back(t);
        i = end;
    }
    return tokens;
}
