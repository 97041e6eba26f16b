#pragma once
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <vector>

// One piece of SQL Server text. Positions index the text that was tokenized; the tokens cover
// it completely and in order, so joining their texts gives it back unchanged.
struct SqlToken {
    enum class Kind {
        Word,         // names, keywords, @variables, #temporary tables
        Number,       // 12, 1.5, .5, 1e3, 0x1F
        String,       // 'text' ('' inside), also N'text'
        QuotedName,   // [name] or "name"
        Comment,      // -- to the end of the line, or /* ... */ (nested, as T-SQL nests them)
        Punctuation,  // one character, or one of <> <= >= != || ==
        Space,
    };
    Kind kind = Kind::Space;
    qsizetype start = 0;
    qsizetype length = 0;
    bool lineBreak = false;  // whitespace or comment holding a CR or LF
    bool national = false;   // N'text'

    QStringView text(QStringView sql) const { return sql.mid(start, length); }
    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
    // A word equal to `word` ignoring case (`word` in capitals).
    bool isWord(QStringView sql, QLatin1StringView word) const {
        return kind == Kind::Word && text(sql).compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunctuation(QStringView sql, char c) const {
        return kind == Kind::Punctuation && length == 1 && sql.at(start) == QLatin1Char(c);
    }
};

// Splits SQL Server text into tokens. Never fails: an unterminated literal, name or comment
// runs to the end of the text.
class SqlTokenizer {
public:
    static std::vector<SqlToken> tokenize(QStringView sql);
};
