// The run's cash box in the cash-box table, without a status bar: on a fresh database with the
// real schema.
#include <gtest/gtest.h>

#include "core/CajaActual.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

using CajaActualTest = SesionDatabaseTest;

TEST_F(CajaActualTest, UnaCajaSinDescripcionSeAgregaUnaSolaVezEnLaFormaDeAnchoFijo) {
    seed("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   2', 'Caja mostrador');");
    EXPECT_EQ(DescripcionCaja("1"), "");
    for (const char* caja : {"1", " 1 ", "2", "A7", "1"}) {
        SCOPED_TRACE(caja);
        RegistrarCaja(caja);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_TA_Cajas").toInt(), 3);
    EXPECT_EQ(scalar("SELECT Descripcion FROM V_TA_Cajas WHERE IdCajas = '   1'").toString(), "CAJA 1");
    EXPECT_EQ(DescripcionCaja(" 1"), "CAJA 1");
    EXPECT_EQ(DescripcionCaja("2"), "Caja mostrador");
    EXPECT_EQ(DescripcionCaja("A7"), "CAJA A7");
}

}  // namespace
