// The task board's statements without a window, on the real schema: which open tasks a load
// lists and with which state, the detail and the message of an order, and the two writes.
#include <gtest/gtest.h>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "dataaccess/Recordset.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/DatosTablero.h"

namespace {

// Checks the statements of DatosTablero on two orders with five task lines, under a fixed clock
// and the user ana. SetUp stores the data, and cargar turns one load of the board into short
// sorted texts that a test can compare. The tests go from listing to detail to writing, and the
// last one lists again to see the effect of closing a task. Dates, technicians and state rows in
// the seed are chosen so that each rule of the load includes some line and leaves out another.
class DatosTableroTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Windows of days are counted back from this moment, and Cerrar stamps it, so the seeded
        // dates keep their age whenever the test runs.
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
        // The name becomes part of the key OTULTIMOSDIAS_ana that the load looks up.
        sesion.UsuarioLogeado = QStringLiteral("ana");
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Ana Ruiz'), ('  12', 'Pedro Gómez');"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES "
            "('   1', 'Pendiente', 'P', 255), ('   5', 'En curso', 'P', NULL);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE) VALUES "
            "('OT', '000100000001A', 0, '2024-06-05 00:00:00', '0001', 'Acme SRL'),"
            "('OT', '000100000002A', 0, '2024-05-01 00:00:00', '0002', 'Zapata SA');"
            // 1: technician 7, its own status row; 2: 7 as second, the task's row; 3: 40 days old;
            // 4: finished; 5: no main technician, the order's row.
            "INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IDTAREA, DESCRIPCION, "
            "IDTECNICO, IDTECNICO2, DESCRIPCIONADICIONAL, FechaRealFin) VALUES "
            "(1, 'OT', '000100000001A', 0, 1, '   3', 'Instalar router', '   7', NULL, 'Piso 2', NULL),"
            "(2, 'OT', '000100000001A', 0, 2, '   4', 'Revisar cableado', '  12', '   7', NULL, NULL),"
            "(3, 'OT', '000100000002A', 0, 1, '   3', 'Cambiar disco', '   7', NULL, NULL, NULL),"
            "(4, 'OT', '000100000001A', 0, 3, '   3', 'Ya hecha', '   7', NULL, NULL, '2024-06-06 10:00:00'),"
            "(5, 'OT', '000100000001A', 0, 4, '   8', 'Sin técnico', '', '  12', NULL, NULL);"
            "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, SECUENCIA) VALUES "
            "(1, '   1', 'OT', '000100000001A', '   3', '   5', 1), (2, '   1', 'OT', '000100000001A', '   3', '   1', "
            "1),"
            "(3, '   1', 'OT', '000100000001A', '   4', '   5', 9), (4, '   1', 'OT', '000100000001A', '   9', '  77', "
            "1);"
            "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, TC, IDCOMPROBANTE) VALUES "
            "('msg-1', 'soporte', 'R', 'OT', '000100000001A');"));
    }

    // "ID:ESTADOTAREA" of each row a load lists, by ID.
    QStringList cargar(const QString& tecnico, int diasAtras) {
        const QDateTime ahora = FechaServidor();
        Recordset rs;
        // The caller's window goes in as two texts, from diasAtras days ago until now; the user's
        // key can replace its start.
        DatosTablero::AbrirTareas(sesion.ConexionPrincipal(), tecnico, FormatoFechaHora(ahora.addDays(-diasAtras)),
                                  FormatoFechaHora(ahora), rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << CommonTools::NullToText(rs.value(QStringLiteral("id"))) + QLatin1Char(':') +
                     CommonTools::NullToText(rs.value(QStringLiteral("ESTADOTAREA"))).trimmed();
        // Sorting makes the comparison independent of the order in which the load returns its
        // rows.
        r.sort();
        return r;
    }
};

