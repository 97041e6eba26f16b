/*
 * Turns a tokenized batch into statement spans in one forward pass. For each significant token,
 * run() asks whether it separates statements, then whether it begins a new one, and only then
 * passes it to feed(), which updates the depths and flags that the next decision reads. start()
 * clears that state and close() records a span. The text and the tokens must belong together,
 * since the tokens hold only positions in the text.
 */
#include "dataaccess/SqlStatementSplitter.h"

#include <QSet>
#include <QString>

namespace {

// Looked up with the result of upperWord(), so entries must be in capitals. A word missing here,
// such as REPLACE, cannot split off a statement at a line break, but it can still open one after a
// separator.
const QSet<QString>& statementStarters() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),   QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),   QStringLiteral("DELETE"),
        QStringLiteral("CREATE"),   QStringLiteral("DROP"),    QStringLiteral("ALTER"),    QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),  QStringLiteral("TRUNCATE"), QStringLiteral("DECLARE"), QStringLiteral("SET"),
        QStringLiteral("IF"),       QStringLiteral("BEGIN"),   QStringLiteral("WITH"),     QStringLiteral("COMMIT"),
        QStringLiteral("ROLLBACK"), QStringLiteral("PRAGMA"),  QStringLiteral("VACUUM"),   QStringLiteral("ANALYZE"),
        QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),  QStringLiteral("REINDEX"),  QStringLiteral("SAVEPOINT"),
        QStringLiteral("RELEASE"),  QStringLiteral("PRINT"),   QStringLiteral("MERGE"),
    };
    return words;
}

// Words after which a statement cannot end.
const QSet<QString>& continuationWords() {
    // SET is also a statement starter: the two sets answer different questions, one about the
    // token before a possible boundary and one about the token after it. BEGIN and END are absent,
    // so a statement may end on them.
    static const QSet<QString> words = {
        QStringLiteral("AND"),     QStringLiteral("OR"),     QStringLiteral("NOT"),      QStringLiteral("UNION"),
        QStringLiteral("ALL"),     QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("AS"),
        QStringLiteral("IN"),      QStringLiteral("EXISTS"), QStringLiteral("ON"),       QStringLiteral("FROM"),
        QStringLiteral("WHERE"),   QStringLiteral("JOIN"),   QStringLiteral("SET"),      QStringLiteral("VALUES"),
        QStringLiteral("INTO"),    QStringLiteral("THEN"),   QStringLiteral("ELSE"),     QStringLiteral("WHEN"),
        QStringLiteral("BY"),      QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IS"),     QStringLiteral("CASE"),     QStringLiteral("TOP"),
        QStringLiteral("INSERT"),  QStringLiteral("UPDATE"), QStringLiteral("DELETE"),   QStringLiteral("TABLE"),
        QStringLiteral("VIEW"),    QStringLiteral("INDEX"),  QStringLiteral("TRIGGER"),  QStringLiteral("CREATE"),
        QStringLiteral("DROP"),    QStringLiteral("ALTER"),  QStringLiteral("WITH"),     QStringLiteral("ESCAPE"),
        QStringLiteral("HAVING"),  QStringLiteral("EXEC"),   QStringLiteral("EXECUTE"),  QStringLiteral("DECLARE"),
        QStringLiteral("IF"),      QStringLiteral("WHILE"),  QStringLiteral("OUTER"),    QStringLiteral("INNER"),
        QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),  QStringLiteral("CROSS"),    QStringLiteral("FULL"),
        QStringLiteral("DO"),      QStringLiteral("AFTER"),  QStringLiteral("BEFORE"),   QStringLiteral("OF"),
        QStringLiteral("INSTEAD"), QStringLiteral("FOR"),    QStringLiteral("ORDER"),    QStringLiteral("GROUP"),
    };
    return words;
}

