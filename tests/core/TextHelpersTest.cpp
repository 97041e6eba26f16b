/*
 * Checks two small text functions: one turns RTF escapes of accented vowels into letters, and the
 * other looks for an apostrophe.
 */
#include <gtest/gtest.h>

#include "core/TextHelpers.h"

namespace {

TEST(TextHelpers, DecodificaAcentosRtf) {
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {"Cami\\'f3n y acci\\'f3n", QString::fromUtf8("Camión y acción")},
        {"\\'e1\\'e9\\'ed\\'f3\\'fa", QString::fromUtf8("áéíóú")},
        {"\\'c1\\'c9\\'cd\\'d3\\'da", QString::fromUtf8("ÁÉÍÓÚ")},
        {"\\'E1rbol", QString::fromUtf8("árbol")},   // capital digits: still the small letter
        {"\\'C1NGEL", QString::fromUtf8("ÁNGEL")},
        {"Espa\\'f1a", "Espa\\'f1a"},                 // the ñ is not among them
        {"sin escapes", "sin escapes"},
    };
    // The function rewrites its argument and also returns the result, so both are compared, on a
    // copy of the const case.
    for (const auto& c : cases) {
        QString text = c.in;
        EXPECT_EQ(DecodificaAcentosRtf(text), c.out) << c.in.toStdString();
        EXPECT_EQ(text, c.out) << "written back: " << c.in.toStdString();
    }
}

TEST(TextHelpers, TieneApostrofe) {
    EXPECT_TRUE(TieneApostrofe("O'Higgins"));
    EXPECT_TRUE(TieneApostrofe("'"));
    // Double quotes do not count as an apostrophe.
    EXPECT_FALSE(TieneApostrofe("Ohiggins \"comillas\""));
    EXPECT_FALSE(TieneApostrofe(""));
}

}  // namespace
