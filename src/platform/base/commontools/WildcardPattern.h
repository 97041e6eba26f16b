#pragma once
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

namespace CommonTools {

// The suite's "Like" comparison, case ignored: "*" any run of characters, "?" any one
// character, "#" one digit, "[list]" one character of the list (ranges "a-z" allowed),
// "[!list]" one character not in it, "[]" nothing at all; every other character stands for
// itself. The pattern is read once and then matched against many texts (a list filtered at
// every keystroke).
class WildcardPattern {
public:
    // std::nullopt for a text the comparison refuses as a pattern: an unclosed "[" or a range
    // written backwards ("[z-a]").
    static std::optional<WildcardPattern> compile(QStringView pattern);

    // True when the whole of `text` matches the whole pattern.
    bool matches(QStringView text) const;

private:
    struct Token {
        enum Kind : unsigned char { Literal, Any, Digit, Set, Star } kind;
        bool negated = false;
        char16_t ch = 0;            // Literal, upper-cased
        unsigned setBegin = 0;      // Set: its ranges in ranges_
        unsigned setEnd = 0;
    };
    bool one(const Token& token, char16_t upper) const;

    std::vector<Token> tokens_;
    std::vector<std::pair<char16_t, char16_t>> ranges_;  // upper-cased bounds
    std::optional<QString> literal_;                      // set when the pattern has no wildcard
};

// `text` Like `pattern`, case ignored; a pattern the comparison refuses matches nothing.
bool Like(QStringView text, QStringView pattern);

}  // namespace CommonTools
