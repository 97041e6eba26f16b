/*
 * Tokenizes sample SQL and checks how it is divided, that no character is lost and which tokens
 * carry a line break. describe() reduces the tokens to labelled strings so that a whole statement
 * compares as one list, while the raw token list serves for the checks that need spaces. A token's
 * text is cut from the string passed to text(), so it must be the same string that was tokenized.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "dataaccess/SqlTokenizer.h"

namespace {

// Significant tokens as "K:text" (W word, N number, S string, Q quoted name, C comment, P punctuation).
QStringList describe(const QString& sql) {
    QStringList out;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        // Stays visible in the output if a token has a kind not handled below.
        char k = '?';
        switch (t.kind) {
        case SqlToken::Kind::Word: k = 'W'; break;
        case SqlToken::Kind::Number: k = 'N'; break;
        case SqlToken::Kind::String: k = 'S'; break;
        case SqlToken::Kind::QuotedName: k = 'Q'; break;
        case SqlToken::Kind::Comment: k = 'C'; break;
        case SqlToken::Kind::Punctuation: k = 'P'; break;
        case SqlToken::Kind::Space: continue;
        }
        out << QString(QLatin1Char(k)) + QLatin1Char(':') + t.text(sql).toString();
    }
    return out;
}

TEST(SqlTokenizer, DivideElSqlDeLaSuiteEnTokens) {
    struct Case {
        QString sql;
        QStringList tokens;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("SELECT a.b, N'ñ''x' FROM [my table] WHERE \"c\"\"d\" >= 1.5e3 -- fin"),
         {"W:SELECT", "W:a", "P:.", "W:b", "P:,", "S:N'ñ''x'", "W:FROM", "Q:[my table]", "W:WHERE", "Q:\"c\"\"d\"",
          "P:>=", "N:1.5e3", "C:-- fin"}},
        {QStringLiteral("'a\r\nb' /* x /* y */ z */ @ADMIN_T #tmp 0x1F .5 a<>b"),
         {"S:'a\r\nb'", "C:/* x /* y */ z */", "W:@ADMIN_T", "W:#tmp", "N:0x1F", "N:.5", "W:a", "P:<>", "W:b"}},
        {QStringLiteral("[a]]b] 'it''s' x=-1"), {"Q:[a]]b]", "S:'it''s'", "W:x", "P:=", "P:-", "N:1"}},
        {QStringLiteral("Año_1 nombre"), {"W:Año_1", "W:nombre"}},
        // Unterminated pieces run to the end instead of failing.
        {QStringLiteral("SELECT 'abc"), {"W:SELECT", "S:'abc"}},
        {QStringLiteral("x [abc"), {"W:x", "Q:[abc"}},
        {QStringLiteral("x /* abc"), {"W:x", "C:/* abc"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.sql), c.tokens) << c.sql.toStdString();
        // Joining every token, spaces included, must rebuild the input exactly, which covers what
        // describe() leaves out.
        QString joined;
        for (const SqlToken& t : SqlTokenizer::tokenize(c.sql)) joined += t.text(c.sql);
        EXPECT_EQ(joined, c.sql);
    }
}

TEST(SqlTokenizer, MarcaSaltosDeLineaSoloFueraDeLiterales) {
    const QString sql = QStringLiteral("a b\r\nc /* x\ny */ 'p\nq' -- r\nd");
    QStringList breaks;
    for (const SqlToken& t : SqlTokenizer::tokenize(sql)) {
        // "\r\n" is flagged as one token. The break inside a block comment counts, the one in
        // 'p\nq' does not, and the one ending "-- r" belongs to the following space.
        if (t.lineBreak) breaks << t.text(sql).toString();
    }
    EXPECT_EQ(breaks, QStringList({"\r\n", "/* x\ny */", "\n"}));
}

}  // namespace
