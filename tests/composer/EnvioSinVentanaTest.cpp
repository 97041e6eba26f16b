// A send outlives its window: a reply closed while its server has not answered goes on alone to
// its end and its record, the next "Responder" gets a window of its own, each end is told in its
// own words; the mailbox's "Salir" asks about a send under way; a message the server got whole
// but never confirmed stays on screen and is not sent again unasked. Walked through the mailbox
// and the composer against the real SMTP server, made slow.
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "fixtures/EsperaEditor.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/EnviosEnCurso.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "richtext/RichTextBox.h"

namespace {

class EnvioSinVentanaTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        configurarCuenta(servidor_->starttlsPort());
        RegistrarMailbox();
        RegistrarMailSend();
        // The program's end, counted: the mailbox's close ends it.
        Costuras::instance().alDescargarBuzon = [this] { ++salidas; };
        for (const char* uidl : {"U-1", "U-2"})
            seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, De, "
                                "Asunto, Mensaje) VALUES ('%1', 'R', 'TXT', '%2', 'C-%1', 'cliente-%1@example.com', "
                                "'Pedido %1', 'Consulta %1')")
                     .arg(QLatin1String(uidl), kUsuarioSmtp));
    }
    void TearDown() override {
        servidor_->releaseData();
        servidor_->dropAfterData(false);
        esperarEnvios();
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    FrmHistorico* buzon() {
        FrmHistorico* w = FrmHistorico::instance();
        w->show();
        return w;
    }
    // "Responder" on `uidl` in the mailbox, `texto` typed at the head of the reply.
    FrmEnviarAlternativo* responder(const char* uidl, const QString& texto) {
        buzon()->LblUID->setText(QString::fromLatin1(uidl));
        if (!alAbrirRedaccion([&] { buzon()->CmdResponder->click(); })) return nullptr;
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        auto* caja = control<RichTextBox>(r, "TxtMensaje");
        caja->setFocus();
        caja->moveCursor(QTextCursor::Start);
        QTest::keyClicks(caja, texto);
        return r;
    }
    // F2 with the server holding its answer to the message: returns once it holds it.
    bool enviarRetenido(FrmEnviarAlternativo* r) {
        servidor_->holdData();
        QTest::keyClick(control(r, "TxtMensaje"), Qt::Key_F2);
        return esperarQue([&] { return servidor_->dataHeld(); }, 20000);
    }
    QString contestadoPor(const char* uidl) {
        return scalar(
                   QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(QLatin1String(uidl)))
            .toString();
    }
    int enviadasCon(const QString& asunto) {
        return scalar(
                   QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E' AND Asunto = '%1'").arg(asunto))
            .toInt();
    }
    // The mails the server holds now, by subject, each with what it says.
    QMap<QString, QStringList> porAsunto() {
        QMap<QString, QStringList> m;
        for (const ReceivedMail& mail : recibidos()) {
            const ParsedMessage p = leer(mail);
            m[p.subject] << p.htmlBody;
        }
        return m;
    }

    // The reply to a customer who is slow to be refused, sent with F2 and closed with ESC while
    // the server has not taken the recipient yet.
    bool cerradaAntesDelRechazo() {
        seed("UPDATE V_MA_EMAILMOV SET De = 'lento-rechazado@example.com' WHERE UIDL = 'U-1'");
        FrmEnviarAlternativo* r = responder("U-1", QStringLiteral("Sale el lunes. "));
        if (!r || !enviarRetenido(r)) return false;
        QTest::keyClick(control(r, "TxtMensaje"), Qt::Key_Escape);
        return true;
    }
    // The composer put back on screen after a send that did not reach its recipient.
    static FrmEnviarAlternativo* devuelta() {
        const bool abierta = esperarQue(
            [] { return FrmEnviarAlternativo::cargada() && FrmEnviarAlternativo::instance()->isVisible(); }, 5000);
        return abierta ? FrmEnviarAlternativo::instance() : nullptr;
    }
    // "Para" corrected to `para` and F2: what the server got under `asunto`.
    QStringList corregirYEnviar(FrmEnviarAlternativo* r, const QString& para, const QString& asunto) {
        escribir(r, "TxtFields_1", para);
        answers.answer(Dialogs::OK);
        enviarConF2(r);
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        return porAsunto().value(asunto);
    }

    int salidas = 0;
};

// The first reply, closed with ESC while its server has not answered, is handed over: the
// mailbox's line names it, the next "Responder" gets a clean window that sends its own reply;
// each arrives once, each end is told naming its own message, both are recorded and marked.
TEST_F(EnvioSinVentanaTest, UnaRespuestaCerradaDuranteSuEnvioSigueSolaYLaSiguienteTieneVentanaPropia) {
    FrmEnviarAlternativo* primera = responder("U-1", QStringLiteral("Sale el lunes. "));
    ASSERT_NE(primera, nullptr);
    ASSERT_TRUE(enviarRetenido(primera));
    QPointer<FrmEnviarAlternativo> cerrada(primera);
    QTest::keyClick(control(primera, "TxtMensaje"), Qt::Key_Escape);
    EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "closed, the window holds no send";
    EXPECT_EQ(buzon()->LblStatus->text(), QStringLiteral("Enviando «RE:Pedido U-1» a cliente-U-1@example.com..."));

    FrmEnviarAlternativo* segunda = responder("U-2", QStringLiteral("Ya lo cambiamos. "));
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(segunda->campo(QStringLiteral("Asunto")), "RE:Pedido U-2");
    EXPECT_TRUE(control<QPushButton>(segunda, "cmdSend")->isEnabled());
    EXPECT_FALSE(segunda->enviando());
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::OK);
    ASSERT_TRUE(enviarRetenido(segunda));
    servidor_->releaseData();
    esperarEnvioDeLaVentana();

    const QMap<QString, QStringList> llegados = porAsunto();
    ASSERT_EQ(llegados.value("RE:Pedido U-1").size(), 1);
    ASSERT_EQ(llegados.value("RE:Pedido U-2").size(), 1);
    EXPECT_EQ(llegados.size(), 2);
    EXPECT_TRUE(llegados.value("RE:Pedido U-1").first().contains("Sale el lunes."));
    EXPECT_TRUE(llegados.value("RE:Pedido U-2").first().contains("Ya lo cambiamos."));
    EXPECT_FALSE(llegados.value("RE:Pedido U-2").first().contains("Sale el lunes."));
    QStringList dichos;
    for (const auto& caja : answers.shown()) dichos << caja.text;
    EXPECT_TRUE(dichos.contains("Mensaje enviado correctamente: «RE:Pedido U-1» a cliente-U-1@example.com."))
        << dichos.join(" | ").toStdString();
    EXPECT_TRUE(dichos.contains("Mensaje enviado correctamente")) << "the open reply's own box";
    EXPECT_EQ(dichos.size(), 2);
    EXPECT_EQ(enviadasCon("RE:Pedido U-1"), 1);
    EXPECT_EQ(enviadasCon("RE:Pedido U-2"), 1);
    EXPECT_EQ(contestadoPor("U-1"), name);
    EXPECT_EQ(contestadoPor("U-2"), name);
    EXPECT_TRUE(buzon()->LblStatus->text().isEmpty());
}

