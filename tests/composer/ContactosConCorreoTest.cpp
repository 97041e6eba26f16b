// The contacts the composer completes addresses from, without the window: on a fresh database
// with the real schema.
#include <gtest/gtest.h>

#include "composer/ContactosConCorreo.h"
#include "fixtures/SesionDatabaseTest.h"

namespace {

using ContactosConCorreoTest = SesionDatabaseTest;

TEST_F(ContactosConCorreoTest, SeLeenLosContactosConDireccionPorNombre) {
    seed(
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, CuentaRel) VALUES "
        "(2, 'zoe', 'zoe@example.com', 'C2'), (1, 'Ana', 'ana@example.com', NULL), (3, 'Sin correo', NULL, 'C3'),"
        " (4, NULL, 'anonimo@example.com', 'C4'), (5, 'Beto', 'beto@example.com', 'C5');");
    const QList<ContactoConCorreo> contactos = LeerContactosConCorreo();
    QStringList leidos;
    for (const ContactoConCorreo& c : contactos)
        leidos << QStringList{c.idContacto, c.nombre, c.email, c.cuentaRel, c.nombreNulo ? "nulo" : "-"}.join('|');
    // Ordered ignoring letter case, as the database compares; a contact without a name first.
    EXPECT_EQ(leidos, QStringList({"4||anonimo@example.com|C4|nulo", "1|Ana|ana@example.com||-",
                                   "5|Beto|beto@example.com|C5|-", "2|zoe|zoe@example.com|C2|-"}));
}

}  // namespace