TEST_F(DatosTableroTest, UnaCargaListaLasTareasAbiertasConSuEstadoMasNuevo) {
    struct Caso {
        const char* titulo;
        QString tecnico;
        QString dias;  // OTULTIMOSDIAS_ana; null: no key
        int diasAtras;
        QStringList esperadas;
    };
    const std::vector<Caso> casos = {
        // The line's own row (the newest of two), else the task's, else the order's (an unknown
        // code is a state too); a finished line is never listed.
        {"un técnico, principal o segundo, 30 días", QStringLiteral("7"), QString(), 60, {"1:1", "2:5"}},
        {"Todos: sólo las que tienen técnico principal", QStringLiteral("Todos"), QString(), 60, {"1:1", "2:5"}},
        {"la clave alarga la ventana", QStringLiteral("7"), QStringLiteral("60"), 5, {"1:1", "2:5", "3:"}},
        {"una clave negativa deja la de quien llama", QStringLiteral("7"), QStringLiteral("-1"), 3, {}},
        {"como segundo técnico, y el estado de la orden", QStringLiteral("12"), QString(), 30, {"2:5", "5:77"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The last argument is true just when dias is null, the case that wants no key. All cases
        // share one database, so the key has to be set anew before each load.
        GrabaDfg(QStringLiteral("OTULTIMOSDIAS_ana"), c.dias, QString(), false, kGrupoDatos, false, c.dias.isNull());
        EXPECT_EQ(cargar(c.tecnico, c.diasAtras), c.esperadas);
    }
    const auto estados = DatosTablero::LeerEstados(sesion.ConexionPrincipal());
    // States are keyed by the padded code. A wrong key would give a default entry with empty texts
    // and fail the comparison.
    EXPECT_EQ(estados.value(QStringLiteral("   1")).color, QStringLiteral("255"));
    EXPECT_EQ(estados.value(QStringLiteral("   5")).descripcion, QStringLiteral("En curso"));
}

TEST_F(DatosTableroTest, ElDetalleYElMensajeDeUnaOrden) {
    DataAccess& cn = sesion.ConexionPrincipal();
    Recordset rs;
    // On success rs is left open on the line, with Nombre taken from its order; it is closed
    // before being used for the next read.
    ASSERT_TRUE(DatosTablero::LeerDetalle(cn, QStringLiteral("1"), rs));
    EXPECT_EQ(CommonTools::NullToText(rs.value(QStringLiteral("Nombre"))), QStringLiteral("Acme SRL"));
    EXPECT_EQ(CommonTools::NullToText(rs.value(QStringLiteral("DescripcionAdicional"))), QStringLiteral("Piso 2"));
    rs.Close();
    EXPECT_FALSE(DatosTablero::LeerDetalle(cn, QStringLiteral("99"), rs));

    // The starting text shows that uidl is really written: it gets the message's key when there is
    // one and is emptied when there is none.
    QString uidl = QStringLiteral("antes");
    EXPECT_TRUE(DatosTablero::OTTieneMail(cn, QStringLiteral("000100000001A"), uidl));
    EXPECT_EQ(uidl, QStringLiteral("msg-1"));
    EXPECT_FALSE(DatosTablero::OTTieneMail(cn, QStringLiteral("000100000002A"), uidl));
    EXPECT_EQ(uidl, QString());

    // The technician comes back fitted to four; one with only finished tasks has none.
    QString tecnico = QStringLiteral("12");
    EXPECT_TRUE(DatosTablero::TieneTareas(cn, tecnico));
    EXPECT_EQ(tecnico, QStringLiteral("  12"));
    seed(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = '2024-06-09 00:00:00' WHERE ID IN (2, 5)"));
    EXPECT_FALSE(DatosTablero::TieneTareas(cn, tecnico));
    QString nadie;
    EXPECT_FALSE(DatosTablero::TieneTareas(cn, nadie));
}

TEST_F(DatosTableroTest, GuardarYBorrarEscribenSoloLoSuyo) {
    DataAccess& cn = sesion.ConexionPrincipal();
    DatosTablero::GuardarDescripcion(cn, QStringLiteral("000100000001A"), QStringLiteral("{\\rtf1 Nuevo}"),
                                     QStringLiteral("Router nuevo"));
    // Every line of that order, none of another.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCION = 'Router nuevo' AND "
                                    "DescripcionAdicional = '{\\rtf1 Nuevo}'"))
                  .toInt(),
              4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = 3")).toString(),
              QStringLiteral("Cambiar disco"));

    // Closing goes by line ID, not by order, and writes the current time in FechaRealFin.
    DatosTablero::Cerrar(cn, QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FechaRealFin FROM V_MV_CPTETAREAS WHERE ID = 1")).toDateTime(),
              QDateTime(QDate(2024, 6, 10), QTime(15, 0)));
    // The four seeded state rows are still all there is: closing a task adds no state.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")).toInt(), 4);
    EXPECT_EQ(cargar(QStringLiteral("7"), 30), (QStringList{"2:5"}));
}

}  // namespace