// A reply closed while its server has not refused it yet: the refusal is told on its own, naming
// the message, and nothing is recorded as sent or answered. The reply comes back on screen as it
// was typed; corrected, it goes out and is recorded as the answer.
TEST_F(EnvioSinVentanaTest, UnaRespuestaCerradaQueElServidorRechazaSeDiceNombrandoElMensajeYVuelveAPantalla) {
    ASSERT_TRUE(cerradaAntesDelRechazo());
    EXPECT_FALSE(FrmEnviarAlternativo::cargada());
    answers.answer(Dialogs::OK);
    servidor_->releaseData();
    EXPECT_TRUE(esperarEnvios());

    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.startsWith(
        "No se envió «RE:Pedido U-1» a lento-rechazado@example.com: El servidor SMTP 127.0.0.1:"))
        << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains("rechazó el destinatario"));
    EXPECT_TRUE(
        answers.last().text.endsWith("El mensaje vuelve a abrirse como estaba para corregirlo y enviarlo otra vez."))
        << answers.last().text.toStdString();
    EXPECT_EQ(answers.last().style & 0x70, Dialogs::Critical);
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(enviadas(), 0);
    EXPECT_TRUE(contestadoPor("U-1").isEmpty());

    FrmEnviarAlternativo* otra = devuelta();
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->campo(QStringLiteral("Para")), "lento-rechazado@example.com");
    EXPECT_EQ(otra->campo(QStringLiteral("Asunto")), "RE:Pedido U-1");
    EXPECT_TRUE(control<RichTextBox>(otra, "TxtMensaje")->Text().startsWith("Sale el lunes. Consulta U-1"));
    const QStringList llegada = corregirYEnviar(otra, QStringLiteral("cliente-U-1@example.com"), "RE:Pedido U-1");
    ASSERT_EQ(llegada.size(), 1);
    EXPECT_TRUE(llegada.first().contains("Sale el lunes."));
    EXPECT_EQ(enviadasCon("RE:Pedido U-1"), 1);
    EXPECT_EQ(contestadoPor("U-1"), name);
}

