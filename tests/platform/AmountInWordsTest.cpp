/*
 * Writes amounts as Spanish words with the cents as a fraction of 100, from a number or from its
 * written text. A table of amounts and expected words covers the irregular forms.
 */
#include <gtest/gtest.h>

#include "commontools/AmountInWords.h"

namespace {

TEST(AmountInWords, PalabrasEnCastellanoConCentavosComoLasImprimenLasFacturas) {
    struct Case {
        double amount;
        const char* words;
    };
    // "Uno" shortens before a noun: 21 ends in VEINTIUNO, but 21000 gives VEINTIÚN MIL. A thousand
    // takes no UN, a million does. 0.125 is exact in binary, so its 13 cents show that halves
    // round up.
    const std::vector<Case> cases = {
        {0, "CERO CON 00/100"},
        {1, "UNO CON 00/100"},
        {1234.56, "MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100"},
        {100, "CIEN CON 00/100"},
        {101.05, "CIENTO UNO CON 05/100"},
        {16.10, "DIECISÉIS CON 10/100"},
        {21, "VEINTIUNO CON 00/100"},
        {21000, "VEINTIÚN MIL CON 00/100"},
        {31500, "TREINTA Y UN MIL QUINIENTOS CON 00/100"},
        {101000, "CIENTO UN MIL CON 00/100"},
        {1000000, "UN MILLÓN CON 00/100"},
        {2500000.99, "DOS MILLONES QUINIENTOS MIL CON 99/100"},
        {21000000, "VEINTIÚN MILLONES CON 00/100"},
        {1000000000, "MIL MILLONES CON 00/100"},
        {0.125, "CERO CON 13/100"},
        {-45.5, "MENOS CUARENTA Y CINCO CON 50/100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonTools::AmountInWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
    }
    // The receipt page passes the amount as it reads it from the row.
    EXPECT_EQ(CommonTools::AmountInWords(QString("1.234,56")), "MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100");
}

}  // namespace