// Punctuation after which a statement cannot end.
bool needsMore(QStringView p) {
    // The closing parenthesis is left out because a statement can end on it, as in "VALUES (1)".
    static const QStringList operators = {QStringLiteral(","),  QStringLiteral("("),  QStringLiteral("="),
                                          QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<>"),
                                          QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!="),
                                          QStringLiteral("=="), QStringLiteral("+"),  QStringLiteral("-"),
                                          QStringLiteral("*"),  QStringLiteral("/"),  QStringLiteral("%"),
                                          QStringLiteral("||"), QStringLiteral("&"),  QStringLiteral("|"),
                                          QStringLiteral("^"),  QStringLiteral("~"),  QStringLiteral(".")};
    for (const QString& o : operators) {
        if (p == o) return true;
    }
    return false;
}

// Serves a single pass over one batch. It keeps a reference to the token vector, which must
// outlive it.
class Splitter {
public:
    Splitter(QStringView sql, const std::vector<SqlToken>& tokens) : sql_(sql), tokens_(tokens) {}

    std::vector<SqlStatementSpan> run() {
        bool lineBreak = false;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            const SqlToken& t = tokens_[i];
            if (!t.significant()) {
                lineBreak = lineBreak || t.lineBreak;
                continue;
            }
            // ";" ends a statement unless it separates the statements of a trigger body; an
            // unbalanced parenthesis must not swallow the rest of the batch.
            if (t.isPunctuation(sql_, ';') && blockDepth_ == 0) {
                // close() does nothing when no statement is open, so ";;" or a leading ";" yields
                // no empty span.
                close();
                lineBreak = false;
                continue;
            }
            // The GO token is never fed, so it belongs to no span.
            if (isGoLine(i, lineBreak)) {
                close();
                lineBreak = false;
                continue;
            }
            if (!open_) {
                // With nothing open, the token begins a statement whatever it is; the starter
                // words matter only for splitting an open one.
                start(i);
            } else if ((lineBreak || startsDmlOnSameLine(i)) && startsNewStatement(i)) {
                // In "UPDATE t SET a = 1 INSERT INTO u VALUES (2)" the blanks are tokens too, so
                // "1" is token 10 and INSERT token 12: the first span becomes [0, 11) and the
                // second starts at 12.
                close();
                start(i);
            }
            // Must follow the boundary tests: they need lastSignificant_ to be the token before
            // this one, and feeding first would make complete() judge the new token itself.
            feed(i);
            lineBreak = false;
        }
        // The last statement needs no separator after it.
        close();
        return spans_;
    }

