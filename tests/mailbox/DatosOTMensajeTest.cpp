// The work order of a stored message without a window, on the real schema: what the message
// window's order strip reads, and the link "Generar OT" writes.
#include <gtest/gtest.h>

#include "dataaccess/Recordset.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/TextoLegible.h"
#include "mailbox/DatosOTMensaje.h"

namespace {

// Checks how DatosOTMensaje gets from a message's key to its work order and back. SetUp stores one
// order with its technician and state, plus three messages: one linked to that order, one linked
// to nothing and one linked to another kind of document. The first test reads the order through
// its message; the second looks for an earlier order, links a new one and reads the link again.
// Every call takes the session's main connection, handed over by cn().
class DatosOTMensajeTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        // Codes are padded to four characters in every table, since the order finds its technician
        // and state through them. The number of otro-doc has blanks around it on purpose, for the
        // trimming check on Comprobante.
        seed(QStringLiteral(
            "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   7', 'Ana Ruiz');"
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   5', 'En curso', 'P', 255);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IDTECNICO) VALUES "
            "('OT', '000100000001A', 0, '2024-06-05 10:20:00', '0001', 'Acme SRL', '   7');"
            "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, SECUENCIA) VALUES "
            "(1, '   1', 'OT', '000100000001A', '   3', '   5', 1);"
            "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, TC, IDCOMPROBANTE) VALUES "
            "('con-ot', 'soporte', 'R', 'OT', '000100000001A'), ('sin-ot', 'soporte', 'R', NULL, NULL),"
            "('otro-doc', 'soporte', 'R', 'FC', ' 000100000009B ');"));
    }
    DataAccess& cn() { return sesion.ConexionPrincipal(); }
};

TEST_F(DatosOTMensajeTest, LaTiraLeeLaOrdenDelMensajeConSuEstadoFechaYTecnico) {
    const std::optional<DatosOTMensaje::Orden> con = DatosOTMensaje::Leer(cn(), QStringLiteral("con-ot"));
    ASSERT_TRUE(con.has_value());
    EXPECT_EQ(con->id, QStringLiteral("000100000001A"));
    // The colour is a number in V_TA_STATUS and comes back as text.
    EXPECT_EQ(con->color, QStringLiteral("255"));
    EXPECT_EQ(con->descEstado, QStringLiteral("En curso"));
    // The order is stored with the time 10:20; just its day is kept.
    EXPECT_EQ(con->fecha, QDate(2024, 6, 5));
    EXPECT_EQ(con->tecnico, QStringLiteral("Ana Ruiz"));

    // A message without an order is still read: the strip hides its order labels.
    const std::optional<DatosOTMensaje::Orden> sin = DatosOTMensaje::Leer(cn(), QStringLiteral("sin-ot"));
    // An optional with empty fields means a stored message without an order, while no value at
    // all, as for "nadie" below, means no such message.
    ASSERT_TRUE(sin.has_value());
    EXPECT_EQ(sin->id, QString());
    EXPECT_EQ(sin->color, QString());
    EXPECT_FALSE(sin->fecha.isValid());
    EXPECT_EQ(sin->tecnico, QString());

    EXPECT_FALSE(DatosOTMensaje::Leer(cn(), QStringLiteral("nadie")).has_value());
}

TEST_F(DatosOTMensajeTest, GenerarOTVeLaOrdenPreviaYVinculaElMensaje) {
    EXPECT_EQ(DatosOTMensaje::OrdenPrevia(cn(), QStringLiteral("con-ot")), QStringLiteral("000100000001A"));
    // Another document is no work order made from the message.
    EXPECT_EQ(DatosOTMensaje::OrdenPrevia(cn(), QStringLiteral("otro-doc")), QString());
    // Comprobante returns the number whatever the document type, trimmed of its blanks, whereas
    // OrdenPrevia answers only for type OT. That is why the same message gives a number here and
    // nothing above.
    EXPECT_EQ(DatosOTMensaje::Comprobante(cn(), QStringLiteral("otro-doc")), QStringLiteral("000100000009B"));
    EXPECT_EQ(DatosOTMensaje::OrdenPrevia(cn(), QStringLiteral("sin-ot")), QString());
    EXPECT_EQ(DatosOTMensaje::Comprobante(cn(), QStringLiteral("sin-ot")), QString());

    // No order 000100000002A exists in the seed, and the link still succeeds: Vincular answers for
    // the message, not for the order.
    EXPECT_TRUE(DatosOTMensaje::Vincular(cn(), QStringLiteral("sin-ot"), QStringLiteral("000100000002A"),
                                         QStringLiteral("0001")));
    Recordset rs;
    // The columns are read with plain SQL, so a mistake shared by Vincular and OrdenPrevia would
    // still show.
    db.OpenRecordset(QStringLiteral("SELECT TC, IDCOMPROBANTE, CUENTA FROM V_MA_EMAILMOV WHERE UIDL = 'sin-ot'"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(QStringLiteral("TC")), QStringLiteral("OT"));
    EXPECT_EQ(rs.text(QStringLiteral("IDCOMPROBANTE")), QStringLiteral("000100000002A"));
    EXPECT_EQ(rs.text(QStringLiteral("CUENTA")), QStringLiteral("0001"));
    rs.Close();
    // Once linked, the message reports its order as a previous one, which is how a second "Generar
    // OT" can notice it.
    EXPECT_EQ(DatosOTMensaje::OrdenPrevia(cn(), QStringLiteral("sin-ot")), QStringLiteral("000100000002A"));

    // A message that is not stored links nothing.
    EXPECT_FALSE(DatosOTMensaje::Vincular(cn(), QStringLiteral("nadie"), QStringLiteral("000100000002A"),
                                          QStringLiteral("0001")));
}

}  // namespace
