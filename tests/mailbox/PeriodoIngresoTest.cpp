/*
 * Runs PeriodoIngreso::limites over a table of period names against one fixed day, checking for
 * each the returned flag and both dates: a known name must end on that day, and an unknown one
 * must leave the two dates as they were.
 */
#include <gtest/gtest.h>

#include "mailbox/ingreso/PeriodoIngreso.h"

namespace {

TEST(PeriodoIngresoTest, LimitesDeCadaPeriodoConfigurado) {
    const QDate hoy(2024, 3, 31);
    // A date that no period here yields, so a write to either output for an unknown name shows.
    const QDate sinTocar(1999, 1, 1);
    struct Case {
        const char* valor;
        bool conocido;
        QDate desde;
    };
    const std::vector<Case> cases = {
        {"", true, hoy},
        {"Dia Actual", true, hoy},
        {"DIA ACTUAL", true, hoy},
        {"Ultimos 3 Días", true, QDate(2024, 3, 28)},
        {"ultimos 5 días", true, QDate(2024, 3, 26)},
        {"Ultima Semana", true, QDate(2024, 3, 24)},
        {"Ultimo Mes", true, QDate(2024, 2, 29)},  // the last day of a shorter month
        {"Ultimos 2 Meses", true, QDate(2024, 1, 31)},
        // Not trimmed: a missing key reads as one blank, and that is no period.
        {" ", false, sinTocar},
        {" Dia Actual", false, sinTocar},
        {"Ultimos 3 Dias", false, sinTocar},
    };
    for (const Case& c : cases) {
        QDate desde = sinTocar, hasta = sinTocar;
        EXPECT_EQ(PeriodoIngreso::limites(QString::fromUtf8(c.valor), hoy, desde, hasta), c.conocido) << c.valor;
        EXPECT_EQ(desde, c.desde) << c.valor;
        EXPECT_EQ(hasta, c.conocido ? hoy : sinTocar) << c.valor;
    }
}

}  // namespace
