// What the mailbox window reads and writes of the database, without a window: on a fresh
// database with the real schema, through the session's main connection.
#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "fixtures/SesionDatabaseTest.h"
#include "mailbox/CuentasGuardadas.h"
#include "mailbox/DatosHistorico.h"
#include "mailbox/lista/HistorialEnvios.h"

namespace {

using Datos = DatosHistorico;

// Checks DatosHistorico, CuentasGuardadas and HistorialEnvios against rows that the tests seed
// themselves. The class adds nothing to SesionDatabaseTest, whose db, name, seed and scalar the
// tests use directly. The first test resolves a mail account to its server, user and password, the
// second reads messages and marks them as read, and the third covers the lookups, notices and
// history. Expected values depend on the exact blanks, NULLs and numbers in the seeds, so a change
// to a seed must be followed through to the expectations below it.
class DatosHistoricoTest : public SesionDatabaseTest {};

TEST_F(DatosHistoricoTest, LaCuentaDeCorreoDelUsuarioOPorSuDireccionConElServidorDeSuPreset) {
    // The session's user row is the one named as the connection's user.
    db.Run(
        "INSERT INTO TA_USUARIOS (NOMBRE, email_usuario, eMail_Server, email_Password, email_ServerOtro) VALUES "
        "(?, ' ana@x.com ', 'Otro', ?, ' smtp.x.com '), ('beto', 'beto@x.com', 'hotmail', 'clave sin cifrar', ''),"
        " ('carla', 'carla@x.com', 'GMAIL', NULL, NULL), ('dora', 'dora@x.com', 'mail.propio.com', NULL, 'ignorado')",
        {name, CommonTools::EncodeText("Secreta1")});
    // One lookup: the address asked for, then the three fields expected back. An empty cuenta asks
    // for the session user's own account.
    struct Caso {
        const char* cuenta;
        const char* servidor;
        const char* usuario;
        const char* password;
    };
    const Caso casos[] = {
        {"", "smtp.x.com", "ana@x.com", "Secreta1"},
        {"beto@x.com", "outlook.office365.com", "beto@x.com", "clave sin cifrar"},
        {"CARLA@X.COM", "smtp.gmail.com", "carla@x.com", ""},
        {"dora@x.com", "mail.propio.com", "dora@x.com", ""},
        {"nadie@x.com", "", "", ""},
        {"' OR 1=1 --", "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        const Datos::Cuenta cuenta = Datos::cuentaDeCorreo(QString::fromUtf8(c.cuenta));
        EXPECT_EQ(cuenta.servidor, QString::fromUtf8(c.servidor));
        EXPECT_EQ(cuenta.usuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(cuenta.password, QString::fromUtf8(c.password));
    }
    // Unlike cuentaDeCorreo, this returns the address with its stored blanks. The optional
    // separates a user row with an address from no user row at all, which is why the row is
    // deleted next.
    EXPECT_EQ(Datos::correoDelUsuario(), std::optional<QString>(QStringLiteral(" ana@x.com ")));
    db.Run("DELETE FROM TA_USUARIOS WHERE NOMBRE = ?", {name});
    EXPECT_EQ(Datos::correoDelUsuario(), std::nullopt);
}

// A message is asked for by a pair of number and key. The two seeded copies of u1 are inserted
// with number 7 before number 3, so insertion order cannot pass for order by number.
TEST_F(DatosHistoricoTest, ElMensajePorNumeroOPorClaveYSuMarcaDeLeido) {
    // A sent message is stored once per copy, under one key.
    seed(
        "INSERT INTO V_MA_EMAILMOV (ID, UIDL, CuentaEmail, Tipo, Asunto, De, Para, cc, FechaHora, Mensaje, Status, "
        "MARCADO, Leido) VALUES"
        " (7, 'u1', 'a@x', 'E', 'Segunda copia', 'b@x', 'a@x', NULL, '2024-06-10 09:30:00', 'otro', 'HTML', 0, 0),"
        " (3, 'u1', 'a@x', 'E', 'Pedido', 'b@x', 'a@x', 'c@x', '2024-06-09 08:00:00', '<p>hola</p>', 'HTML', 1, 0),"
        " (9, 'u2', 'a@x', 'R', 'Otro', 'd@x', 'a@x', NULL, NULL, NULL, NULL, NULL, 1)");
    // Both views have to give the same answers, so every read is repeated on each.
    for (const Datos::Vista vista : {Datos::Vista::Mensajes, Datos::Vista::MensajesConOrden}) {
        // By its key, the first row of the key by number; by its number, that row.
        const auto porClave = Datos::leerMensaje(vista, {0, QStringLiteral("u1")});
        // Key u1 has rows 7 and 3; row 3 must win, hence the subject Pedido instead of Segunda
        // copia.
        ASSERT_TRUE(porClave);
        EXPECT_EQ(porClave->asunto, QStringLiteral("Pedido"));
        EXPECT_EQ(porClave->uidl, QStringLiteral("u1"));
        EXPECT_EQ(porClave->de, QStringLiteral("b@x"));
        EXPECT_EQ(porClave->para, QStringLiteral("a@x"));
        EXPECT_EQ(porClave->cc, QStringLiteral("c@x"));
        EXPECT_EQ(porClave->cuerpo, QStringLiteral("<p>hola</p>"));
        EXPECT_EQ(porClave->status, QStringLiteral("HTML"));
        // Just the presence of a date is checked, so its text format can change without breaking
        // this test.
        EXPECT_FALSE(porClave->fechaHora.isEmpty());
        EXPECT_TRUE(porClave->marcado);
        EXPECT_FALSE(porClave->leido);
        // The number decides when it is not 0: u2 belongs to row 9, yet row 7 is returned.
        const auto porNumero = Datos::leerMensaje(vista, {7, QStringLiteral("u2")});
        ASSERT_TRUE(porNumero);
        EXPECT_EQ(porNumero->asunto, QStringLiteral("Segunda copia"));
        EXPECT_FALSE(porNumero->marcado);
        // Row 9 holds NULL in Mensaje and MARCADO, which must read as an empty body and an
        // unmarked message.
        const auto nulos = Datos::leerMensaje(vista, {9, QString()});
        ASSERT_TRUE(nulos);
        EXPECT_EQ(nulos->cuerpo, QString());
        EXPECT_FALSE(nulos->marcado);
        EXPECT_TRUE(nulos->leido);
        EXPECT_FALSE(Datos::leerMensaje(vista, {0, QStringLiteral("nadie")}));
        EXPECT_FALSE(Datos::leerMensaje(vista, {0, QStringLiteral("' OR '1'='1")}));
        // A number without a row finds nothing; it does not fall back to the key, although u1
        // exists.
        EXPECT_FALSE(Datos::leerMensaje(vista, {42, QStringLiteral("u1")}));
    }

    // Every row of the key is read, by the user given; an empty key writes nothing.
    Datos::registrarLeido(QStringLiteral("u1"), QStringLiteral("ana"));
    Datos::registrarLeido(QString(), QStringLiteral("ana"));
    // Rows 3 and 7 share u1, so one call marks both.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Leido = 1 AND LeidoPor = 'ana'").toInt(), 2);
    // Row 9 was already read in the seed, without a reader. It stays the one row with no LeidoPor,
    // which shows that neither call touched it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE LeidoPor IS NULL").toInt(), 1);
    EXPECT_TRUE(Datos::leerMensaje(Datos::Vista::Mensajes, {3, QString()})->leido);
}

TEST_F(DatosHistoricoTest, LoQueLaCargaDeLaVentanaLee) {
    // Message 4 has a blank account, c@x has just a read message, and a@x has two unread ones; the
    // notices and the account list below are derived from these differences.
    seed(
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, DESCRIPCION, usuarioasociado) VALUES ('   7', 'Ana', 'ana');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme SRL');"
        "INSERT INTO V_MA_EMAILMOV (UIDL, CuentaEmail, Tipo, Leido, Cuenta, Asunto, FechaHora) VALUES"
        " ('1', 'a@x', 'R', 0, NULL, NULL, NULL), ('2', 'a@x', 'R', 0, NULL, NULL, NULL),"
        " ('3', 'b@x ', 'E', 0, '0001', 'Factura', '2024-06-09 10:00:00'), ('4', '  ', 'E', 0, NULL, 'Sin cuenta', "
        "NULL),"
        " ('5', 'c@x', 'R', 1, NULL, NULL, NULL), ('6', 'd@x', 'R', 0, NULL, NULL, NULL),"
        " ('7', 'e@x', 'R', 0, NULL, NULL, NULL)");
    // The technician code keeps its padding to four characters, and a user without a technician
    // gives an empty text.
    EXPECT_EQ(Datos::tecnicoDelUsuario(QStringLiteral("ana")), QStringLiteral("   7"));
    EXPECT_EQ(Datos::tecnicoDelUsuario(QStringLiteral("nadie")), QString());
    // The accounts as stored, blank ones left out.
    EXPECT_EQ(CuentasGuardadas::Leer().nombres(), QStringList({"a@x", "b@x ", "c@x", "d@x", "e@x"}));
    // Four accounts have unread mail: a@x with 2, then b@x, d@x and e@x with 1 each. Three get a
    // notice and "..." stands for the rest. The unread message of b@x is of type E, so sent mail
    // counts too, while the blank account is left out.
    EXPECT_EQ(Datos::avisosSinLeer(), QStringList({"Tiene 2 Mails sin leer de a@x", "Tiene 1 Mails sin leer de b@x ",
                                                   "Tiene 1 Mails sin leer de d@x", "..."}));

    // The history of sent mail, a row of texts per message in the grid's columns.
    QString error;
    // The first filter value is the customer code 0001, which message 3 alone carries; the two
    // empty ones do not restrict anything.
    const QList<QStringList> enviados =
        HistorialEnvios::filas(HistorialEnvios::consulta({QStringLiteral("0001"), QString(), QString()}, &error));
    ASSERT_EQ(enviados.size(), 1);
    ASSERT_EQ(enviados.at(0).size(), HistorialEnvios::columnas().size());
    // Columns are found by title, so reordering the grid does not break the check.
    EXPECT_EQ(enviados.at(0).at(HistorialEnvios::columnas().indexOf("Asunto")), QStringLiteral("Factura"));
    // The description comes from MA_CUENTAS through the message's Cuenta.
    EXPECT_EQ(enviados.at(0).at(HistorialEnvios::columnas().indexOf("Descripcion")), QStringLiteral("Acme SRL"));
    // With no filter both type E messages appear, 3 and 4. Message 4 has no Cuenta and no date, so
    // a missing customer must not drop a row; the received messages stay out.
    EXPECT_EQ(HistorialEnvios::filas(HistorialEnvios::consulta({}, &error)).size(), 2);
}

}  // namespace
