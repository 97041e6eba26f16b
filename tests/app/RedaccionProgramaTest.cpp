// The composer's road in the program: after the start-up's registrations, the mailbox opens
// first, and the composer that its "Manual" and "Responder" open (through the registry) sends
// over a real SMTP server and records the reply.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/RegistrarSubsistemas.h"
#include "commontools/Credentials.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "dialogs/Dialogs.h"
#include "fixtures/ProcesoNuevo.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SesionDatabaseTest.h"
#include "fixtures/SmtpServer.h"
#include "mail_send/EsperaEnvio.h"

namespace {

// Joins a session database, a local SMTP server and the start-up's registrations, so that a
// composer opened through the registry works against all three. The test's account rows point it
// at the server, and the outcome is read from the dialogs, the received mail and V_MA_EMAILMOV.
class RedaccionProgramaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        ReiniciarProceso();
        SesionDatabaseTest::SetUp();
        BUZON_REQUIRE_SERVER(servidor.start(QStringLiteral("ventas@taller.com.ar"), QStringLiteral("Clave-9")), servidor);
        // The test sends through the STARTTLS port, so the server's own CA file is named before
        // any send; the file comes from the server, which has to be started first.
        entorno.set("BUZON_CA_FILE", servidor.caFile().toUtf8());
        sesion.UsuarioLogeado = QStringLiteral("ana");
        RegistrarSubsistemas();
    }
    void TearDown() override {
        // Windows close while the session and its database are still up; the base's TearDown runs
        // last, the reverse of SetUp.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        ReiniciarProceso();
        SesionDatabaseTest::TearDown();
    }
    void guardar(const char* clave, const QString& valor) {
        // The key is stored in upper case: "eMail_Server" becomes EMAIL_SERVER.
        seed(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('%1', 'DATOS', '%2')")
                 .arg(QString::fromLatin1(clave).toUpper(), valor));
    }

    SmtpServer servidor;
    ScopedEnvironment entorno;
};

TEST_F(RedaccionProgramaTest, ElBuzonAbrePrimeroYLaRedaccionQueAbreEnviaYRegistra) {
    guardar("eMail_Server", "Otro");
    guardar("eMail_OtroServer", "127.0.0.1");
    guardar("eMail_puerto", QString::number(servidor.starttlsPort()));
    guardar("eMail_Usuario", "ventas@taller.com.ar");
    // Only the password is stored encoded; the server was started with the plain text.
    guardar("eMail_Password", CommonTools::EncodeText(QStringLiteral("Clave-9")));
    ASSERT_EQ(Registro::primeraVentana().elegir(), "FrmHistorico");
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, Mensaje) "
         "VALUES ('U-5', 'R', 'HTML', 'ventas@taller.com.ar', '<p>Consulta</p>')");

    Registro::PedidoRedaccion pedidos[2];
    pedidos[0].cuentaLista = QStringLiteral("Todas");
    pedidos[0].modo = Registro::PedidoRedaccion::Nuevo;
    // The reply starts as a copy, so it keeps "Todas" as its account list and changes only what
    // follows.
    pedidos[1] = pedidos[0];
    pedidos[1].modo = Registro::PedidoRedaccion::Responder;
    pedidos[1].uidl = QStringLiteral("U-5");
    pedidos[1].de = QStringLiteral("ventas@taller.com.ar");
    pedidos[1].asunto = QStringLiteral("Consulta");
    for (const Registro::PedidoRedaccion& p : pedidos) {
        SCOPED_TRACE(p.modo);
        // QPointer turns null if the window is destroyed, which is why the close below tests it
        // first.
        QPointer<QWidget> w = Registro::redactor().abrir(p);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->objectName(), "FrmEnviarAlternativo");
        EXPECT_TRUE(w->isVisible());
        auto* para = w->findChild<QWidget*>(QStringLiteral("TxtFields_1"));
        ASSERT_NE(para, nullptr);
        para->setFocus();
        QTest::keyClicks(para, QStringLiteral("cliente@example.com"));
        // The answer is queued before F2 starts the send, ready for the box that reports the
        // result.
        answers.answer(Dialogs::OK);
        QTest::keyClick(para, Qt::Key_F2);
        EXPECT_TRUE(esperarEnvios());
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        EXPECT_EQ(servidor.takeReceived().size(), 1);
        if (w) w->close();
        // deleteLater takes effect only when its event is delivered; this delivers it now, so no
        // closed composer lingers into the next round.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // One 'E' row per send; the seeded message is 'R' and does not count.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-5'").toString(), name);
}

}  // namespace
