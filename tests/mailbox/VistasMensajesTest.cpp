#include <gtest/gtest.h>

#include "dataaccess/SchemaFiles.h"
#include "fixtures/TestDatabase.h"
#include "mail_send/MovimientoEnvio.h"
#include "mailbox/CorreoEntranteTest.h"

namespace {

class VistasMensajesTest : public DatabaseTest {};

TEST_F(VistasMensajesTest, LaVistaDeEnviadosListaTodoMenosLasFilasRecibidasConElNombreDeLaCuenta) {
    seed(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Cliente Uno');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, Tipo, Cuenta) VALUES ('r', 'recibido', 'R', '0001'),"
        " ('e', 'enviado', 'E', '0001'), ('n', 'sin tipo', NULL, NULL)"));
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT Asunto, Descripcion, ID FROM VT_V_MA_eMailMov ORDER BY ID"), rs);
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext()) filas << rs.text(QStringLiteral("Asunto")) + "|" + rs.text(QStringLiteral("Descripcion"));
    EXPECT_EQ(filas, QStringList({"enviado|Cliente Uno", "sin tipo|"}));
}

TEST_F(VistasMensajesTest, UnaBaseConRecibidosRepetidosSeActualizaDejandoElPrimero) {
    // A database of the program before the received keys were unique, with a message stored
    // twice by two stations: the upgrade keeps the first copy and then refuses a third.
    seed(QStringLiteral("DROP INDEX UX_V_MA_EMAILMOV_RECIBIDOS; DROP VIEW VT_CLIENTES;"
                        "INSERT INTO V_MA_EMAILMOV (UIDL, Asunto, Tipo, Leido) VALUES ('k', 'primero', 'R', 1),"
                        " ('k', 'copia', 'R', 1), ('K ', 'otra copia', 'R', 1), ('k', 'respuesta', 'E', 1), ('', 'a', 'R', 0),"
                        " ('', 'b', 'R', 0), ('j', 'otro', 'R', 0)"));
    QString actualizacion;
    for (const SchemaFile& f : schemaFiles())
        if (QByteArray(f.name).startsWith("010_")) actualizacion = QString::fromUtf8(f.sql);
    ASSERT_FALSE(actualizacion.isEmpty());
    ASSERT_TRUE(db.Execute(actualizacion));
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT Asunto FROM V_MA_EMAILMOV ORDER BY ID"), rs);
    QStringList asuntos;
    for (; !rs.Eof(); rs.MoveNext()) asuntos << rs.text(QStringLiteral("Asunto"));
    EXPECT_EQ(asuntos, QStringList({"primero", "respuesta", "a", "b", "otro"}));
    EXPECT_THROW(db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo) VALUES ('k', 'R')")), DbFailure);
}

}  // namespace

namespace {

// Every writer of the message store, each on a message linked to a work order: the view gives
// back the order's current state (its newest status row) with that state's colour and name.
class VistaConOrdenesTest : public CorreoEntranteTest {
protected:
    void SetUp() override {
        CorreoEntranteTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        seed(QStringLiteral(
            "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO, Color) VALUES ('   1', 'Pendiente', 'P', 255),"
            " ('   2', 'En curso', 'P', 65280), ('   9', 'Terminada', 'F', 16711680);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '0001000000017', 0),"
            " ('OT', '0001000000018', 0);"
            // The newest row is the one with the highest number, whatever its date text says.
            "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA) VALUES"
            " (1, '   1', 'OT', '0001000000017', '  10', '   1', '31/12/24 10:00'),"
            " (2, '   1', 'OT', '0001000000017', '  10', '   2', '01/01/24 09:00'),"
            " (3, '   1', 'OT', '0001000000018', '', '   9', '02/01/24 09:00');"));
    }

