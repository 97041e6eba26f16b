// The task window's field checks and reads without a window, on the real schema: what each
// field accepts and what its label then shows, the work order a line goes to, and the defaults
// of a new order.
#include <gtest/gtest.h>
#include <functional>

#include "core/Configuracion.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "workorders/DatosTarea.h"

namespace {

// The tests call the static functions of DatosTarea directly, most of them with the session's
// connection, against the rows seeded here. A field check returns an error text, empty when the
// value is accepted, and the text its label shows. The order lookup returns its own result, with
// existence, error and the finished notice kept apart. The defaults are read first from the tables
// and then from the configuration, so the order of those steps matters.
class DatosTareaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Codes are padded on the left to four places, as '   7' and '  12'. Tasks and states are
        // not inserted in code order, so a default that took the first row inserted would fail.
        // Order 4 is cancelled, order 5 is finished, and the placeholder 999000000000X is finished
        // as well.
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Ana Ruiz'), ('  12', 'Pedro Gómez');"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) VALUES "
            "('   5', 'En curso', 'P'), ('   2', 'Esperando', 'P'), ('   9', 'Terminada', 'F');"
            "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA) VALUES "
            "('   4', 'Visita', 'M'), ('   3', 'Instalación', 'NM'), ('   6', 'Cableado', 'N');"
            "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES ('0001', 'ACME', 'Acme SRL');"
            "INSERT INTO V_MA_MANTENIMIENTOS (Codigo, Cuenta) VALUES ('M-1', '0001'), ('M-2', '0002');"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, Anulada, Finalizada) VALUES "
            "('OT', '000100000001A', 0, '0001 ', ' Acme SRL', 0, 0), ('OT', '000100000004A', 0, '0001', 'Acme', 1, 0),"
            "('OT', '000100000005A', 0, '0001', 'Acme', 0, 1), ('OT', '999000000000X', 0, '0002', 'Prov', 0, 1);"
            "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, eMAIL, CuentaRel) VALUES ('Juan', 'juan@acme.com', '0001');"
            "INSERT INTO mv_agendanovedades (UNEGOCIO, NUMERO) VALUES ('   1', 41), ('   1', 7), ('   2', 90);"));
    }
    DataAccess& cn() { return sesion.ConexionPrincipal(); }
};

