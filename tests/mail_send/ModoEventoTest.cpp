// The unattended send of a mail event, in process: the event's row goes out without any
// window; a refused send shows its boxes, is recorded and ends with a non-zero status; an id
// that names no event sends nothing.
#include <QApplication>
#include <gtest/gtest.h>

#include "EnvioCorreoTest.h"
#include "dialogs/Dialogs.h"
#include "mail_send/ModoEvento.h"

namespace {

// Each test stores an event, passes its id as text to EnviarEvento and compares the returned
// status with three traces: the mails the test server received, the newest V_MA_EMAILMOV row and
// the dialogs shown. The account must be configured and the dialog answers queued before the call,
// because the boxes come up while it runs. Status 0 covers both a finished send and an id that
// matches nothing; 1 means the event could not be read or sent.
class ModoEventoTest : public EnvioCorreoTest {
protected:
    qint64 evento() {
        seed("INSERT INTO V_MA_EMAIL (Evento, De, Para, Asunto, Mensaje) VALUES "
             "('Factura', 'ventas@taller.com.ar', 'cliente@example.com', 'Su factura', 'Adjuntamos su factura.')");
        // The highest id is the row just inserted, as nothing else adds events in between.
        return scalar(QStringLiteral("SELECT MAX(id) FROM V_MA_EMAIL")).toLongLong();
    }
    // The file object closes when the helper returns, so the content is fully on disk before a
    // send reads it. Calling it again rewrites the same file.
    QString adjunto() {
        QFile f(archivos.filePath(QStringLiteral("F0001-00000045.pdf")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 factura");
        return f.fileName();
    }
    static bool algunaVentanaVisible() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) return true;
        }
        return false;
    }
    // The column name is joined into the SQL as it is, so callers pass fixed names. The newest row
    // is the one with the highest ID.
    QVariant fila(const QString& columna) { return scalar("SELECT " + columna + " FROM V_MA_EMAILMOV ORDER BY ID DESC LIMIT 1"); }
};

TEST_F(ModoEventoTest, ElEventoSaleConSuAdjuntoSinVentana) {
    configurarCuenta(servidor_->starttlsPort());
    const QString archivo = adjunto();
    EXPECT_EQ(EnviarEvento(QString::number(evento()), archivo), 0);

    EXPECT_TRUE(answers.shown().empty());
    EXPECT_FALSE(algunaVentanaVisible());
    // Asked separately because a form that is loaded but hidden would pass the visibility check.
    EXPECT_FALSE(FrmEnviar::cargada());
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = leer(mails[0]);
    EXPECT_EQ(m.subject, "Su factura");
    EXPECT_TRUE(m.htmlBody.startsWith("Adjuntamos su factura.<br /><br /><BR />")) << m.htmlBody.toStdString();
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].fileName(), "F0001-00000045.pdf");
    EXPECT_EQ(m.attachments[0].data(), "%PDF-1.4 factura");
    EXPECT_EQ(fila("Status").toString(), "OK");
    // The row keeps the full path, while the mail carries only the file name.
    EXPECT_EQ(fila("Adjunto").toString(), archivo);
    EXPECT_EQ(fila("Para").toString(), "cliente@example.com");
}

