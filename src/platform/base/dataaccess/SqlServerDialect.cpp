#include "dataaccess/SqlServerDialect.h"

#include <QDateTime>
#include <QSet>
#include <sqlite3.h>

#include "dataaccess/SqlServerFunctions.h"
#include "dataaccess/SqlStatementSplitter.h"
#include "dataaccess/SqlTokenizer.h"
#include "workstation/Clock.h"

namespace {

SqlServerFunctions::LocalDateTime programClock() {
    const QDateTime now = Clock::now().toLocalTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Table hints SQLite has no use for (it never reads uncommitted rows nor takes row locks).
const QSet<QString>& tableHints() {
    static const QSet<QString> hints = {
        QStringLiteral("NOLOCK"),    QStringLiteral("READUNCOMMITTED"), QStringLiteral("UPDLOCK"),
        QStringLiteral("ROWLOCK"),   QStringLiteral("HOLDLOCK"),        QStringLiteral("PAGLOCK"),
        QStringLiteral("TABLOCK"),   QStringLiteral("TABLOCKX"),        QStringLiteral("XLOCK"),
        QStringLiteral("READPAST"),  QStringLiteral("READCOMMITTED"),   QStringLiteral("REPEATABLEREAD"),
        QStringLiteral("SERIALIZABLE"), QStringLiteral("NOWAIT"),
    };
    return hints;
}

// Words that end a select list.
const QSet<QString>& selectListEnds() {
    static const QSet<QString> words = {
        QStringLiteral("FROM"),  QStringLiteral("INTO"),   QStringLiteral("WHERE"),     QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("UNION"),     QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("LIMIT"), QStringLiteral("WINDOW"), QStringLiteral("OPTION"),
        QStringLiteral("FOR"),
    };
    return words;
}

// Words that never stand as an operand of "+".
const QSet<QString>& operandStops() {
    static const QSet<QString> words = {
        QStringLiteral("CASE"),   QStringLiteral("END"),    QStringLiteral("AND"),     QStringLiteral("OR"),
        QStringLiteral("NOT"),    QStringLiteral("SELECT"), QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("THEN"),   QStringLiteral("ELSE"),   QStringLiteral("WHEN"),    QStringLiteral("AS"),
        QStringLiteral("IS"),     QStringLiteral("IN"),     QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"),
        QStringLiteral("ON"),     QStringLiteral("SET"),    QStringLiteral("VALUES"),  QStringLiteral("EXISTS"),
        QStringLiteral("DISTINCT"), QStringLiteral("BY"),   QStringLiteral("TOP"),     QStringLiteral("NULL"),
        QStringLiteral("ESCAPE"), QStringLiteral("COLLATE"), QStringLiteral("ALL"),    QStringLiteral("ANY"),
    };
    return words;
}

bool isCompoundWord(const QString& w) {
    return w == QLatin1String("UNION") || w == QLatin1String("EXCEPT") || w == QLatin1String("INTERSECT");
}

// Rewrites one text: every change is recorded against a token (dropped, replaced, or text
// placed before or after it), so literals, comments and quoted names pass through untouched.
class Rewriter {
public:
    explicit Rewriter(const QString& sql) : sql_(sql), tokens_(SqlTokenizer::tokenize(sql)), edits_(tokens_.size()) {}

    QString run() {
        for (const SqlStatementSpan& span : SqlStatementSplitter::split(sql_, tokens_)) rewriteStatement(span);
        QString out;
        out.reserve(sql_.size() + 32);
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const Edit& e = edits_[i];
            put(out, e.before);
            // A dropped token stays dropped even when an earlier pass rewrote it (TOP's count
            // is moved whole, rewritten, to its LIMIT).
            if (!e.dropped) put(out, e.replaced ? e.replacement : tokens_[i].text(sql_).toString());
            put(out, e.after);
        }
        return out;
    }

private:
    // Two pieces the rewrite brings together (what stood between them dropped) must not read
    // as one token: 'a' 'b', never 'a''b' (one literal with a quote inside); [a] ]; - - and
    // / *, never a comment that takes in the rest of the text; t WHERE, never tWHERE.
    static void put(QString& out, const QString& piece) {
        if (!piece.isEmpty() && !out.isEmpty() && readAsOne(out.back(), piece.front())) out += QLatin1Char(' ');
        out += piece;
    }
    static bool readAsOne(QChar last, QChar first) {
        const auto wordChar = [](QChar c) {
            return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') ||
                   c == QLatin1Char('$');
        };
        if (last == first && QStringLiteral("'\"]-").contains(last)) return true;
        return (last == QLatin1Char('/') && first == QLatin1Char('*')) || (wordChar(last) && wordChar(first));
    }

    struct Edit {
        QString before;
        QString replacement;
        QString after;
        bool replaced = false;
        bool dropped = false;
    };

    // Positions below index sig_, the significant tokens of the statement being rewritten.
    const SqlToken& tok(std::size_t k) const { return tokens_[sig_[k]]; }
    QStringView text(std::size_t k) const { return tok(k).text(sql_); }
    QString word(std::size_t k) const {
        return k < sig_.size() && tok(k).kind == SqlToken::Kind::Word ? text(k).toString().toUpper() : QString();
    }
    bool punct(std::size_t k, char c) const { return k < sig_.size() && tok(k).isPunctuation(sql_, c); }
    bool isName(std::size_t k) const {
        return k < sig_.size() && (tok(k).kind == SqlToken::Kind::Word || tok(k).kind == SqlToken::Kind::QuotedName);
    }
    void replace(std::size_t k, const QString& text) {
        edits_[sig_[k]].replaced = true;
        edits_[sig_[k]].replacement = text;
    }
    // Drops the tokens from significant position `from` up to, not including, position `to`
    // (the blanks and comments in between too).
    void dropRange(std::size_t from, std::size_t to) {
        const std::size_t stop = to < sig_.size() ? sig_[to] : spanEnd_;
        for (std::size_t i = sig_[from]; i < stop; ++i) edits_[i].dropped = true;
    }
    // Position of the ")" matching the "(" at k, or sig_.size().
    std::size_t matching(std::size_t k) const {
        int depth = 0;
        for (std::size_t q = k; q < sig_.size(); ++q) {
            if (punct(q, '(')) ++depth;
            if (punct(q, ')') && --depth == 0) return q;
        }
        return sig_.size();
    }

    void rewriteStatement(const SqlStatementSpan& span) {
        sig_.clear();
        for (std::size_t i = span.first; i < span.end; ++i) {
            if (tokens_[i].significant()) sig_.push_back(i);
        }
        spanEnd_ = span.end;
        for (std::size_t k = 0; k < sig_.size(); ++k) rewriteToken(k);
        for (std::size_t k = 0; k < sig_.size(); ++k) rewritePlusChain(k);
        // Select lists and TOP after the token rewrites: their ends are found on the original
        // tokens, and an outer statement's LIMIT must land after its subqueries' rewrites.
        for (std::size_t k = 0; k < sig_.size(); ++k) {
            if (word(k) == QLatin1String("SELECT")) rewriteSelect(k);
        }
        // Last: it wraps the body's end, after any LIMIT placed there.
        if (word(0) == QLatin1String("IF")) rewriteIfExists();
    }

    // First position after the operand of "+" that starts at k (a name, a qualified name, a
    // literal, a function call or a parenthesized group), or 0 when none starts there.
    std::size_t operandEnd(std::size_t k) const {
        if (k >= sig_.size()) return 0;
        const SqlToken::Kind kind = tok(k).kind;
        if (kind == SqlToken::Kind::String || kind == SqlToken::Kind::Number) return k + 1;
        if (punct(k, '(')) {
            const std::size_t close = matching(k);
            return close < sig_.size() ? close + 1 : 0;
        }
        std::size_t q = k;
        while (true) {
            if (!isName(q) || operandStops().contains(word(q))) return 0;
            if (!punct(q + 1, '.')) break;
            q += 2;
        }
        if (!punct(q + 1, '(')) return q + 1;
        const std::size_t close = matching(q + 1);
        return close < sig_.size() ? close + 1 : 0;
    }

    // SQL Server's "+" joins texts and adds numbers, by the operands' types; SQLite's only adds
    // (a text of digits becomes its number, any other text 0). A chain of operands joined by
    // "+" becomes SQLSERVER_PLUS(a, b, ...), which decides by the values' types as SQL Server
    // does by the columns': Cliente + Codigo + Sucursal joins, IMPORTE + IMPORTEIVA adds. A
    // chain with a number literal is arithmetic and stays as written, and so does one of text
    // literals only, which our own code writes with CONCAT. A chain next to a stronger or
    // equal operator (a * b + c, a - b + c) is left alone: its grouping would change.
    void rewritePlusChain(std::size_t k) {
        if (punct(k, '(') && k > 0 && isName(k - 1)) return;  // a call's arguments, not a group
        if (k > 0) {
            const SqlToken& before = tok(k - 1);
            if (before.kind == SqlToken::Kind::Punctuation && before.length <= 2 &&
                QStringLiteral("+-*/%|~.&^").contains(text(k - 1).at(0)))
                return;
        }
        std::vector<std::size_t> pluses;
        bool numberLiteral = false, onlyTextLiterals = true;
        std::size_t end = k;
        while (true) {
            const std::size_t next = operandEnd(end);
            if (next == 0) return;
            numberLiteral = numberLiteral || tok(end).kind == SqlToken::Kind::Number;
            onlyTextLiterals = onlyTextLiterals && tok(end).kind == SqlToken::Kind::String;
            end = next;
            if (!punct(end, '+')) break;
            pluses.push_back(end);
            ++end;
        }
        if (pluses.empty() || numberLiteral || onlyTextLiterals) return;
        if (end < sig_.size() && tok(end).kind == SqlToken::Kind::Punctuation && tok(end).length <= 2 &&
            (QStringLiteral("-*/%|&^").contains(text(end).at(0)) || punct(end, '.')))
            return;
        edits_[sig_[k]].before += QStringLiteral("SQLSERVER_PLUS(");
        for (std::size_t p : pluses) replace(p, QStringLiteral(","));
        edits_[sig_[end - 1]].after += QLatin1Char(')');
    }

    // T-SQL's guarded statement "IF [NOT] EXISTS (query) INSERT|UPDATE|DELETE ..." has no
    // SQLite form; the test moves into a common table expression the statement then reads:
    //   WITH buzon_if(ok) AS (SELECT [NOT] EXISTS (query))
    //   INSERT INTO t (a) SELECT * FROM (VALUES (...)) WHERE (SELECT ok FROM buzon_if)
    //   UPDATE t SET ... WHERE (SELECT ok FROM buzon_if) AND (condition)
    // An IF with anything else (ELSE, BEGIN, a variable test) is left to fail visibly.
    void rewriteIfExists() {
        std::size_t p = 1;
        if (word(p) == QLatin1String("NOT")) ++p;
        if (word(p) != QLatin1String("EXISTS") || !punct(p + 1, '(')) return;
        const std::size_t close = matching(p + 1);
        const std::size_t body = close + 1;
        const QString kind = word(body);
        if (body >= sig_.size() ||
            (kind != QLatin1String("INSERT") && kind != QLatin1String("UPDATE") && kind != QLatin1String("DELETE")))
            return;
        // The body must run to the end of the statement, outside any parenthesis.
        std::size_t source = 0, where = 0;
        int depth = 0;
        for (std::size_t q = body + 1; q < sig_.size(); ++q) {
            const QString w = word(q);
            if (punct(q, '(')) ++depth;
            else if (punct(q, ')')) --depth;
            else if (depth == 0 && w == QLatin1String("ELSE")) return;
            else if (depth == 0 && source == 0 && kind == QLatin1String("INSERT") &&
                     (w == QLatin1String("VALUES") || w == QLatin1String("SELECT")))
                source = q;
            else if (depth == 0 && where == 0 && kind != QLatin1String("INSERT") && w == QLatin1String("WHERE"))
                where = q;
        }
        std::size_t last = sig_.size();
        while (last > body && edits_[sig_[last - 1]].dropped) --last;
        if (depth != 0 || (kind == QLatin1String("INSERT") && source == 0) || (where != 0 && where + 1 >= last)) return;
        const QString test = QStringLiteral("(SELECT ok FROM buzon_if)");
        if (kind == QLatin1String("INSERT")) {
            edits_[sig_[source]].before += QStringLiteral("SELECT * FROM (");
            edits_[sig_[last - 1]].after += QStringLiteral(") WHERE ") + test;
        } else if (where != 0) {
            edits_[sig_[where + 1]].before += test + QStringLiteral(" AND (");
            edits_[sig_[last - 1]].after += QLatin1Char(')');
        } else {
            edits_[sig_[last - 1]].after += QStringLiteral(" WHERE ") + test;
        }
        replace(0, QStringLiteral("WITH buzon_if(ok) AS (SELECT"));
        edits_[sig_[close]].after += QLatin1Char(')');
    }

    void rewriteToken(std::size_t k) {
        const SqlToken& t = tok(k);
        if (t.kind == SqlToken::Kind::String) {
            // N'x': SQLite text is Unicode already. Right after another literal ('a'N'b') the
            // N gives way to a blank, so the two never read as one literal with a quote inside.
            if (t.national)
                replace(k, (t.start > 0 && sql_.at(t.start - 1) == QLatin1Char('\'') ? QStringLiteral(" ") : QString()) +
                               text(k).mid(1).toString());
            return;
        }
        // A table named with its database ("[base].DBO.T", "base..T"): the embedded database is
        // one file, so the table's own name is enough.
        if (isName(k) && punct(k + 1, '.') &&
            (punct(k + 2, '.') || ((word(k + 2) == QLatin1String("DBO") ||
                                    (isName(k + 2) && text(k + 2).compare(QLatin1String("[dbo]"), Qt::CaseInsensitive) == 0)) &&
                                   punct(k + 3, '.')))) {
            dropRange(k, punct(k + 2, '.') ? k + 3 : k + 4);
            return;
        }
        const QString w = word(k);
        if (t.kind == SqlToken::Kind::QuotedName && text(k).compare(QLatin1String("[dbo]"), Qt::CaseInsensitive) == 0 &&
            punct(k + 1, '.')) {
            dropRange(k, k + 2);
            return;
        }
        if (w.isEmpty()) {
            if (punct(k, '(')) dropHint(k, k);
            return;
        }
        if (w == QLatin1String("DBO") && punct(k + 1, '.')) {
            dropRange(k, k + 2);
        } else if (w == QLatin1String("WITH") && punct(k + 1, '(')) {
            dropHint(k, k + 1);
        } else if (w.startsWith(QLatin1String("@ADMIN_")) && w.size() > 7) {
            // The admin tables live in the same embedded database under their plain names.
            replace(k, text(k).mid(7).toString());
        } else if (w == QLatin1String("@@IDENTITY")) {
            // The connection's last inserted key; as on SQL Server, per connection.
            replace(k, QStringLiteral("last_insert_rowid()"));
        } else if (w == QLatin1String("SCOPE_IDENTITY") && punct(k + 1, '(') && punct(k + 2, ')')) {
            replace(k, QStringLiteral("last_insert_rowid"));
        } else if (w == QLatin1String("@@ROWCOUNT")) {
            replace(k, QStringLiteral("changes()"));
        } else if (w == QLatin1String("ISNULL") && punct(k + 1, '(')) {
            replace(k, QStringLiteral("IFNULL"));  // ISNULL is an SQLite operator
        } else if ((w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) && punct(k + 1, '(')) {
            // LEFT/RIGHT are join keywords to SQLite; quoted they name the functions.
            replace(k, QLatin1Char('"') + text(k).toString() + QLatin1Char('"'));
        } else if (w == QLatin1String("CONVERT") && punct(k + 1, '(')) {
            quoteConvertType(k + 2);
        } else if ((w == QLatin1String("DELETE") || w == QLatin1String("INSERT")) && atStatementStart(k)) {
            completeDeleteInsert(k, w);
        }
    }

    // "WITH (NOLOCK)", "(nolock)", "WITH (NOLOCK, ROWLOCK)": dropped when everything inside
    // the parentheses is a hint. A bare "(hint)" counts only after a table name or alias.
    void dropHint(std::size_t from, std::size_t open) {
        if (from == open && (from == 0 || !isName(from - 1) || word(from - 1) == QLatin1String("IN") ||
                             word(from - 1) == QLatin1String("VALUES")))
            return;
        const std::size_t close = matching(open);
        if (close >= sig_.size() || close == open + 1) return;
        for (std::size_t q = open + 1; q < close; ++q) {
            const bool hint = (q - open) % 2 == 1 ? tableHints().contains(word(q)) : punct(q, ',');
            if (!hint) return;
        }
        // The blanks before the hint go with it; those after it separate what follows. A line
        // break that ends a "--" comment stays, or the comment would take in what follows.
        std::size_t first = sig_[from];
        while (from > 0 && first - 1 > sig_[from - 1] && tokens_[first - 1].kind == SqlToken::Kind::Space &&
               !endsLineComment(first - 1))
            --first;
        for (std::size_t i = first; i <= sig_[close]; ++i) edits_[i].dropped = true;
    }

    // The blank at token i ends the "--" comment before it.
    bool endsLineComment(std::size_t i) const {
        return i > 0 && tokens_[i - 1].kind == SqlToken::Kind::Comment &&
               tokens_[i - 1].text(sql_).startsWith(QLatin1String("--"));
    }

    bool atStatementStart(std::size_t k) const {
        if (k == 0) return true;
        const QString previous = word(k - 1);
        // After ")": the statement of a WITH, or the one an IF EXISTS (...) guards.
        const bool afterHead = punct(k - 1, ')') && (word(0) == QLatin1String("WITH") || word(0) == QLatin1String("IF"));
        return punct(k - 1, ';') || previous == QLatin1String("BEGIN") || previous == QLatin1String("THEN") ||
               previous == QLatin1String("ELSE") || afterHead;
    }

    // "DELETE tabla WHERE" and "INSERT tabla (...)" are T-SQL's short forms.
    void completeDeleteInsert(std::size_t k, const QString& w) {
        if (!isName(k + 1)) return;
        const QString next = word(k + 1);
        if (w == QLatin1String("DELETE")) {
            if (next == QLatin1String("FROM") || next == QLatin1String("TOP")) return;
            // "DELETE alias FROM tabla JOIN ..." has no SQLite form; leave it to fail visibly.
            std::size_t after = k + 2;
            if (punct(after, '.')) after += 2;
            if (word(after) == QLatin1String("FROM")) return;
            edits_[sig_[k + 1]].before += QStringLiteral("FROM ");
        } else {
            if (next == QLatin1String("INTO") || next == QLatin1String("OR") || next == QLatin1String("TOP")) return;
            edits_[sig_[k + 1]].before += QStringLiteral("INTO ");
        }
    }

    // CONVERT(Decimal(14,2), x) -> CONVERT('Decimal(14,2)', x): the function needs the type as
    // a value, and SQLite would read a bare type name as a column.
    void quoteConvertType(std::size_t k) {
        if (k >= sig_.size() || tok(k).kind != SqlToken::Kind::Word) return;
        std::size_t end = k + 1;
        if (punct(end, '(')) {
            end = matching(end) + 1;
            // Only a length or a precision follows a type name: anything else (a function call,
            // a literal) is no type, and quoting it would take its literals apart.
            for (std::size_t q = k + 2; q + 1 < end; ++q) {
                if (tok(q).kind != SqlToken::Kind::Number && !punct(q, ',') && word(q) != QLatin1String("MAX")) return;
            }
        }
        if (!punct(end, ',')) return;
        QString type;
        for (std::size_t q = k; q < end; ++q) type += text(q);
        dropRange(k, end);
        edits_[sig_[k]].before += QLatin1Char('\'') + type + QLatin1Char('\'');
    }

    void rewriteSelect(std::size_t k) {
        std::size_t p = k + 1;
        if (word(p) == QLatin1String("ALL") || word(p) == QLatin1String("DISTINCT")) ++p;
        QString limit;
        std::size_t listStart = p;
        if (word(p) == QLatin1String("TOP")) {
            std::size_t after = 0;  // first position after the count; 0 when there is none
            if (punct(p + 1, '(')) {
                const std::size_t close = matching(p + 1);
                if (close < sig_.size()) after = close + 1;
            } else if (p + 1 < sig_.size() &&
                       (tok(p + 1).kind == SqlToken::Kind::Number ||
                        (tok(p + 1).kind == SqlToken::Kind::Word && text(p + 1).startsWith(QLatin1Char('@'))))) {
                after = p + 2;
            }
            // PERCENT and WITH TIES have no LIMIT form: left as they are, they fail visibly.
            const bool plain = word(after) != QLatin1String("PERCENT") &&
                               !(word(after) == QLatin1String("WITH") && word(after + 1) == QLatin1String("TIES"));
            if (after > 0 && plain) {
                // Joined as the whole text is: a hint dropped inside the count must not leave
                // two literals or names reading as one ([a](nolock)]'b' is [a] ]'b', not [a]]'b').
                for (std::size_t q = p + 1; q < after; ++q) {
                    if (q > p + 1 && tok(q).start > tok(q - 1).start + tok(q - 1).length) limit += QLatin1Char(' ');
                    const Edit& e = edits_[sig_[q]];
                    put(limit, e.before);
                    if (!e.dropped) put(limit, e.replaced ? e.replacement : text(q).toString());
                    put(limit, e.after);
                }
                listStart = after;
            }
        }
        rewriteAliases(listStart);
        // The count leaves its place only once its LIMIT is placed: a TOP with nothing after it
        // stays as written (and fails visibly) rather than vanish.
        if (!limit.isEmpty() && placeLimit(k, listStart, limit)) {
            dropRange(p, listStart);
            // The count's rewrites went with it to the LIMIT: none of them stays behind.
            const std::size_t stop = listStart < sig_.size() ? sig_[listStart] : spanEnd_;
            for (std::size_t i = sig_[p]; i < stop; ++i) {
                edits_[i].before.clear();
                edits_[i].after.clear();
            }
        }
    }

    // T-SQL's "name = expression" in a select list names the column; SQLite would compare.
    void rewriteAliases(std::size_t from) {
        int depth = 0, caseDepth = 0;
        std::size_t itemStart = from;
        for (std::size_t q = from; q <= sig_.size(); ++q) {
            bool itemEnd = q == sig_.size();
            bool listEnd = itemEnd;
            if (!itemEnd) {
                const QString w = word(q);
                if (punct(q, '(')) ++depth;
                else if (punct(q, ')')) {
                    if (depth == 0) listEnd = itemEnd = true;
                    else --depth;
                } else if (w == QLatin1String("CASE")) ++caseDepth;
                else if (w == QLatin1String("END")) {
                    if (caseDepth == 0) listEnd = itemEnd = true;
                    else --caseDepth;
                } else if (depth == 0 && caseDepth == 0) {
                    if (punct(q, ',')) itemEnd = true;
                    else if (punct(q, ';') || selectListEnds().contains(w)) listEnd = itemEnd = true;
                }
            }
            if (itemEnd) {
                if (q > itemStart + 2 && isName(itemStart) && !text(itemStart).startsWith(QLatin1Char('@')) &&
                    punct(itemStart + 1, '=')) {
                    const QString name = text(itemStart).toString();
                    dropRange(itemStart, itemStart + 2);
                    edits_[sig_[q - 1]].after += QStringLiteral(" AS ") + name;
                }
                itemStart = q + 1;
            }
            if (listEnd) return;
        }
    }

    // The LIMIT goes after the last token of this SELECT: before the ")" closing a subquery,
    // before a compound operator (then the select is wrapped, since SQLite's LIMIT would bind
    // the whole compound), or at the end of the statement.
    bool placeLimit(std::size_t select, std::size_t from, const QString& limit) {
        int depth = 0, caseDepth = 0;
        std::size_t q = from;
        bool compound = false;
        for (; q < sig_.size(); ++q) {
            const QString w = word(q);
            if (punct(q, '(')) {
                ++depth;
            } else if (punct(q, ')')) {
                if (depth == 0) break;
                --depth;
            } else if (w == QLatin1String("CASE")) {
                ++caseDepth;
            } else if (w == QLatin1String("END")) {
                if (caseDepth == 0) break;
                --caseDepth;
            } else if (depth == 0 && (punct(q, ';') || isCompoundWord(w))) {
                compound = isCompoundWord(w);
                break;
            }
        }
        // After the last token that stays: a dropped hint at the end leaves no gap before LIMIT.
        std::size_t last = q;
        while (last > from && edits_[sig_[last - 1]].dropped) --last;
        if (last == from) return false;
        const QString before = select > 0 ? word(select - 1) : QString();
        compound = compound || isCompoundWord(before) ||
                   (before == QLatin1String("ALL") && select > 1 && isCompoundWord(word(select - 2)));
        if (compound) {
            edits_[sig_[select]].before += QStringLiteral("SELECT * FROM (");
            edits_[sig_[last - 1]].after += QStringLiteral(" LIMIT ") + limit + QLatin1Char(')');
        } else {
            edits_[sig_[last - 1]].after += QStringLiteral(" LIMIT ") + limit;
        }
        return true;
    }

    const QString& sql_;
    std::vector<SqlToken> tokens_;
    std::vector<Edit> edits_;
    std::vector<std::size_t> sig_;
    std::size_t spanEnd_ = 0;
};

}  // namespace

namespace SqlServerDialect {

bool registerOn(sqlite3* db) {
    if (!db) return false;
    SqlServerFunctions::setClock(&programClock);
    return SqlServerFunctions::registerAll(db) == SQLITE_OK;
}

QString prepareForSqlite(const QString& sql) { return Rewriter(sql).run(); }

QStringList splitBatch(const QString& sql) {
    const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    QStringList statements;
    for (const SqlStatementSpan& span : SqlStatementSplitter::split(sql, tokens)) {
        const qsizetype start = tokens[span.first].start;
        const SqlToken& last = tokens[span.end - 1];
        statements << sql.mid(start, last.start + last.length - start);
    }
    return statements;
}

}  // namespace SqlServerDialect
