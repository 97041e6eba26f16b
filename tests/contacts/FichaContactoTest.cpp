// The contact the contacts window shows and saves, and the descriptions its checks look up,
// without a window: on a fresh database with the real schema.
#include <gtest/gtest.h>

#include "contacts/FichaContacto.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"

namespace {

// The two contacts seeded here are what the exact codes and counts in both tests rest on. Contact
// 4 has blanks around its name and a Null telephone; contact 5 has mailOT = 2, a mark that is set
// without being 1.
class FichaContactoTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(
            "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, Telefono, Observaciones, mailOC, mailOT)"
            " VALUES (4, '  Ana Pérez ', 'ana@x.com', NULL, 'línea 1', 1, 0), (5, 'Beto', NULL, NULL, NULL, NULL, 2)");
    }
};

TEST_F(FichaContactoTest, MuestraCambiaYBorraElContactoEnElQueEsta) {
    FichaContacto ficha;
    EXPECT_FALSE(ficha.buscar(9));
    ASSERT_TRUE(ficha.buscar(4));
    // The column is found whatever the case of its name, and the text comes back trimmed. A Null
    // column reads as an empty text, while an unknown or empty name gives nullopt, so the two can
    // be told apart.
    EXPECT_EQ(ficha.texto("nombre_y_apellido"), std::optional<QString>("Ana Pérez"));
    EXPECT_EQ(ficha.texto("Telefono"), std::optional<QString>(""));
    EXPECT_EQ(ficha.texto("NoEsColumna"), std::nullopt);
    EXPECT_EQ(ficha.texto(QString()), std::nullopt);
    EXPECT_TRUE(ficha.marca("mailOC"));
    EXPECT_FALSE(ficha.marca("mailOT"));
    EXPECT_FALSE(ficha.marca("mailPGCB"));

    // A blank text is stored as Null; the related account is the link save's, left empty.
    FichaContacto::olvidarErrores();
    ficha.asignar("email", "  ");
    ficha.asignar("Telefono", "341 555-0101");
    ficha.asignarVacio("CuentaRel");
    ficha.asignarMarca("mailOT", true);
    ficha.asignarMarca("mailOC", false);
    // The assignments reach the row with actualizar; the cancelar after it does not take them
    // back.
    ficha.actualizar();
    ficha.cancelar();
    EXPECT_TRUE(scalar("SELECT email FROM MA_CONTACTOS WHERE IdContacto = 4").isNull());
    EXPECT_EQ(scalar("SELECT Telefono FROM MA_CONTACTOS WHERE IdContacto = 4").toString(), "341 555-0101");
    EXPECT_EQ(scalar("SELECT CuentaRel FROM MA_CONTACTOS WHERE IdContacto = 4").toString(), "");
    // Both marks are read in one number: mailOT 1 and mailOC 0 give 1 * 10 + 0 = 10.
    EXPECT_EQ(scalar("SELECT mailOT * 10 + mailOC FROM MA_CONTACTOS WHERE IdContacto = 4").toInt(), 10);
    EXPECT_EQ(scalar("SELECT Observaciones FROM MA_CONTACTOS WHERE IdContacto = 4").toString(), "línea 1");

    ASSERT_TRUE(ficha.buscar(5));
    EXPECT_TRUE(ficha.marca("mailOT"));
    // borrar answers with the code of the deleted contact as text, and only contact 4 is left.
    EXPECT_EQ(ficha.borrar(), "5");
    ficha.cerrar();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MA_CONTACTOS").toInt(), 1);
}

TEST_F(FichaContactoTest, UnContactoNuevoTomaElCodigoOfrecidoOElSiguienteLibre) {
    // The order of the pairs matters. Code 7 is free and is kept; then 4 is taken, and the new
    // contact gets 8, one past the highest code (7, from the first pass), not the gap at 6.
    for (const auto& [pedido, obtenido] : {std::pair{7, 7}, std::pair{4, 8}}) {
        SCOPED_TRACE(pedido);
        FichaContacto ficha;
        // A code nobody has: the new contact is entered on an empty read of it.
        EXPECT_FALSE(ficha.buscar(pedido == 4 ? 99 : pedido));
        ficha.nuevo();
        ficha.asignar("Nombre_y_Apellido", QStringLiteral("Nuevo %1").arg(pedido));
        ficha.asignarMarca("mailPGCB", true);
        EXPECT_EQ(ficha.insertar(pedido), obtenido);
        ficha.cancelar();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT Nombre_y_Apellido || '/' || mailPGCB FROM MA_CONTACTOS WHERE IdContacto = %1")
                       .arg(obtenido))
                .toString(),
            QStringLiteral("Nuevo %1/1").arg(pedido));
    }
    EXPECT_EQ(scalar("SELECT Nombre_y_Apellido FROM MA_CONTACTOS WHERE IdContacto = 4").toString(), "  Ana Pérez ");
}

}  // namespace