TEST_F(ModoEventoTest, UnEnvioRechazadoMuestraSusCuadrosSeRegistraYTerminaConFalla) {
    // This password is not the one the server accepts, so the refusal comes at the login, before
    // any message is handed over.
    configurarCuenta(servidor_->starttlsPort(), QStringLiteral("otra-clave"));
    const qint64 id = evento();
    for (const int respuesta : {Dialogs::Abort, Dialogs::Ignore}) {
        SCOPED_TRACE(respuesta);
        // Clears the earlier round's boxes and answers, so that the indexes and sizes below count
        // this round alone; the row delete does the same for the record count.
        answers.reset();
        seed("DELETE FROM V_MA_EMAILMOV");
        answers.answer(Dialogs::OK);
        answers.answer(respuesta);
        // Ignoring the error leads to one more box, which needs its own OK: three boxes against
        // two after Abort.
        if (respuesta == Dialogs::Ignore) answers.answer(Dialogs::OK);

        EXPECT_EQ(EnviarEvento(QString::number(id), adjunto()), 1);

        ASSERT_EQ(answers.shown().size(), respuesta == Dialogs::Ignore ? 3u : 2u);
        EXPECT_EQ(answers.shown()[0].text, "La dirección de correo y/o la contraseña\r\nno son correctas.");
        EXPECT_TRUE(answers.shown()[1].text.startsWith("Ha ocurrido el Siguiente Error ("));
        EXPECT_FALSE(FrmEnviar::cargada()) << "no hidden window may keep the program alive";
        EXPECT_FALSE(algunaVentanaVisible());
        EXPECT_TRUE(recibidos().isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 1);
        EXPECT_TRUE(fila("Status").toString().contains("rechazó el usuario")) << fila("Status").toString().toStdString();
        EXPECT_EQ(fila("Tipo").toString(), "E");
    }
}

TEST_F(ModoEventoTest, UnEventoQueNoSePuedeLeerTerminaConFallaSeaCualSeaLaRespuesta) {
    configurarCuenta(servidor_->starttlsPort());
    const qint64 id = evento();
    // Dropped only after evento() has inserted into it, so the id is real and the failure is in
    // reading the event.
    seed("DROP TABLE V_MA_EMAIL");
    for (const int respuesta : {Dialogs::Ignore, Dialogs::Abort}) {
        SCOPED_TRACE(respuesta);
        answers.reset();
        answers.answer(respuesta);
        EXPECT_EQ(EnviarEvento(QString::number(id), QString()), 1);
        ASSERT_EQ(answers.shown().size(), 1u);
        // Only the low three bits, which hold the button set, are compared; other style flags do
        // not matter.
        EXPECT_EQ(answers.last().style & 7, Dialogs::AbortRetryIgnore);
    }
    EXPECT_FALSE(FrmEnviar::cargada());
    EXPECT_TRUE(recibidos().isEmpty());
}

TEST_F(ModoEventoTest, UnIdQueNoNombraNingunEventoNoEnviaNada) {
    configurarCuenta(servidor_->starttlsPort());
    const qint64 id = evento();
    // The second value would match the stored event if it were pasted into the SQL as a condition,
    // and the third must not be cut down to its leading digits.
    for (const QString& otro : {QString::number(id + 1), QStringLiteral("%1 OR 1=1").arg(id), QStringLiteral("12abc"),
                                QStringLiteral("-1")}) {
        SCOPED_TRACE(otro.toStdString());
        EXPECT_EQ(EnviarEvento(otro, QString()), 0);
    }
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_FALSE(FrmEnviar::cargada());
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV")).toInt(), 0);
}

TEST_F(ModoEventoTest, ElEventoSeEnviaSinCrearNingunWidgetYSinBloquearElHilo) {
    configurarCuenta(servidor_->starttlsPort());
    const qint64 id = evento();
    // Widgets already waiting to be deleted must go first; otherwise they would be in the snapshot
    // and vanish during the send, and the comparisons would fail for no fault of the send.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList antes = QApplication::allWidgets();
    // Checked while the server keeps the sender waiting: the timer runs, so the program's own
    // thread is not the one blocked on the server, and no widget exists.
    alEsperarElServidor([&] { EXPECT_EQ(QApplication::allWidgets(), antes); });

    EXPECT_EQ(EnviarEvento(QString::number(id), QString()), 0);

    // Proves the callback ran; if it never had, its widget check would have passed unnoticed.
    EXPECT_TRUE(esperoElServidor());
    // Without letting deferred deletions run: a widget made and thrown away would still be here.
    EXPECT_EQ(QApplication::allWidgets(), antes);
    EXPECT_EQ(recibidos().size(), 1);
    EXPECT_EQ(fila("Status").toString(), "OK");
    EXPECT_TRUE(answers.shown().empty());
}

}  // namespace
