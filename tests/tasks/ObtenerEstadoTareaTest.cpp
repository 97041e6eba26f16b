#include "tasks/ObtenerEstadoTarea.h"

#include "TareasTest.h"

namespace {


class ObtenerEstadoTareaTest : public TareasTest {
protected:
    QString obtener(const QString& idtarea, float secuencia) {
        return ObtenerEstadoTarea(QStringLiteral("OT"), kOT, idtarea, secuencia);
    }
};

TEST_F(ObtenerEstadoTareaTest, DeLaLineaLaTareaOLaOrden) {
    EXPECT_EQ(obtener("   3", 1), QString());  // an order without rows

    estado(1, "", 2, "   9");  // order-level row of the finishing rules
    EXPECT_EQ(obtener("   3", 1), QStringLiteral("   9"));

    estado(2, "   3", 2, "   1");
    estado(3, "   3", 2, "   5");
    // The line of sequence 1 has rows stored with sequence 2: the task's newest
    // row decides.
    EXPECT_EQ(obtener("   3", 1), QStringLiteral("   5"));

    estado(4, "   3", 1, "   1");
    EXPECT_EQ(obtener("   3", 1), QStringLiteral("   1"));  // the line's own row
    EXPECT_EQ(obtener("   4", 1),
              QStringLiteral("   1"));  // newest row of the order
}

TEST_F(ObtenerEstadoTareaTest, LecturaFallidaDaVacioSinAviso) {
    estado(1, "   3", 1, "   1");
    seed(QStringLiteral("DROP TABLE V_MV_STATUS"));
    EXPECT_EQ(obtener("   3", 1), QString());
    EXPECT_TRUE(sesion.ConexionPrincipal().Connection().Errors().empty());
}

}  // namespace
