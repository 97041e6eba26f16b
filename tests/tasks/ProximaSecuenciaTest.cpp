/*
 * Checks that ProximaSecuencia gives the next line number of an order.
 */
#include "tasks/ProximaSecuencia.h"

#include "TareasTest.h"

namespace {


using ProximaSecuenciaTest = TareasTest;

TEST_F(ProximaSecuenciaTest, SiguienteDeLasLineasDeLaOrden) {
    EXPECT_EQ(ProximaSecuencia("OT", kOT, "V_MV_CPTETAREAS"), 1.0F);
    seed(
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, Secuencia) VALUES "
        "('OT', '000100000012X', 1), "
        "('OT', '000100000012X', 2), ('OT', '000100000012X', 5), ('OT', "
        "'000100000099X', 40);");
    // Highest plus one, 5 + 1 = 6: the gap at 3 is not filled and the other order's 40 is ignored.
    EXPECT_EQ(ProximaSecuencia("OT", kOT, "V_MV_CPTETAREAS"), 6.0F);
}

TEST_F(ProximaSecuenciaTest, LecturaQueNoPuedeCorrerDaCero) {
    EXPECT_EQ(ProximaSecuencia("OT", kOT, "NO_EXISTE"), 0.0F);
    // Text that is more than a table name also gives 0.
    EXPECT_EQ(ProximaSecuencia("OT", kOT, "V_MV_CPTETAREAS; DROP TABLE V_MV_CPTE"), 0.0F);
    EXPECT_TRUE(sesion.ConexionPrincipal().Connection().Errors().empty());
}

}  // namespace