TEST_F(DatosTareaTest, CadaCampoAceptaLoQueExisteYNombraLoQueHalla) {
    using C = DatosTarea::Comprobacion;
    // The check is held as a function so that it runs inside the loop, under its own trace. An
    // empty error means that the value must be accepted.
    struct Caso {
        const char* titulo;
        std::function<C()> comprobar;
        QString error;
        QString texto;
    };
    // Typed codes need not carry the stored padding: "12" finds '  12' and " 9 " finds '   9'.
    // Task 4 exists but is enabled for 'M' alone, so it gets the same message as a missing one. A
    // blank maintenance code passes or fails by the last argument, while a code that was typed is
    // checked even when it is not required.
    const std::vector<Caso> casos = {
        {"técnico ajustado a cuatro", [&] { return DatosTarea::Tecnico(cn(), QStringLiteral("12")); }, QString(),
         QStringLiteral("Pedro Gómez")},
        {"técnico inexistente", [&] { return DatosTarea::Tecnico(cn(), QStringLiteral("99")); },
         QStringLiteral("El técnico informado es inexistente!!!"), QString()},
        {"tarea habilitada", [&] { return DatosTarea::Tarea(cn(), QStringLiteral("3")); }, QString(),
         QStringLiteral("Instalación")},
        {"tarea no habilitada para órdenes", [&] { return DatosTarea::Tarea(cn(), QStringLiteral("4")); },
         QStringLiteral("La tarea ingresada es inexistente."), QString()},
        {"estado", [&] { return DatosTarea::Estado(cn(), QStringLiteral(" 9 ")); }, QString(),
         QStringLiteral("Terminada")},
        {"estado inexistente", [&] { return DatosTarea::Estado(cn(), QStringLiteral("8")); },
         QStringLiteral("El codigo de estado ingresado es inexistente."), QString()},
        {"fecha", [] { return DatosTarea::Fecha(QStringLiteral("10/06/2024")); }, QString(), QString()},
        {"fecha en blanco", [] { return DatosTarea::Fecha(QStringLiteral("  ")); },
         QStringLiteral("Debe ingresar una fecha!!!"), QString()},
        {"fecha imposible", [] { return DatosTarea::Fecha(QStringLiteral("31/02/2024")); },
         QStringLiteral("Debe ingresar un formato de fecha válido!!!"), QString()},
        {"mantenimiento de la cuenta",
         [&] { return DatosTarea::Mantenimiento(cn(), QStringLiteral("M-1"), QStringLiteral("0001"), true); },
         QString(), QString()},
        {"mantenimiento en blanco y no obligatorio",
         [&] { return DatosTarea::Mantenimiento(cn(), QString(), QStringLiteral("0001"), false); }, QString(),
         QString()},
        {"mantenimiento en blanco y obligatorio",
         [&] { return DatosTarea::Mantenimiento(cn(), QStringLiteral(" "), QStringLiteral("0001"), true); },
         QStringLiteral("Debe ingresar el codigo de mantenimiento."), QString()},
        {"mantenimiento inexistente",
         [&] { return DatosTarea::Mantenimiento(cn(), QStringLiteral("M-9"), QStringLiteral("0001"), false); },
         QStringLiteral("El codigo de mantenimiento ingresado es inexistente."), QString()},
        {"mantenimiento de otra cuenta",
         [&] { return DatosTarea::Mantenimiento(cn(), QStringLiteral("M-2"), QStringLiteral("0001"), false); },
         QStringLiteral("El codigo de cliente asociado (0002) al mantenimiento es distinto al codigo de cliente "
                        "ingresado!"),
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const C r = c.comprobar();
        EXPECT_EQ(r.error, c.error);
        // The flag and the error text must agree, since a caller may look at either.
        EXPECT_EQ(r.paso(), c.error.isEmpty());
        // A rejected value gives no label text, and neither does an accepted date or maintenance
        // code.
        EXPECT_EQ(r.texto, c.texto);
    }

    // An account is found by its optional code too, and the field then gets its code.
    QString cuenta = QStringLiteral("ACME");
    // The argument is taken by reference and rewritten: "ACME" goes in and "0001" comes out.
    const C acme = DatosTarea::Cuenta(cuenta);
    EXPECT_TRUE(acme.paso());
    EXPECT_EQ(acme.texto, QStringLiteral("Acme SRL"));
    EXPECT_EQ(cuenta, QStringLiteral("0001"));
    QString otra = QStringLiteral("0099");
    EXPECT_EQ(DatosTarea::Cuenta(otra).error, QStringLiteral("La cuenta ingresada es inexistente."));
}

TEST_F(DatosTareaTest, LaOrdenDeUnaLinea) {
    const DatosTarea::Orden buena = DatosTarea::OrdenTrabajo(cn(), QStringLiteral("000100000001A"), 0);
    EXPECT_TRUE(buena.existe);
    EXPECT_EQ(buena.error, QString());
    EXPECT_FALSE(buena.avisarFinalizada);
    // Account and name are trimmed here: '0001 ' and ' Acme SRL' are stored with blanks.
    EXPECT_EQ(buena.cuenta, QStringLiteral("0001"));
    EXPECT_EQ(buena.nombre, QStringLiteral("Acme SRL"));

    // The complement is part of the order's key, so the same number with complement 1 is another
    // order.
    const DatosTarea::Orden otroComplemento = DatosTarea::OrdenTrabajo(cn(), QStringLiteral("000100000001A"), 1);
    EXPECT_FALSE(otroComplemento.existe);
    EXPECT_EQ(otroComplemento.error, QStringLiteral("La Orden de Trabajo informada no existe!!!"));

    const DatosTarea::Orden anulada = DatosTarea::OrdenTrabajo(cn(), QStringLiteral("000100000004A"), 0);
    // A cancelled order exists and still carries an error, so existence alone does not make it
    // usable.
    EXPECT_TRUE(anulada.existe);
    EXPECT_EQ(anulada.error, QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"));

    // A finished order is told, the placeholder never.
    EXPECT_TRUE(DatosTarea::OrdenTrabajo(cn(), QStringLiteral("000100000005A"), 0).avisarFinalizada);
    // The placeholder is seeded as finished, so the missing notice comes from its number and not
    // from its data.
    EXPECT_FALSE(DatosTarea::OrdenTrabajo(cn(), QStringLiteral("999000000000X"), 0).avisarFinalizada);

    // Digits are trimmed and filled with zeros to the width. A blank text gives an empty one
    // instead of "00000000", and a text that is not a number comes back untouched, its trailing
    // blank included.
    EXPECT_EQ(DatosTarea::ConCeros(QStringLiteral(" 1"), 4), QStringLiteral("0001"));
    EXPECT_EQ(DatosTarea::ConCeros(QStringLiteral("  "), 8), QString());
    EXPECT_EQ(DatosTarea::ConCeros(QStringLiteral("A1 "), 4), QStringLiteral("A1 "));
}

TEST_F(DatosTareaTest, LoQueUnaOrdenNuevaTomaDeLaBase) {
    // Nothing configured: the first task enabled for orders and the first pending state.
    EXPECT_EQ(DatosTarea::TareaPorDefecto(cn()), QStringLiteral("   3"));
    // States 5 and 2 are both pending. The lower code wins although 5 was inserted first.
    EXPECT_EQ(DatosTarea::EstadoPorDefecto(cn()), QStringLiteral("   2"));
    // Once configured, a code is returned as written, "6" without padding, whereas the one read
    // from the table keeps its blanks.
    GrabaDfg(QStringLiteral("CodigoTareaDefault"), QStringLiteral("6"));
    GrabaDfg(QStringLiteral("CodigoEstadoDefault"), QStringLiteral("5"));
    EXPECT_EQ(DatosTarea::TareaPorDefecto(cn()), QStringLiteral("6"));
    EXPECT_EQ(DatosTarea::EstadoPorDefecto(cn()), QStringLiteral("5"));

    // The address is matched without regard to case.
    EXPECT_EQ(DatosTarea::CuentaDeContacto(cn(), QStringLiteral("JUAN@acme.com")), QStringLiteral("0001"));
    // An unknown address gives no value at all, which a caller can tell from an empty account.
    EXPECT_EQ(DatosTarea::CuentaDeContacto(cn(), QStringLiteral("nadie@acme.com")), std::nullopt);

    // Unit 1 has the numbers 41 and 7, so the next is 41 + 1 = 42. The 90 belongs to unit 2 and
    // does not count.
    EXPECT_EQ(DatosTarea::UltimoEvento(cn(), QStringLiteral("   1")), QStringLiteral("42"));
    // A unit without rows starts at 1.
    EXPECT_EQ(DatosTarea::UltimoEvento(cn(), QStringLiteral("   3")), QStringLiteral("1"));

    EXPECT_EQ(DatosTarea::NombreTecnico(cn(), QStringLiteral("7")), QStringLiteral("Ana Ruiz"));
    // The padding of the codes is dropped in the list's entries.
    EXPECT_EQ(DatosTarea::TecnicosPorNombre(cn()), (QStringList{"7 - Ana Ruiz", "12 - Pedro Gómez"}));
    // The catalogue describes task 4 although the field check rejects it for orders, so this read
    // does not filter by what a task is enabled for.
    EXPECT_EQ(DatosTarea::DescripcionDelCatalogo(cn(), QStringLiteral("4")), QStringLiteral("Visita"));
    EXPECT_EQ(DatosTarea::DescripcionDelCatalogo(cn(), QStringLiteral("8")), QStringLiteral("..."));
    EXPECT_EQ(DatosTarea::MantenimientoDeCuenta(cn(), QStringLiteral("0002")), QStringLiteral("M-2"));
}

}  // namespace
