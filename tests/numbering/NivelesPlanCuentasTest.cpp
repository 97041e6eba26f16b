/*
 * Loads the digit widths of the chart of accounts' levels from configuration keys and turns them
 * into end positions. The loaded values live in one object reached through PlanCuentas(), which
 * both loaders fill. Widths must be loaded first, since the positions are their running sums.
 */
#include "numbering/NivelesPlanCuentas.h"

#include "NumeracionTest.h"
#include "errors/ErrorInfo.h"

namespace {

class NivelesPlanCuentasTest : public NumeracionTest {
protected:
    void SetUp() override {
        NumeracionTest::SetUp();
        // The object outlives a test, so it is reset here to keep one test's widths out of the
        // next.
        PlanCuentas() = NivelesPlanCuentas();
    }
    void clave(const QString& nombre, const QString& valor) {
        seed(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2');").arg(nombre, valor));
    }
};

TEST_F(NivelesPlanCuentasTest, AnchosYPosiciones) {
    clave("DIGITOS_CAPITULO", "1");
    clave("DIGITOS_SUBCAPITULO", "1");
    clave("DIGITOS_RUBRO", "2.6");       // counts 3
    clave("DIGITOS_SUBRUBRO", "2.5");    // a half goes to the even neighbour
    clave("DIGITOS_CUENTA", "3 digitos");
    // no sub-account key: its end is the account's
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    const NivelesPlanCuentas& p = PlanCuentas();
    EXPECT_EQ(p.DigitosRubro, 3);
    EXPECT_EQ(p.DigitosSubRubro, 2);
    EXPECT_EQ(p.DigitosCuenta, 3);
    EXPECT_EQ(p.DigitosSubCuenta, 0);
    // 1 + 1 + 3 + 2 + 3 + 0 = 10.
    EXPECT_EQ(p.DigitosTotal, 10);
    const qint16 posiciones[] = {p.PosicionCapitulo, p.PosicionSubCapitulo, p.PosicionRubro,
                                 p.PosicionSubRubro, p.PosicionCuenta,      p.PosicionSubCuenta};
    // Each position adds its level's width to the one before: 1, 1+1, 2+3, 5+2, 7+3, 10+0.
    const qint16 esperadas[] = {1, 2, 5, 7, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(posiciones[i], esperadas[i]) << i;
}

TEST_F(NivelesPlanCuentasTest, SinClavesTodoCero) {
    // A leftover 9 shows that loading overwrites old positions even when no key exists.
    PlanCuentas().PosicionCuenta = 9;
    CargaDigitosPlanCuentas();
    CargaPosicionesPlanCuentas();
    EXPECT_EQ(PlanCuentas().DigitosTotal, 0);
    EXPECT_EQ(PlanCuentas().PosicionCuenta, 0);
}

TEST_F(NivelesPlanCuentasTest, DesbordamientoDejaLoYaCargado) {
    clave("DIGITOS_CAPITULO", "4");
    // 40000 does not fit a signed 16-bit integer, whose top is 32767. The chapter was stored
    // before the failure and is not rolled back.
    clave("DIGITOS_SUBCAPITULO", "40000");
    EXPECT_THROW(CargaDigitosPlanCuentas(), BuzonError);
    EXPECT_EQ(PlanCuentas().DigitosCapitulo, 4);
}

}  // namespace
