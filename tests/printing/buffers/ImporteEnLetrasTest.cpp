/*
 * Fixes the Spanish wording of numbers and amounts with tables of inputs and expected texts.
 * NumeroEnLetras gives the words of a whole number; ImporteEnLetras adds the currency word and the
 * cents as a fraction of 100. Texts are compared exactly, so the spacing, the unaccented
 * "dieciseis" and the accented "millón" all count.
 */
#include "printing/buffers/ImporteEnLetras.h"

#include "errors/ErrorInfo.h"

#include <gtest/gtest.h>

TEST(NumeroEnLetras, PalabrasDeLosFormulariosDeComprobantes) {
    // One is "un" throughout, also before "mil". Millions are counted in thousands too: 2001000000
    // is 2001 millions, hence "dos mil un millones". Empty or non-numeric input reads as zero.
    const struct {
        const char* numero;
        const char* palabras;
    } casos[] = {
        {"0", "cero"},
        {"1", "un"},
        {"15", "quince"},
        {"16", "dieciseis"},
        {"20", "veinte"},
        {"21", "veintiun"},
        {"22", "veintidos"},
        {"31", "treinta y un"},
        {"100", "cien"},
        {"101", "ciento un"},
        {"115", "ciento quince"},
        {"1000", "un mil"},
        {"2000", "dos mil"},
        {"21000", "veintiun mil"},
        {"100000", "cien mil"},
        {"999999", "novecientos noventa y nueve mil novecientos noventa y nueve"},
        {"1000000", "un millón"},
        {"1500000", "un millón quinientos mil"},
        {"2000000", "dos millones"},
        {"2001000", "dos millones un mil"},
        {"1000000000", "un mil millones"},
        {"2001000000", "dos mil un millones"},
        {"-45", "menos cuarenta y cinco"},
        {"1.500", "un mil quinientos"},  // a thousands separator is accepted
        {"", "cero"},
        {"abc", "cero"},
        {"1000000000000", "1000000000000"},  // beyond the word tables: the plain digits
    };
    for (const auto& c : casos)
        EXPECT_EQ(NumeroEnLetras(QString::fromUtf8(c.numero)), QString::fromUtf8(c.palabras)) << c.numero;
}

// The tests run with the program's locale: the decimal separator is the comma.
TEST(ImporteEnLetras, PalabraDeMonedaYCentavosComoFraccion) {
    // A single decimal counts as tens, so ",5" gives 50/100. An amount without decimals gets "con
    // 00/100", but an explicit ",00" drops the fraction. Spaces around the currency word are
    // removed.
    const struct {
        const char* importe;
        const char* moneda;
        const char* texto;
    } casos[] = {
        {"1500,5", "Pesos", "un mil quinientos Pesos con 50/100"},
        {"1500,5", "", "un mil quinientos con 50/100"},
        {"1500", "Pesos", "un mil quinientos Pesos con 00/100"},
        {"1500,00", "Pesos", "un mil quinientos Pesos"},
        {"10,999", "", "diez con 99/100"},  // the first two digits, never rounded
        {"1 500,25", "", "un mil quinientos con 25/100"},
        {",50", "", "cero con 50/100"},
        {"21,05", "  Dólares ", "veintiun Dólares con 05/100"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ImporteEnLetras(QString::fromUtf8(c.importe), std::nullopt, QString::fromUtf8(c.moneda),
                                  QStringLiteral("Centavos")),
                  QString::fromUtf8(c.texto))
            << c.importe;
}

TEST(ImporteEnLetras, ElAnchoAlineaLasPalabrasYRechazaNegativos) {
    // With width 6, "dos" is filled up with three spaces before " con 00/100".
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("2"), 6), QStringLiteral("dos    con 00/100"));
    // Here the result is exactly 10 characters long, and "/100" is cut off.
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("2,5"), 10), QStringLiteral("dos con 50"));
    // Zero behaves like no width at all.
    EXPECT_EQ(ImporteEnLetras(QStringLiteral("2,5"), 0), QStringLiteral("dos con 50/100"));
    EXPECT_THROW(ImporteEnLetras(QStringLiteral("2"), -1), BuzonError);
}