    QString estadoDe(const QString& condicion, QString* color = nullptr) {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT Color, Desc_Estado FROM VT_MA_EMAILMOV WHERE ") + condicion, rs);
        if (rs.Eof()) return QStringLiteral("(sin fila)");
        if (color) *color = rs.text(QStringLiteral("Color"));
        return rs.text(QStringLiteral("Desc_Estado"));
    }
};

TEST_F(VistaConOrdenesTest, CadaEscritorDeLaTablaSeLeePorLaVistaConElEstadoDeSuOrden) {
    server.deliver(QStringLiteral("ventas"), QByteArrayLiteral("From: a@cliente.com.ar\r\nSubject: pedido\r\n\r\nx\r\n"),
                   QDateTime(hoy, QTime(9, 0)));
    leer(kVentas);
    const QString uidl = scalar(QStringLiteral("SELECT UIDL FROM V_MA_EMAILMOV WHERE Tipo = 'R'")).toString();
    ASSERT_FALSE(uidl.isEmpty());
    QString color;
    // Received and not linked: no state.
    EXPECT_EQ(estadoDe(QStringLiteral("Tipo = 'R'"), &color), QString());
    EXPECT_EQ(color, QString());

    // The mailbox's work-order link, then the marks; the state stays the order's.
    DataAccess& principal = ConexionPrincipal();
    principal.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET TC='OT',IDCOMPROBANTE=?,CUENTA=? WHERE UIDL=?"),
                  {QStringLiteral("0001000000017"), QStringLiteral("0001"), uidl});
    principal.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET LEIDO=1,LEIDOPOR=? WHERE UIDL = ?"), {QStringLiteral("ana"), uidl});
    principal.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET CONTESTADOPOR =? WHERE CUENTAEMAIL=? AND UIDL=?"),
                  {QStringLiteral("ana"), kVentas, uidl});
    principal.Run(QStringLiteral("Update V_MA_EMAILMOV set eliminadopor=? where uidl=? and cuentaemail =?"),
                  {QStringLiteral("ana"), uidl, kVentas});
    EXPECT_EQ(estadoDe(QStringLiteral("Tipo = 'R'"), &color), QStringLiteral("En curso"));
    EXPECT_EQ(color, QStringLiteral("65280"));

    // The composer's reply record, on the answered row's order.
    principal.Run(QStringLiteral(" INSERT INTO V_MA_EMAILMOV (STATUS,De,Para,Asunto,Mensaje,FechaHora,Usuario,UIDL,Tipo,"
                                 "CuentaEmail,IdConversacion,Leido,TC,IdComprobante) VALUES ('HTML',?,?,?,?,?,?,?,'E',?,?,1,'OT',?)"),
                  {kVentas, QStringLiteral("a@cliente.com.ar"), QStringLiteral("RE: pedido"), QStringLiteral("<p>ok</p>"),
                   ahora, QStringLiteral("ana"), uidl + QStringLiteral("2024512"), kVentas, QStringLiteral("c"),
                   QStringLiteral("0001000000017")});
    EXPECT_EQ(estadoDe(QStringLiteral("Asunto = 'RE: pedido'")), QStringLiteral("En curso"));

    // The composition window's record of a sent work order, and its answered mark.
    MovimientoEnvio::Grabar(DatosEnvio{.de = kVentas,
                                       .para = QStringLiteral("b@cliente.com.ar"),
                                       .asunto = QStringLiteral("Su orden"),
                                       .mensaje = QStringLiteral("<p>orden</p>"),
                                       .tc = QStringLiteral("OT"),
                                       .idComprobante = QStringLiteral("0001000000018"),
                                       .cuenta = QStringLiteral("0002"),
                                       .cuentaEmail = kVentas},
                            false, QString(), QStringLiteral("OT"));
    EXPECT_EQ(estadoDe(QStringLiteral("Asunto = 'Su orden'"), &color), QStringLiteral("Terminada"));
    EXPECT_EQ(color, QStringLiteral("16711680"));
    MovimientoEnvio::MarcarContestado(QStringLiteral("ana"), uidl);
    EXPECT_EQ(estadoDe(QStringLiteral("Tipo = 'R' AND Status = 'HTML'")), QStringLiteral("En curso"));

    // The finished mark with its order's final state; an order with no status yet has none.
    principal.Run(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO) "
                                 "VALUES (4, '   1', 'OT', '0001000000017', '', '   9')"));
    principal.Run(QStringLiteral(" UPDATE V_MA_EMAILMOV SET ESTADO = 'FINALIZADO',LEIDO = 1 WHERE UIDL=?"), {uidl});
    EXPECT_EQ(estadoDe(QStringLiteral("Tipo = 'R'")), QStringLiteral("Terminada"));
    principal.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('OT', '0001000000019', 0)"));
    principal.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET IDCOMPROBANTE='0001000000019' WHERE UIDL=?"), {uidl});
    EXPECT_EQ(estadoDe(QStringLiteral("Tipo = 'R'"), &color), QString());
    // A link to an order that does not exist shows no state either, and every row is listed.
    principal.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET IDCOMPROBANTE='0009000000001' WHERE Tipo = 'E'"));
    EXPECT_EQ(estadoDe(QStringLiteral("Asunto = 'Su orden'")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VT_MA_EMAILMOV")).toInt(), 3);
}

}  // namespace