private:
    // Gives an empty string for tokens that are not words, so a quoted name such as [SELECT] is
    // never taken for a keyword.
    QString upperWord(std::size_t i) const {
        const SqlToken& t = tokens_[i];
        return t.kind == SqlToken::Kind::Word ? t.text(sql_).toString().toUpper() : QString();
    }

    // Returns tokens_.size() when nothing significant follows, so the caller must check before
    // indexing.
    std::size_t nextSignificant(std::size_t i) const {
        for (++i; i < tokens_.size(); ++i) {
            if (tokens_[i].significant()) return i;
        }
        return tokens_.size();
    }

    // "GO" alone on its line separates batches in the suite's scripts.
    bool isGoLine(std::size_t i, bool lineBreak) const {
        // The preceding line break is required only while a statement is open; right after a ";"
        // GO is accepted on the same line.
        if ((open_ && !lineBreak) || blockDepth_ > 0 || !tokens_[i].isWord(sql_, QLatin1StringView("GO"))) return false;
        // After "SELECT a AS" a GO on the next line is the alias, not a separator.
        if (open_ && !complete()) return false;
        // Looks at the rest of the line: "GO -- done" separates, while "GO 5" does not, because a
        // number comes before the break.
        for (std::size_t j = i + 1; j < tokens_.size(); ++j) {
            if (tokens_[j].kind == SqlToken::Kind::Comment || tokens_[j].lineBreak) return true;
            if (tokens_[j].kind != SqlToken::Kind::Space) return false;
        }
        return true;
    }

    // The statement so far may end here: it does not close on an operator or a word that
    // needs more.
    bool complete() const {
        // Meaningful only while a statement is open; both callers make sure of that, and start()
        // is directly followed by feed(), which sets the index.
        const SqlToken& last = tokens_[lastSignificant_];
        if (last.kind == SqlToken::Kind::Punctuation && needsMore(last.text(sql_))) return false;
        return !continuationWords().contains(upperWord(lastSignificant_));
    }

    bool startsNewStatement(std::size_t i) const {
        if (depth_ > 0 || caseDepth_ > 0 || blockDepth_ > 0 || (trigger_ && !triggerDone_)) return false;
        const QString word = upperWord(i);
        if (!statementStarters().contains(word)) return false;
        if (!complete()) return false;
        if (word == QLatin1String("SELECT") || word == QLatin1String("WITH")) {
            // In "INSERT INTO t (a)" followed by a line with "SELECT b", the ")" looks complete,
            // but the SELECT is the source of the rows. Once a source has been seen, a further
            // SELECT line is a new statement.
            if ((kind_ == QLatin1String("INSERT") || kind_ == QLatin1String("REPLACE")) && !insertHasSource_) return false;
        }
        if (word == QLatin1String("WITH")) {
            const std::size_t n = nextSignificant(i);
            if (n < tokens_.size() && tokens_[n].isPunctuation(sql_, '(')) return false;  // a table hint
        }
        // The first SET on a new line after "UPDATE t" is the update's own clause; a later one
        // begins a separate statement.
        if (word == QLatin1String("SET") && kind_ == QLatin1String("UPDATE") && !updateHasSet_) return false;
        // An IF still waiting for its body, a WITH for its statement (SELECT or DELETE alike).
        if (kind_ == QLatin1String("IF") || (kind_ == QLatin1String("WITH") && !cteHasBody_)) return false;
        return true;
    }

    // T-SQL needs no separator between statements: "UPDATE ... WHERE a = 'x' INSERT INTO ..."
    // on one line is two statements. Only a data statement ends that way, and only where the
    // next INSERT, UPDATE or DELETE cannot belong to it (an upsert's DO UPDATE, a trigger's
    // AFTER DELETE or INSERT OR ... follow a word that needs more, so complete() keeps them).
    bool startsDmlOnSameLine(std::size_t i) const {
        const auto isDml = [](const QString& w) {
            return w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE");
        };
        // SELECT is accepted as the statement that ends but not as the one that begins, or "INSERT
        // INTO t SELECT ..." would be cut in two. For an IF, kind_ already names the guarded
        // statement here.
        return isDml(upperWord(i)) && (isDml(kind_) || kind_ == QLatin1String("SELECT"));
    }

    void start(std::size_t i) {
        open_ = true;
        first_ = i;
        kind_ = upperWord(i);
        significantCount_ = 0;
        // Resetting the depths keeps an unbalanced parenthesis or CASE from affecting the
        // following statement.
        depth_ = caseDepth_ = blockDepth_ = 0;
        trigger_ = triggerDone_ = insertHasSource_ = updateHasSet_ = cteHasBody_ = false;
        previousWord_.clear();
    }

    void feed(std::size_t i) {
        const SqlToken& t = tokens_[i];
        const QString word = upperWord(i);
        // The first word counts as 1, so TRIGGER arrives at 2 in "CREATE TRIGGER" and at 3 in
        // "CREATE TEMP TRIGGER". Elsewhere in a CREATE the word does not mark a trigger.
        ++significantCount_;
        if (t.isPunctuation(sql_, '(')) ++depth_;
        // An unmatched ")" is ignored so that the depth cannot go negative.
        if (t.isPunctuation(sql_, ')') && depth_ > 0) --depth_;
        // CREATE [TEMP|TEMPORARY] TRIGGER: its body's ";" and lines stay inside it.
        if (word == QLatin1String("TRIGGER") && kind_ == QLatin1String("CREATE") &&
            (significantCount_ == 2 ||
             (significantCount_ == 3 && (previousWord_ == QLatin1String("TEMP") || previousWord_ == QLatin1String("TEMPORARY"))))) {
            trigger_ = true;
        }
        if (word == QLatin1String("CASE")) {
            ++caseDepth_;
        } else if (word == QLatin1String("END")) {
            // An open CASE takes the END first. In a trigger, BEGIN, CASE, END, END moves
            // blockDepth_ to 1, caseDepth_ to 1 and back to 0, and only the last END brings
            // blockDepth_ to 0 and finishes the trigger.
            if (caseDepth_ > 0) {
                --caseDepth_;
            } else if (blockDepth_ > 0 && --blockDepth_ == 0) {
                triggerDone_ = true;
            }
        } else if (word == QLatin1String("BEGIN") && trigger_ && !triggerDone_) {
            // Blocks are counted only in triggers, so the ";" after a plain "BEGIN TRANSACTION"
            // still separates.
            ++blockDepth_;
        }
        // "IF [NOT] EXISTS (...) INSERT ...": the body statement belongs to the IF; from its
        // first word on the statement is followed as that body.
        if (kind_ == QLatin1String("IF") && depth_ == 0 && significantCount_ > 1 &&
            (word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE") ||
             word == QLatin1String("SELECT"))) {
            kind_ = word;
            insertHasSource_ = updateHasSet_ = false;
        }
        // Words inside parentheses do not count: in "WITH c AS (SELECT 1) DELETE FROM t" the inner
        // SELECT is skipped and DELETE marks the body.
        if (depth_ == 0) {
            if ((kind_ == QLatin1String("INSERT") || kind_ == QLatin1String("REPLACE")) &&
                (word == QLatin1String("VALUES") || word == QLatin1String("SELECT") || word == QLatin1String("DEFAULT")))
                insertHasSource_ = true;
            if (kind_ == QLatin1String("UPDATE") && word == QLatin1String("SET")) updateHasSet_ = true;
            if (kind_ == QLatin1String("WITH") &&
                (word == QLatin1String("SELECT") || word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") ||
                 word == QLatin1String("DELETE") || word == QLatin1String("REPLACE")))
                cteHasBody_ = true;
        }
        previousWord_ = word;
        lastSignificant_ = i;
    }

    void close() {
        // The end is one past the last significant token: "SELECT 1 ;" gives [0, 3), without the
        // blank and the separator.
        if (open_) spans_.push_back({first_, lastSignificant_ + 1});
        open_ = false;
    }

    QStringView sql_;
    const std::vector<SqlToken>& tokens_;
    std::vector<SqlStatementSpan> spans_;
    bool open_ = false;
    std::size_t first_ = 0;
    // Index of the last token fed. It is not cleared by close(), so it says nothing about a new
    // statement until feed() runs.
    std::size_t lastSignificant_ = 0;
    // First word of the open statement in capitals, empty if it began with something else; for an
    // IF, feed() replaces it with the guarded INSERT, UPDATE, DELETE or SELECT.
    QString kind_;
    QString previousWord_;
    int significantCount_ = 0;
    int depth_ = 0;
    int caseDepth_ = 0;
    int blockDepth_ = 0;
    bool trigger_ = false;
    // From trigger_ being set until this is, line breaks do not split; afterwards the usual rules
    // apply again.
    bool triggerDone_ = false;
    bool insertHasSource_ = false;
    bool updateHasSet_ = false;
    bool cteHasBody_ = false;
};

}  // namespace

std::vector<SqlStatementSpan> SqlStatementSplitter::split(QStringView sql, const std::vector<SqlToken>& tokens) {
    return Splitter(sql, tokens).run();
}
