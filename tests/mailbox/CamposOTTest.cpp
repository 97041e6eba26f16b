// The checks of the mailbox window's work-order fields without a window, on the real schema:
// what each field refuses and with which message, the account a customer box names, and the
// order the letter names.
#include <gtest/gtest.h>
#include <functional>

#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "mailbox/CamposOT.h"

namespace {

// Checks what the work-order fields accept, against a small set of rows seeded in the session's
// database. The set-up runs before each test and inserts technicians, states, tasks, an account,
// maintenances and orders; the tests then ask CamposOT about codes inside and outside that set. A
// field check answers with text: empty means accepted, anything else is the message for the user.
// Codes are stored padded and typed unpadded, so the expected results depend on the exact blanks
// in the seed.
class CamposOTTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Technician, state and task codes are stored right-aligned in four characters, so a typed
        // "7" has to find the row '   7'. Maintenance 12 is right-aligned too and belongs to '0001
        // ' with a trailing blank, so its case compares accounts without blanks.
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Ana Ruiz');"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES ('   9', 'Terminada', 'F');"
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES "
            "('   4', 'Visita', 'M'), ('   3', 'Instalación', 'NM');"
            "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES ('0001', 'ACME', 'Acme SRL');"
            "INSERT INTO V_MA_MANTENIMIENTOS (Codigo, Cuenta) VALUES "
            "('M-1', '0001'), ('M-2', '0002'), ('                       12', '0001 ');"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, Anulada, Finalizada) VALUES "
            "('OT', '000100000001A', 0, '0001', 'Acme', 0, 0), ('OT', '000100000004A', 0, '0001', 'Acme', 1, 0),"
            "('OT', '000100000005A', 0, '0001', 'Acme', 0, 1), ('OT', '999000000000X', 0, '0002', 'Prov', 0, 1);"));
    }
    DataAccess& cn() { return sesion.ConexionPrincipal(); }
};

