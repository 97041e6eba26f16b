// One sender on every road a message leaves by: for an office whose SMTP login is "ventas" (no
// address) with the settings' "De", and a user without an address of their own, the history's
// "Manual" and "Re-Enviar", the composer and the unattended event send all send from the same
// address, which is the envelope's, the From's, the sent row's "De" and what the "De" box shows.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolBar>
#include <functional>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "fields/TextBoxArray.h"
#include "fixtures/Espera.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/ModoEvento.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"

namespace {

const QString kDireccionOficina = QStringLiteral("ventas@taller.com.ar");

class RemitenteTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistrarMailbox();
        RegistrarMailSend();
        Costuras::instance().alDescargarBuzon = [] {};
        oficinaVentas(ventas);
        if (IsSkipped() || HasFatalFailure()) return;
        // Neither the application user nor the database login has an address of its own.
        for (const QString& usuario : {QStringLiteral("ana"), sesion.ConexionPrincipal().User})
            db.Run(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Email_Usuario) VALUES (?, '')"), {usuario});
        seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme')");
        seed(
            "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, FechaHora, Asunto, Para, Cuenta, Mensaje, De) VALUES "
            "('E1', 'E', '2024-03-01 09:00:00', 'Marzo', 'cliente@example.com', '0001', 'Texto anterior', 'ventas')");
    }
    void TearDown() override {
        FrmEnviar::descargar();
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    // The old window as the history opened it: its "De" box shows the office's address and
    // cannot be changed; the person fills what is missing and sends with F2.
    void enviarDesdeFrmEnviar(const QString& mensaje) {
        // A resend's page is made off the window's thread: the window opens once it is ready.
        ASSERT_TRUE(esperarQue([] { return FrmEnviar::cargada(); }, 60000));
        FrmEnviar* w = FrmEnviar::instance();
        auto* de = qobject_cast<QLineEdit*>(w->TxtFields->box(0));
        ASSERT_NE(de, nullptr);
        EXPECT_EQ(de->text(), kDireccionOficina);
        EXPECT_TRUE(de->isReadOnly());
        de->setFocus();
        QTest::keyClicks(de, QStringLiteral("x"));
        EXPECT_EQ(de->text(), kDireccionOficina);
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        if (!mensaje.isEmpty()) w->TxtFields->setText(3, mensaje);
        QTest::keyClick(w->TxtFields->box(2), Qt::Key_F2);
        EXPECT_TRUE(esperarEnvio(w));
    }

    // The history of sent mail, loaded with the earlier plain-text send of account 0001 that
    // SetUp stored.
    static FrmHistorico* historial() {
        FrmHistorico* w = FrmHistorico::instance();
        w->TxtFields[0]->setText(QStringLiteral("0001"));
        w->TxtFields[1]->setText(QStringLiteral("01/03/2024"));
        w->TxtFields[2]->setText(QStringLiteral("31/03/2024"));
        w->CmdMenu_Click(1);
        auto* grilla = w->KvDbGrid1->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"));
        EXPECT_TRUE(grilla && grilla->rowCount() == 1);
        return w;
    }
    static void boton(FrmHistorico* w, const char* nombre) {
        QAction* a = w->Toolbar1->findChild<QAction*>(QString::fromLatin1(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }

    SmtpServer ventas;
};

TEST_F(RemitenteTest, CadaCaminoDeEnvioSaleDesdeLaDireccionQueRegistraYMuestra) {
    if (IsSkipped() || HasFatalFailure()) return;
    struct Camino {
        const char* nombre;
        std::function<void()> enviar;
        const char* confirmacion;  // the box that tells the person the mail went, or none
    };
    const Camino caminos[] = {
        {"Manual del historial",
         [&] {
             boton(historial(), "Toolbar1_5");
             enviarDesdeFrmEnviar(QStringLiteral("Un texto nuevo"));
         },
         nullptr},
        {"Re-Enviar del historial",
         [&] {
             boton(historial(), "Toolbar1_6");
             enviarDesdeFrmEnviar(QString());
         },
         "Mensaje enviado correctamente"},
        {"la redaccion",
         [&] {
             FrmEnviarAlternativo* w = abrir(nuevo());
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->campo(QStringLiteral("De")), kDireccionOficina);
             escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
             enviarConF2(w);
         },
         "Mensaje enviado correctamente"},
        {"el evento desatendido",
         [&] {
             seed(
                 "INSERT INTO V_MA_EMAIL (Evento, De, Para, Asunto, Mensaje) VALUES "
                 "('Factura', 'avisos@otra.example', 'cliente@example.com', 'Su factura', 'Adjuntamos.')");
             EXPECT_EQ(EnviarEvento(scalar(QStringLiteral("SELECT MAX(id) FROM V_MA_EMAIL")).toString(), QString()), 0);
         },
         nullptr},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        const qint64 antes = scalar(QStringLiteral("SELECT MAX(ID) FROM V_MA_EMAILMOV")).toLongLong();
        answers.reset();
        if (c.confirmacion) answers.answer(Dialogs::OK);
        c.enviar();
        if (HasFatalFailure()) return;
        if (c.confirmacion) {
            EXPECT_EQ(answers.last().text, c.confirmacion) << answers.last().text.toStdString();
        }
        EXPECT_EQ(answers.shown().size(), c.confirmacion ? 1u : 0u);
        const QList<ReceivedMail> mails = ventas.takeReceived();
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].login, "ventas");
        EXPECT_EQ(mails[0].mailFrom, kDireccionOficina);
        EXPECT_EQ(leer(mails[0]).senderAddress, kDireccionOficina);
        const QString nuevas = QStringLiteral(" FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND ID > %1").arg(antes);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + nuevas).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT De") + nuevas).toString(), kDireccionOficina)
            << "the row names the address the mail went from";
        FrmEnviar::descargar();
        descargar();
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