// The same for a reply to an HTML message written in the editor's page around the quote and in the
// answer box: it comes back with both and the quote, and goes out with the quote as stored.
TEST_F(EnvioSinVentanaTest, UnaRespuestaHtmlRechazadaVuelveConLoEscritoEnLaPaginaYLaCita) {
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, De, Asunto, "
                        "Mensaje) VALUES ('U-3', 'R', 'HTML', '%1', 'C-3', 'lento-rechazado@example.com', "
                        "'Presupuesto', '<p style=\"color:rgb(0, 0, 128)\">Precio de la cita</p>')")
             .arg(kUsuarioSmtp));
    buzon()->LblUID->setText(QStringLiteral("U-3"));
    ASSERT_TRUE(alAbrirRedaccion([&] { buzon()->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    HtmlEditor* editor = r->WebBrowser1;
    ASSERT_TRUE(esperarEditor(editor));
    ASSERT_TRUE(teclearEnEditor(editor, QStringLiteral("Y el martes.")));
    ASSERT_TRUE(
        esperarQue([&] { return ejecutarEnEditor(editor, QStringLiteral("window.buzonSucio === false")).toBool(); },
                   kEsperaEditorMs));
    auto* respuesta = control<RichTextBox>(r, "Text1");
    respuesta->setFocus();
    QTest::keyClicks(respuesta, QStringLiteral("Sale el lunes."));
    servidor_->holdData();
    QTest::keyClick(respuesta, Qt::Key_F2);
    ASSERT_TRUE(esperarQue([&] { return servidor_->dataHeld(); }, 20000));
    QTest::keyClick(respuesta, Qt::Key_Escape);
    answers.answer(Dialogs::OK);
    servidor_->releaseData();
    EXPECT_TRUE(esperarEnvios());
    FrmEnviarAlternativo* otra = devuelta();
    ASSERT_NE(otra, nullptr);
    ASSERT_TRUE(esperarEditor(otra->WebBrowser1));
    EXPECT_TRUE(
        esperarQue([&] { return textoDelEditor(otra->WebBrowser1).contains("Sale el lunes."); }, kEsperaEditorMs));
    const QString pagina = textoDelEditor(otra->WebBrowser1);
    EXPECT_TRUE(pagina.contains("Precio de la cita")) << pagina.toStdString();
    EXPECT_EQ(pagina.count("Y el martes."), 1) << pagina.toStdString();
    EXPECT_EQ(pagina.count("Sale el lunes."), 1) << "the answer box's head, once";
    EXPECT_EQ(control<RichTextBox>(otra, "Text1")->Text(), "Sale el lunes.");
    const QStringList llegada = corregirYEnviar(otra, QStringLiteral("cliente-U-3@example.com"), "RE:Presupuesto");
    ASSERT_EQ(llegada.size(), 1);
    for (const char* parte : {"Sale el lunes.", "Y el martes.", "color:rgb(0, 0, 128)"})
        EXPECT_EQ(llegada.first().count(QString::fromUtf8(parte)), 1) << parte << "\n" << llegada.first().toStdString();
    EXPECT_FALSE(llegada.first().contains("data-buzon"));
    EXPECT_EQ(contestadoPor("U-3"), name);
}

// "Responder" on another message while a reply typed and not sent is on screen asks first: No
// leaves the reply as it was typed, Sí opens the other. A ticket's notice, sent on the one composer
// meanwhile, goes out and puts the reply back as it was; the reply then goes out too.
TEST_F(EnvioSinVentanaTest, OtroMensajeSobreUnaRespuestaSinEnviarPreguntaYElAvisoDeTicketLaDevuelve) {
    FrmEnviarAlternativo* r = responder("U-1", QStringLiteral("Sale el lunes. "));
    ASSERT_NE(r, nullptr);
    answers.answer(Dialogs::No);
    buzon()->LblUID->setText(QStringLiteral("U-2"));
    buzon()->CmdResponder->click();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text,
              "El formulario de envío tiene un mensaje sin enviar: «RE:Pedido U-1» para cliente-U-1@example.com.\n\n"
              "¿Lo descarta para abrir el nuevo?");
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    EXPECT_EQ(FrmEnviarAlternativo::instance(), r);
    EXPECT_EQ(r->campo(QStringLiteral("Asunto")), "RE:Pedido U-1");
    EXPECT_TRUE(control<RichTextBox>(r, "TxtMensaje")->Text().startsWith("Sale el lunes."));

    guardar(QStringLiteral("MAILAUTOMATICAOT_") + Sesion::instance().UsuarioLogeado, QStringLiteral("SI"),
            QStringLiteral("Gracias por su consulta"));
    Registro::PedidoRedaccion ticket;
    ticket.modo = Registro::PedidoRedaccion::TicketIniciado;
    ticket.cuentaLista = QStringLiteral("Todas");
    ticket.para = QStringLiteral("cliente-U-2@example.com");
    ticket.ot = QStringLiteral("0001-00001234");
    answers.answer(Dialogs::OK);
    Registro::redactor().abrir(ticket);
    EXPECT_TRUE(esperarEnvios());
    FrmEnviarAlternativo* devueltaTrasAviso = devuelta();
    ASSERT_NE(devueltaTrasAviso, nullptr);
    EXPECT_EQ(devueltaTrasAviso->campo(QStringLiteral("Asunto")), "RE:Pedido U-1");
    EXPECT_TRUE(control<RichTextBox>(devueltaTrasAviso, "TxtMensaje")->Text().startsWith("Sale el lunes."));
    const QStringList llegada =
        corregirYEnviar(devueltaTrasAviso, QStringLiteral("cliente-U-1@example.com"), "RE:Pedido U-1");
    ASSERT_EQ(llegada.size(), 1);
    EXPECT_TRUE(llegada.first().contains("Sale el lunes."));
    EXPECT_EQ(contestadoPor("U-1"), name);
}

// "Salir" while a reply handed over is still waiting for its server: the question names it and
// its answer is kept. Cancel: nothing ends; Sí: the program waits for the end, tells it, then
// goes; No: it goes now, and what the server got whole is recorded, never lost without a word.
TEST_F(EnvioSinVentanaTest, SalirDuranteUnEnvioPreguntaYHaceLoQueSeContesta) {
    struct Caso {
        const char* nombre;
        Dialogs::Answer respuesta;
        int salidas;      // the program ended before the server answered
        const char* fin;  // the box after the question
    };
    const Caso casos[] = {
        {"Cancelar", Dialogs::Cancel, 0, "Mensaje enviado correctamente: «RE:Pedido U-1» a cliente-U-1@example.com."},
        {"Sí: espera", Dialogs::Yes, 0, "Mensaje enviado correctamente: «RE:Pedido U-1» a cliente-U-1@example.com."},
        {"No: sale ahora", Dialogs::No, 1, "Al salir:\n- «RE:Pedido U-1» a cliente-U-1@example.com: El servidor SMTP"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        answers.reset();
        salidas = 0;
        seed("DELETE FROM V_MA_EMAILMOV WHERE Tipo = 'E'");
        seed("UPDATE V_MA_EMAILMOV SET ContestadoPor = NULL");
        FrmEnviarAlternativo* r = responder("U-1", QStringLiteral("Sale el lunes. "));
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(enviarRetenido(r));
        QTest::keyClick(control(r, "TxtMensaje"), Qt::Key_Escape);

        answers.answer(c.respuesta);
        answers.answer(Dialogs::OK);
        buzon()->close();
        ASSERT_FALSE(answers.shown().empty());
        const QString pregunta = answers.shown().front().text;
        EXPECT_TRUE(pregunta.startsWith("Se está enviando «RE:Pedido U-1» a cliente-U-1@example.com."))
            << pregunta.toStdString();
        EXPECT_EQ(answers.shown().front().style & 7, Dialogs::YesNoCancel);
        EXPECT_EQ(salidas, c.salidas);

        servidor_->releaseData();
        EXPECT_TRUE(esperarQue([] { return EnviosEnCurso::instance().cuantos() == 0; }, 30000));
        EXPECT_TRUE(esperarQue([&] { return c.respuesta != Dialogs::Yes || salidas == 1; }, 5000))
            << "Sí: the program goes once the send is over";
        ASSERT_EQ(answers.shown().size(), 2u);
        EXPECT_TRUE(answers.shown()[1].text.startsWith(QString::fromUtf8(c.fin)))
            << answers.shown()[1].text.toStdString();
        // The server has it once, and so has the database (written at the quit's last try).
        EXPECT_TRUE(esperarQue([&] { return enviadasCon("RE:Pedido U-1") == 1; }, 10000));
        EXPECT_EQ(contestadoPor("U-1"), name);
        EXPECT_EQ(porAsunto().value("RE:Pedido U-1").size(), 1);
        if (c.respuesta == Dialogs::Cancel) {
            // The mailbox stayed: its close asks nothing more once the send is over.
            buzon()->close();
            EXPECT_EQ(salidas, 1);
        }
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
    }
}

// "Salir", then No, while the server has not taken the recipient yet: the program goes, and what
// it says names the reply as not sent; nothing reaches the server or the database after it.
TEST_F(EnvioSinVentanaTest, SalirSinEsperarAntesDeQueElServidorTomeAlDestinatarioDiceQueNoSeEnvio) {
    ASSERT_TRUE(cerradaAntesDelRechazo());
    answers.answer(Dialogs::No);
    answers.answer(Dialogs::OK);
    buzon()->close();
    EXPECT_EQ(salidas, 1);
    EXPECT_EQ(EnviosEnCurso::instance().cuantos(), 0);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(answers.shown()[0].text.startsWith("Se está enviando «RE:Pedido U-1» a lento-rechazado@example.com."));
    EXPECT_EQ(answers.shown()[1].text,
              "Al salir:\n- «RE:Pedido U-1» a lento-rechazado@example.com: no se envió (se salió del programa antes "
              "de que el servidor lo recibiera).");
    servidor_->releaseData();
    esperarMs(500);
    EXPECT_EQ(answers.shown().size(), 2u) << "nothing is told after the program went";
    EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "nor put back on screen";
    EXPECT_TRUE(recibidos().isEmpty());
    EXPECT_EQ(enviadas(), 0);
    EXPECT_TRUE(contestadoPor("U-1").isEmpty());
}

// The server got the whole reply and dropped the connection without answering: the box says it
// may have it, the reply stays on screen as typed, is recorded once (a mail that went has its
// row), and F2 asks before it goes again; "No" sends nothing.
TEST_F(EnvioSinVentanaTest, UnMensajeSinConfirmarQuedaEnPantallaYF2PreguntaAntesDeEnviarloOtraVez) {
    FrmEnviarAlternativo* r = responder("U-1", QStringLiteral("Sale el lunes. "));
    ASSERT_NE(r, nullptr);
    servidor_->dropAfterData();
    answers.answer(Dialogs::OK);
    enviarConF2(r, "TxtMensaje");
    servidor_->dropAfterData(false);
    ASSERT_EQ(answers.shown().size(), 1u);
    const QString aviso = answers.last().text;
    EXPECT_TRUE(aviso.contains("recibió el mensaje completo pero no confirmó su recepción")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("puede haberlo recibido")) << aviso.toStdString();
    EXPECT_EQ(answers.last().style & 0x70, Dialogs::Exclamation);
    ASSERT_TRUE(FrmEnviarAlternativo::cargada()) << "the reply stays on screen";
    EXPECT_TRUE(control<RichTextBox>(r, "TxtMensaje")->Text().startsWith("Sale el lunes."));
    EXPECT_EQ(porAsunto().value("RE:Pedido U-1").size(), 1);
    EXPECT_EQ(enviadasCon("RE:Pedido U-1"), 1);
    EXPECT_EQ(contestadoPor("U-1"), name);

    answers.reset();
    answers.answer(Dialogs::No);
    enviarConF2(r, "TxtMensaje");
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.last().text, "Este mensaje puede haberse enviado ya. ¿Enviarlo otra vez?");
    EXPECT_EQ(answers.last().style & 7, Dialogs::YesNo);
    EXPECT_TRUE(recibidos().isEmpty()) << "No: nothing goes out";
    EXPECT_EQ(enviadasCon("RE:Pedido U-1"), 1);
}

}  // namespace