TEST_F(CamposOTTest, CadaCampoRechazaLoQueNoExisteConSuMensaje) {
    // The message names the account stored with the maintenance, 0002 for M-2, not the 0001 typed
    // in the field.
    const QString otraCuenta = QStringLiteral(
        "El codigo de cliente asociado (0002) al mantenimiento es distinto al codigo de cliente ingresado!");
    // The check is held as a callable so that it runs inside the loop, under the trace that names
    // its case, and not while the table is being built.
    struct Caso {
        const char* titulo;
        std::function<QString()> aviso;
        QString esperado;
    };
    // Blank passes for the technician, the task and a maintenance that is not required, but a
    // blank date is refused. Task 4 exists with 'M' and still gets the message for a missing one,
    // while task 3 with 'NM' passes.
    const std::vector<Caso> casos = {
        {"técnico ajustado a cuatro", [&] { return CamposOT::avisoTecnico(cn(), QStringLiteral("7")); }, QString()},
        {"técnico en blanco", [&] { return CamposOT::avisoTecnico(cn(), QStringLiteral("  ")); }, QString()},
        {"técnico inexistente", [&] { return CamposOT::avisoTecnico(cn(), QStringLiteral("99")); },
         QStringLiteral("El técnico informado es inexistente!!!")},
        {"fecha", [] { return CamposOT::avisoFecha(QStringLiteral(" 10/06/2024 ")); }, QString()},
        {"fecha en blanco", [] { return CamposOT::avisoFecha(QStringLiteral(" ")); },
         QStringLiteral("Debe ingresar una fecha!!!")},
        {"fecha imposible", [] { return CamposOT::avisoFecha(QStringLiteral("31/02/2024")); },
         QStringLiteral("Debe ingresar un formato de fecha válido!!!")},
        {"tarea habilitada", [&] { return CamposOT::avisoTarea(cn(), QStringLiteral("3")); }, QString()},
        {"tarea no habilitada para órdenes", [&] { return CamposOT::avisoTarea(cn(), QStringLiteral("4")); },
         QStringLiteral("La tarea ingresada es inexistente.")},
        {"tarea en blanco", [&] { return CamposOT::avisoTarea(cn(), QString()); }, QString()},
        {"estado", [&] { return CamposOT::avisoEstado(cn(), QStringLiteral("9")); }, QString()},
        {"estado inexistente", [&] { return CamposOT::avisoEstado(cn(), QStringLiteral("8")); },
         QStringLiteral("El codigo de estado ingresado es inexistente.")},
        {"mantenimiento del cliente, comparado sin blancos",
         [&] { return CamposOT::avisoMantenimiento(cn(), QStringLiteral(" M-1 "), QStringLiteral(" 0001"), true); },
         QString()},
        {"mantenimiento numérico ajustado a 25",
         [&] { return CamposOT::avisoMantenimiento(cn(), QStringLiteral("12"), QStringLiteral("0001"), false); },
         QString()},
        {"mantenimiento en blanco y no obligatorio",
         [&] { return CamposOT::avisoMantenimiento(cn(), QString(), QStringLiteral("0001"), false); }, QString()},
        {"mantenimiento en blanco y obligatorio",
         [&] { return CamposOT::avisoMantenimiento(cn(), QStringLiteral(" "), QStringLiteral("0001"), true); },
         QStringLiteral("Debe ingresar el codigo de mantenimiento.")},
        {"mantenimiento inexistente",
         [&] { return CamposOT::avisoMantenimiento(cn(), QStringLiteral("M-9"), QStringLiteral("0001"), false); },
         QStringLiteral("El codigo de mantenimiento ingresado es inexistente.")},
        {"mantenimiento de otro cliente",
         [&] { return CamposOT::avisoMantenimiento(cn(), QStringLiteral("M-2"), QStringLiteral("0001"), false); },
         otraCuenta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(c.aviso(), c.esperado);
    }

    // A customer box names an account by its optional code too, and then gets its code.
    const std::optional<CamposOT::Cuenta> acme = CamposOT::cuenta(QStringLiteral("ACME"));
    // Asserted, since the next lines dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(acme.has_value());
    EXPECT_EQ(acme->codigo, QStringLiteral("0001"));
    EXPECT_EQ(acme->descripcion, QStringLiteral("Acme SRL"));
    EXPECT_FALSE(CamposOT::cuenta(QStringLiteral("0099")).has_value());
}

TEST_F(CamposOTTest, LaLetraNombraLaOrdenDeLaSucursalYElNumero) {
    // Branch and number are padded with zeros and joined to the trimmed letter: "1" becomes 0001,
    // " 1" becomes 00000001, and with A they give 000100000001A.
    const QString id = CamposOT::idOrden(QStringLiteral("1"), QStringLiteral(" 1"), QStringLiteral("A "));
    EXPECT_EQ(id, QStringLiteral("000100000001A"));
    const CamposOT::Orden buena = CamposOT::orden(cn(), id, QStringLiteral("0"));
    EXPECT_TRUE(buena.existe);
    EXPECT_EQ(buena.aviso, QString());
    EXPECT_FALSE(buena.finalizada);
    EXPECT_EQ(buena.cuenta, QStringLiteral("0001"));
    EXPECT_EQ(buena.nombre, QStringLiteral("Acme"));

    // The complement is part of what identifies an order: the same id exists with 0, so asking for
    // 1 finds nothing.
    const CamposOT::Orden otroComplemento = CamposOT::orden(cn(), id, QStringLiteral("1"));
    EXPECT_FALSE(otroComplemento.existe);
    EXPECT_EQ(otroComplemento.aviso, QStringLiteral("La Orden de Trabajo informada no existe!!!"));

    const CamposOT::Orden anulada = CamposOT::orden(cn(), QStringLiteral("000100000004A"), QStringLiteral("0"));
    // A cancelled order does exist; what refuses it is the message, so existe has to be read
    // together with aviso.
    EXPECT_TRUE(anulada.existe);
    EXPECT_EQ(anulada.aviso, QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"));

    // A finished order is told, the placeholder never.
    EXPECT_TRUE(CamposOT::orden(cn(), QStringLiteral("000100000005A"), QStringLiteral("0")).finalizada);
    // Its row holds Finalizada = 1, so the false comes from the id and not from the stored column.
    EXPECT_FALSE(CamposOT::orden(cn(), QStringLiteral("999000000000X"), QStringLiteral("0")).finalizada);

    // Text that is no number is left as typed, only trimmed.
    EXPECT_EQ(CamposOT::conCeros(QStringLiteral(" A1 "), 4), QStringLiteral("A1"));
    // A sign is enough to keep the text from being padded to four.
    EXPECT_EQ(CamposOT::conCeros(QStringLiteral("-3"), 4), QStringLiteral("-3"));
}

}  // namespace
