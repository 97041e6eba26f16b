/*
 * Checks how the length of an account code picks its colour and the lengths of the levels after
 * and before it. The first test hands the six level ends straight to NivelDeCuenta. The second
 * goes through clsConsCptesVtas, whose answers follow the digit settings stored in
 * TA_CONFIGURACION, so rows must be in the table before it asks.
 */
#include <gtest/gtest.h>

#include "docpages/clsConsCptesVtas.h"
#include "docpages/NivelCuenta.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

// Codes at, between and beyond the level ends 1, 2, 4, 6, 9, 12; then ends that repeat.
TEST(NivelCuentaTest, CadaLargoDeCodigoEnSuNivel) {
    const std::array<qint16, 6> fines{1, 2, 4, 6, 9, 12};
    const struct {
        const char* cuenta;
        const char* color;
        // For "11111", length 5, the first end that reaches it is 6, so proxima is the end after
        // it, 9, and anterior the one before, 4. The empty code shares the colour of "1" but has 1
        // as its proxima.
        int proxima, anterior;
    } casos[] = {
        {"", "#f9aba9", 1, 0},          {"1", "#f9aba9", 2, 0},          {"11", "#f0aaa8", 4, 1},
        {"111", "#f0bab7", 6, 2},       {"1111", "#f0bab7", 6, 2},       {"11111", "#f0cac6", 9, 4},
        {"1111111", "#ffcac4", 12, 6},  {"111111111", "#ffcac4", 12, 6}, {"1111111111", "#ffcac3", 12, 9},
        {"111111111111", "#ffcac3", 12, 9}, {"1111111111111", "#f0cac0", 12, 12},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        const NivelCuenta n = NivelDeCuenta(QString::fromLatin1(c.cuenta), fines);
        EXPECT_EQ(n.color, QLatin1String(c.color));
        EXPECT_EQ(n.proxima, c.proxima);
        EXPECT_EQ(n.anterior, c.anterior);
    }
    // A code shorter than the first end takes the "at most E2" row; equal ends give the first
    // row that holds.
    EXPECT_EQ(NivelDeCuenta("1", {3, 5, 7, 9, 11, 13}).color, "#f0aaa8");
    // Length 4 already fits the second end, so proxima is the third end, also 4, and anterior the
    // first, 2.
    const NivelCuenta iguales = NivelDeCuenta("1234", {2, 4, 4, 4, 8, 8});
    EXPECT_EQ(iguales.color, "#f0aaa8");
    EXPECT_EQ(iguales.proxima, 4);
    EXPECT_EQ(iguales.anterior, 2);
}

class NivelCuentaConfigTest : public SesionDatabaseTest {};

TEST_F(NivelCuentaConfigTest, LosAnchosSeLeenDeLaConfiguracionEnCadaLlamada) {
    const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro", "Digitos_SubRubro", "Digitos_Cuenta",
                            "Digitos_SubCuenta"};
    // The settings are widths that add up: six ones give the ends 1, 2, 3, 4, 5, 6, so "123" falls
    // on the third level.
    for (const char* c : claves) db.Run("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, '1')", {QString::fromLatin1(c)});
    clsConsCptesVtas escritor;
    EXPECT_EQ(escritor.ObtenerColorNivel("123"), "#f0bab7");
    EXPECT_EQ(escritor.ObtenerProximaCuenta("123"), 4);
    EXPECT_EQ(escritor.ObtenerAnteriorCuenta("123"), 2);
    // A first width of 3 moves the ends to 3, 4, 5, 6, 7, 8, and "123" becomes first level. The
    // same escritor must see it, so a value kept from the earlier calls would fail here.
    db.Run("UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'Digitos_Capitulo'");
    EXPECT_EQ(escritor.ObtenerColorNivel("123"), "#f9aba9");
    EXPECT_EQ(escritor.ObtenerProximaCuenta("123"), 4);
    EXPECT_EQ(escritor.ObtenerAnteriorCuenta("123"), 0);
}

}  // namespace
