// The suite's Like comparison as the completion lists use it: a table of texts and patterns,
// and the patterns it refuses.
#include <gtest/gtest.h>

#include "commontools/WildcardPattern.h"

namespace {

using CommonTools::Like;
using CommonTools::WildcardPattern;

// Covers one row per rule of the pattern language: case is ignored, accented letters included, and
// the pattern must cover the whole text, so "Mar" fails against "ma".
TEST(WildcardPatternTest, CadaComodinCoincideComoEnLaSuite) {
    struct Caso {
        const char16_t* texto;
        const char16_t* patron;
        bool coincide;
    };
    // Inside brackets a wildcard stands for itself, a hyphen at the end is literal, [!] matches an
    // exclamation mark and [] matches nothing at all, so "ab" fits a[]b. The long last row has no
    // match; a matcher that retries every split between its stars would take far too long to say
    // so.
    const Caso casos[] = {
        {u"MA", u"ma", true},          {u"Mar", u"ma", false},       {u"ma", u"MA", true},
        {u"Pérez", u"PÉREZ", true},     {u"", u"", true},             {u"a", u"", false},
        {u"Gómez", u"*ez", true},      {u"Ez", u"*ez", true},        {u"Eza", u"*ez", false},
        {u"x", u"?", true},            {u"", u"?", false},           {u"ab", u"?", false},
        {u"a7", u"a#", true},          {u"ab", u"a#", false},        {u"", u"*", true},
        {u"b", u"[abc]", true},        {u"B", u"[abc]", true},       {u"d", u"[abc]", false},
        {u"d", u"[!abc]", true},       {u"a", u"[!abc]", false},     {u"m", u"[a-z]", true},
        {u"-", u"[a-]", true},         {u"!", u"[!]", true},         {u"ab", u"a[]b", true},
        {u"a*b", u"a[*]b", true},      {u"axb", u"a[*]b", false},    {u"ana@x.com;", u"ana@x.com;", true},
        {u"abcbcd", u"a*bcd", true},   {u"abcbce", u"a*bcd", false}, {u"aXbYc", u"a*b*c", true},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
    };
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf16(c.texto), patron = QString::fromUtf16(c.patron);
        EXPECT_EQ(Like(texto, patron), c.coincide) << texto.toStdString() << " Like " << patron.toStdString();
    }
}

TEST(WildcardPatternTest, UnPatronInvalidoNoCoincideConNada) {
    // Four of these leave a bracket open; [z-a] is closed, but its range runs backwards.
    for (const char* patron : {"[", "ma[", "[abc", "[z-a]", "a[!"}) {
        SCOPED_TRACE(patron);
        EXPECT_FALSE(WildcardPattern::compile(QString::fromLatin1(patron)));
        // The text "[" equals the first pattern, and "ma[" below equals the second, so falling
        // back to a literal comparison would show up here.
        EXPECT_FALSE(Like(QStringLiteral("["), QString::fromLatin1(patron)));
        EXPECT_FALSE(Like(QStringLiteral("ma["), QString::fromLatin1(patron)));
    }
}

}  // namespace
