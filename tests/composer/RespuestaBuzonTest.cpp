// The mailbox's roads into the HTML composer, walked as a person walks them: the mailbox's and
// the message window's "Responder", the reply that finishing a ticket opens, "Re-Enviar" and
// "Manual" from the command menu; each message reaches the SMTP test server and is recorded
// (or not) against the right message. Also the menu's other commands.
#include <signal.h>
#include <unistd.h>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "composer/BuzonRedaccionTest.h"
#include "core/Costuras.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "fields/TextBoxArray.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/EsperaEscritura.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/OtroProgramaEnLaBase.h"
#include "fixtures/PausaDelHilo.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/RegistrarMailbox.h"
#include "mailbox/RespuestaMensaje.h"
#include "motorweb/MotorWeb.h"
#include "picker/FrmSuperMenu.h"
#include "picker/MdlSuperMenu.h"
#include "richtext/RichTextBox.h"
#include "workstation/ProcStatus.h"

namespace {

class RespuestaBuzonTest : public BuzonRedaccionTest {
protected:
    void SetUp() override {
        BuzonRedaccionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistrarMailSend();
        Costuras::instance().alDescargarBuzon = [this] { ++descargas; };
        configurarCuenta(servidor_->starttlsPort());
        seed(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Email_Usuario, Email_Nombre) VALUES ('ana', '%1', 'Ana')")
                 .arg(kUsuarioSmtp));
    }
    FrmHistorico* buzon() { return FrmHistorico::instance(); }
    // Whether the command button `i` is offered in the window's top row.
    static bool visible(FrmHistorico* w, int i) {
        for (QAction* a : w->Toolbar2->actions())
            if (w->Toolbar2->widgetForAction(a) == w->CmdMenu[i]) return a->isVisible();
        return false;
    }
    void mensaje(const QString& uidl, const QString& status, const QString& cuerpo,
                 const QString& de = QStringLiteral("Cliente Uno <cliente@example.com>"),
                 const QString& asunto = QStringLiteral("Hola")) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, De, NombreDe, "
                              "Asunto, Mensaje, Cuenta) VALUES (?, 'R', ?, ?, ?, ?, 'Cliente Uno', ?, ?, ' 0001 ')"),
               {uidl, status.isNull() ? QVariant() : QVariant(status), kUsuarioSmtp, QStringLiteral("C-") + uidl, de,
                asunto, cuerpo});
    }
    QVariant ultima(const char* columna) {
        return scalar(QStringLiteral("SELECT %1 FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID DESC LIMIT 1")
                          .arg(QLatin1String(columna)));
    }
    QVariant contestadoPor(const char* uidl) {
        return scalar(QStringLiteral("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = '%1'").arg(QLatin1String(uidl)));
    }
    // Sends by F2 and checks the one mail the server received; gives it, read.
    ParsedMessage enviarYComprobar(FrmEnviarAlternativo* w, const QString& para, const QString& asunto) {
        answers.answer(Dialogs::OK);
        enviarConF2(w);
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        EXPECT_EQ(mails.size(), 1);
        if (mails.isEmpty()) return {};
        EXPECT_EQ(mails[0].rcptTos, QStringList{para});
        const ParsedMessage m = leer(mails[0]);
        EXPECT_EQ(m.subject, asunto);
        return m;
    }

    // "Manual" clicked in the mailbox: the composer of a new message, addressed, its page ready.
    FrmEnviarAlternativo* manual() {
        buzon()->CmdMenu[5]->click();
        if (!FrmEnviarAlternativo::cargada()) return nullptr;
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
        escribir(r, "TxtFields_2", QStringLiteral("Pedido"));
        return esperarEditor(r->WebBrowser1) ? r : nullptr;
    }
    // "Manual" with `texto` typed at the end of its page (where a paste then goes).
    FrmEnviarAlternativo* manualEscribiendo(const QString& texto = QStringLiteral("Le paso el listado:")) {
        FrmEnviarAlternativo* r = manual();
        const bool escrito = r && clicAlFinal(r->WebBrowser1) && teclear(r->WebBrowser1, texto);
        return escrito ? r : nullptr;
    }
    // The editor's renderer ended as a crash ends it; which one it was (0 for none).
    static qint64 terminarRenderer(HtmlEditor* editor) {
        const qint64 renderer = editor->vista()->procesoRenderer();
        EXPECT_GT(renderer, 0);
        if (renderer > 0) ::kill(static_cast<pid_t>(renderer), SIGKILL);
        return renderer;
    }
    // The page made again after `renderer` ended, on screen with a renderer of its own: a renderer
    // just ended still shows its page, with no process, until the editor hears.
    static bool esperarRehecha(HtmlEditor* editor, qint64 renderer) {
        return esperarQue(
            [&] {
                const qint64 ahora = editor->vista()->procesoRenderer();
                return ahora > 0 && ahora != renderer && editor->paginaEnPantalla();
            },
            kEsperaEditorMs);
    }
    // "Responder" in the mailbox on a customer's HTML message: the reply, once it opened.
    FrmEnviarAlternativo* responderConsulta() {
        mensaje(QStringLiteral("U-1"), QStringLiteral("html"), QStringLiteral("<p>Consulta de precios</p>"));
        FrmHistorico* w = buzon();
        w->CmbCuentas->setEditText(QStringLiteral("todas"));
        w->LblUID->setText(QStringLiteral(" U-1 "));
        return alAbrirRedaccion([&] { w->CmdResponder->click(); }) ? FrmEnviarAlternativo::instance() : nullptr;
    }
    // Keys typed where the caret is, once the page has them all and the composer read them: the
    // page is asked after its own read (the engine answers in order), which found it written.
    static bool teclear(HtmlEditor* e, const QString& texto) {
        QTest::keyClicks(superficieDelEditor(e), texto);
        const QString escrito = QStringLiteral(
            "Array.from(document.body.childNodes, n => n.nodeType === 1 && n.hasAttribute('data-buzon-retenido')"
            " ? '' : n.textContent).join('')");
        return esperarQue([&] { return ejecutarEnEditor(e, escrito).toString().contains(texto); }, kEsperaEditorMs) &&
               esperarQue([&] { return ejecutarEnEditor(e, QStringLiteral("window.buzonSucio === false")).toBool(); },
                          kEsperaEditorMs);
    }
    // The reply to the customer's HTML message, the caret at the end of its page and `texto` typed
    // there; none when a step of it failed.
    FrmEnviarAlternativo* responderEscribiendo(const QString& texto) {
        FrmEnviarAlternativo* r = responderConsulta();
        if (!r || !clicAlFinal(r->WebBrowser1) || !teclear(r->WebBrowser1, texto)) return nullptr;
        return r;
    }
    int descargas = 0;
};

TEST_F(RespuestaBuzonTest, ResponderDesdeElBuzonLlenaLaRedaccionYLaRespuestaQuedaRegistrada) {
    mensaje(QStringLiteral("U-1"), QStringLiteral("html"),
            QStringLiteral("<p onclick=\"robar()\">Consulta de precios</p><script>robar()</script>"
                           "<img src=\"https://rastreo.example.com/p.gif\">"),
            QStringLiteral("Cliente Uno <cliente@example.com>\r\nBcc: espia@example.com"));
    guardar(QStringLiteral("EMAIL_FIRMA_ana"), QStringLiteral("NO"), QStringLiteral("<p>Saludos de Ana</p>"));
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("todas"));
    w->LblUID->setText(QStringLiteral(" U-1 "));
    ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    EXPECT_TRUE(r->isVisible()) << "the mailbox's reply opens modeless";
    EXPECT_EQ(EstadoCorreo::instance().UIDLActual, "U-1");
    EXPECT_EQ(r->campo(QStringLiteral("De")), kUsuarioSmtp) << "under Todas: the user's own account";
    EXPECT_EQ(r->campo(QStringLiteral("Para")), "cliente@example.com") << "one address, no header smuggled";
    EXPECT_EQ(r->campo(QStringLiteral("Asunto")), "RE:Hola");
    EXPECT_EQ(FrmHistoricoEstado::instance().zCuenta, "0001");
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(control(r, "TxtMensaje")->isVisible());
    EXPECT_TRUE(textoDelEditor(editor).startsWith("Saludos de Ana")) << textoDelEditor(editor).toStdString();
    EXPECT_TRUE(textoDelEditor(editor).contains("Consulta de precios"));
    // The page lies in the message's folder, made safe.
    const QString pagina = FrmHistoricoEstado::instance().ArchTemp;
    EXPECT_TRUE(pagina.startsWith(adjuntos + "/U-1/CRM_")) << pagina.toStdString();
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    for (const char* prohibido : {"script", "onclick", "rastreo.example.com"})
        EXPECT_FALSE(escrito.contains(prohibido)) << prohibido;

    enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola"));
    EXPECT_EQ(contestadoPor("U-1").toString(), name);
    EXPECT_EQ(enviadas(), 1);
    EXPECT_TRUE(ultima("UIDL").toString().startsWith("U-1"));
    EXPECT_EQ(ultima("IdConversacion").toString(), "C-U-1");
}

TEST_F(RespuestaBuzonTest, ElCuerpoSigueAlStatusYLaCuentaElegidaEsElRemitente) {
    struct Caso {
        const char* status;  // nullptr: Null
        const char* cuerpo;
        bool editor;     // the body in the HTML editor
        bool texto;      // the rich-text box shown with the stored text
    };
    const Caso casos[] = {
        {"TXT", "Texto <b>plano</b>", false, true},
        {"RTF", "{\\rtf1\\ansi Texto {\\b rico}}", false, true},
        {" HTML", "<p>Cuerpo citado</p>", false, false},
        {"NO_CONOCIDO", "<p>Cuerpo citado</p>", false, false},
        {nullptr, "<p>Cuerpo citado</p>", false, false},
        {"HTML", "<p>Cuerpo citado</p>", true, false},
    };
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("otra@taller.com.ar  "));
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status ? c.status : "Null");
        const QString uidl = QStringLiteral("S-%1").arg(++n);
        mensaje(uidl, c.status ? QString::fromLatin1(c.status) : QString(), QString::fromLatin1(c.cuerpo));
        w->LblUID->setText(uidl);
        ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        EXPECT_EQ(r->campo(QStringLiteral("De")), kUsuarioSmtp)
            << "the address the mail goes from, whatever account the list names";
        EXPECT_EQ(FrmHistoricoEstado::instance().CfgUsuario, "otra@taller.com.ar  ") << "kept untrimmed";
        EXPECT_EQ(FrmEnviarAlternativoEstado::instance().CmbCuenta, "otra@taller.com.ar  ");
        auto* editor = control<HtmlEditor>(r, "WebBrowser1");
        auto* texto = control<RichTextBox>(r, "TxtMensaje");
        EXPECT_EQ(textoDelEditor(editor).contains("Cuerpo citado"), c.editor);
        EXPECT_EQ(texto->isVisible(), c.texto);
        EXPECT_EQ(editor->isVisible(), !c.texto);
        if (c.texto) {
            EXPECT_TRUE(texto->Text().startsWith("Texto ")) << texto->Text().toStdString();
            EXPECT_EQ(texto->Text().contains("plano"), QLatin1String(c.status) == "TXT");
        }
        descargar();
    }
}

// A plain-text or rich-text reply is typed into the rich-text box under the original: what goes
// out and what is recorded is that box, the typed answer and the original both, never the
// hidden editor's empty page.
TEST_F(RespuestaBuzonTest, LoEscritoEnElCuadroDeTextoEsLoQueSeEnviaYSeRegistra) {
    struct Caso {
        const char* status;
        const char* cuerpo;
        const char* original;  // the original as the box shows it
    };
    const Caso casos[] = {
        {"TXT", "La impresora no imprime", "La impresora no imprime"},
        {"RTF", "{\\rtf1\\ansi La red {\\b no anda}}", "no anda"},
    };
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const QString uidl = QStringLiteral("P-") + QLatin1String(c.status);
        mensaje(uidl, QString::fromLatin1(c.status), QString::fromLatin1(c.cuerpo));
        w->LblUID->setText(uidl);
        w->CmdResponder->click();
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        auto* texto = control<RichTextBox>(r, "TxtMensaje");
        ASSERT_TRUE(texto->isVisible());
        texto->setFocus();
        texto->moveCursor(QTextCursor::Start);
        QTest::keyClicks(texto, QStringLiteral("Ya la revisamos. "));
        answers.answer(Dialogs::OK);
        enviarConF2(r, "TxtMensaje");
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const QString enviado = leer(mails[0]).htmlBody;
        EXPECT_TRUE(enviado.contains(QLatin1String("Ya la revisamos."))) << enviado.toStdString();
        EXPECT_TRUE(enviado.contains(QLatin1String(c.original))) << enviado.toStdString();
        const QString registrado = ultima("Mensaje").toString();
        EXPECT_TRUE(registrado.contains(QLatin1String("Ya la revisamos."))) << registrado.toStdString();
        EXPECT_EQ(ultima("Status").toString(), "HTML");
    }
}

// A reply to a text too long to edit shows it whole, read-only, and sends it as it came.
TEST_F(RespuestaBuzonTest, UnaRespuestaAUnTextoDemasiadoLargoLoMuestraSoloParaLeerYLoEnviaEntero) {
    const QString cuerpo = u'a' + QString(100000, QChar(0x0301)) + QStringLiteral(" fin del texto");
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    mensaje(QStringLiteral("L-1"), QStringLiteral("TXT"), cuerpo);
    w->LblUID->setText(QStringLiteral("L-1"));
    w->CmdResponder->click();
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    auto* texto = control<RichTextBox>(r, "TxtMensaje");
    ASSERT_TRUE(texto->isLongText());
    EXPECT_TRUE(texto->Text().contains(cuerpo));
    answers.answer(Dialogs::OK);
    enviarConF2(r, "TxtMensaje");
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(leer(mails[0]).htmlBody.contains(cuerpo));
}

TEST_F(RespuestaBuzonTest, LaVentanaDelMensajeYElTicketFinalizadoRespondenModales) {
    mensaje(QStringLiteral("V-1"), QStringLiteral("HTML"), QStringLiteral("<p>Desde la ventana</p>"));
    mensaje(QStringLiteral("T-1"), QStringLiteral("HTML"), QStringLiteral("<p>Equipo listo?</p><img src=\"foto.png\">"),
            QStringLiteral("otro@example.com"), QStringLiteral("Reparación"));
    // The message's own picture, in its attachments folder as the intake leaves it.
    QImage foto(4, 4, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(adjuntos + "/T-1"));
    ASSERT_TRUE(foto.save(adjuntos + "/T-1/foto.png", "PNG"));
    mensaje(QStringLiteral("T-2"), QStringLiteral("TXT"), QStringLiteral("Texto del ticket"),
            QStringLiteral("otro@example.com"), QStringLiteral("Texto"));
    buzon()->CmbCuentas->setEditText(QStringLiteral("Todas"));

    FrmWbCorreo* v = FrmWbCorreo::instance();
    v->LblUID->setText(QStringLiteral("V-1"));
    bool visto = false;
    EXPECT_TRUE(alAbrirRedaccion(
        [&] { v->CmdResponder->click(); },
        [&](FrmEnviarAlternativo* r) {
            visto = true;
            EXPECT_TRUE(r->isModal());
            EXPECT_TRUE(textoDelEditor(control<HtmlEditor>(r, "WebBrowser1")).contains("Desde la ventana"));
            EXPECT_FALSE(control(r, "TxtMensaje")->isVisible());
            enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola"));
        }));
    EXPECT_TRUE(visto);
    EXPECT_EQ(contestadoPor("V-1").toString(), name);
    EXPECT_FALSE(FrmWbCorreoEstado::instance().ArchTmp2.isEmpty()) << "the window names its own reply page";

    // Finishing a ticket: the registered reply, with the ticket-finished page for HTML only,
    // quoting the message with its picture.
    ASSERT_TRUE(Registro::responde().responder);
    visto = false;
    const auto finalizar = [](const char* uidl) {
        return [uidl] {
            Registro::responde().responder(QString::fromLatin1(uidl), true, QStringLiteral("0001000000010"));
        };
    };
    EXPECT_TRUE(alAbrirRedaccion(finalizar("T-1"), [&](FrmEnviarAlternativo* r) {
        visto = true;
        const QString cuerpo = textoDelEditor(control<HtmlEditor>(r, "WebBrowser1"));
        EXPECT_TRUE(cuerpo.contains("Su Ticket de Consulta a sido Finalizado.")) << cuerpo.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Mensaje original:\\s*Equipo listo\\?")).match(cuerpo).hasMatch())
            << cuerpo.toStdString();
        const ParsedMessage m =
            enviarYComprobar(r, QStringLiteral("otro@example.com"), QStringLiteral("RE:Reparación"));
        ASSERT_EQ(m.attachments.size(), 1) << "the quoted message's picture goes with it";
        EXPECT_EQ(QImage::fromData(m.attachments[0].data()).pixelColor(0, 0), QColor(Qt::red));
        EXPECT_TRUE(m.htmlBody.contains("src=\"cid:foto.png0\"")) << m.htmlBody.toStdString();
    }));
    EXPECT_TRUE(visto);
    EXPECT_EQ(contestadoPor("T-1").toString(), name);

    visto = false;
    EXPECT_TRUE(alAbrirRedaccion(finalizar("T-2"), [&](FrmEnviarAlternativo* r) {
        visto = true;
        EXPECT_TRUE(control(r, "TxtMensaje")->isVisible());
        EXPECT_EQ(control<RichTextBox>(r, "TxtMensaje")->Text(), "Texto del ticket") << "no ticket page for TXT";
        FrmEnviarAlternativo::descargar();
    }));
    EXPECT_TRUE(visto);
    EXPECT_EQ(enviadas(), 2);
}

TEST_F(RespuestaBuzonTest, SinMensajeUnAvisoYNadaSeAbreNiSeUsaLoAnterior) {
    mensaje(QStringLiteral("U-1"), QStringLiteral("HTML"), QStringLiteral("<p>x</p>"));
    FrmHistorico* w = buzon();
    FrmHistoricoEstado::instance().ePara = QStringLiteral("anterior@example.com");
    struct Caso {
        const char* titulo;
        QPushButton* boton;
        const char* clave;
        QString aviso;
    };
    const Caso casos[] = {
        {"responder sin mensaje en la previa", w->CmdResponder, "", RespuestaMensaje::kFaltaDe},
        {"responder un mensaje borrado", w->CmdResponder, "BORRADO", RespuestaMensaje::kSinMensaje},
        {"reenviar sin mensaje en la previa", w->CmdMenu[6], "", RespuestaMensaje::kFaltaUID},
        {"reenviar un mensaje borrado", w->CmdMenu[6], "BORRADO", RespuestaMensaje::kSinMensaje},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        answers.reset();
        w->LblUID->setText(QString::fromLatin1(c.clave));
        answers.answer(Dialogs::OK);
        c.boton->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.last().text, c.aviso);
        EXPECT_FALSE(FrmEnviarAlternativo::cargada());
        EXPECT_FALSE(FrmEnviarAlternativoEstado::instance().Reenviar);
        EXPECT_EQ(FrmHistoricoEstado::instance().ePara, "anterior@example.com");
    }
    EXPECT_TRUE(recibidos().isEmpty());
}

TEST_F(RespuestaBuzonTest, ReEnviarNoRegistraYManualNoContestaElUltimoMensaje) {
    mensaje(QStringLiteral("U-1"), QStringLiteral("HTML"), QStringLiteral("<p>Pedido 44</p>"));
    guardar(QStringLiteral("EMAIL_FIRMA_ana"), QStringLiteral("SI"), QStringLiteral("Ana"));
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    ASSERT_TRUE(visible(w, 6));
    w->LblUID->setText(QStringLiteral("U-1"));
    bool visto = false;
    EXPECT_TRUE(alAbrirRedaccion(
        [&] { w->CmdMenu[6]->click(); },
        [&](FrmEnviarAlternativo* r) {
            visto = true;
            EXPECT_TRUE(FrmEnviarAlternativoEstado::instance().Reenviar);
            EXPECT_EQ(r->campo(QStringLiteral("De")), kUsuarioSmtp);
            const QString cuerpo = textoDelEditor(control<HtmlEditor>(r, "WebBrowser1"));
            EXPECT_TRUE(cuerpo.startsWith("Ana") && cuerpo.contains("Pedido 44")) << cuerpo.toStdString();
            enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola"));
        }));
    EXPECT_TRUE(visto);
    EXPECT_FALSE(FrmEnviarAlternativoEstado::instance().Reenviar);
    EXPECT_EQ(enviadas(), 0) << "a resend is not recorded";
    EXPECT_TRUE(contestadoPor("U-1").isNull());

    // The list load left U-1 as the current message: a new mail must not answer it.
    EstadoCorreo::instance().UIDLActual = QStringLiteral("U-1");
    guardar(QStringLiteral("email_Asunto"), QStringLiteral(" Novedades "));
    w->CmdMenu[5]->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(EstadoCorreo::instance().UIDLActual.isEmpty());
    EXPECT_EQ(r->campo(QStringLiteral("Asunto")), "Novedades");
    escribir(r, "TxtFields_1", QStringLiteral("nuevo@example.com"));
    enviarYComprobar(r, QStringLiteral("nuevo@example.com"), QStringLiteral("Novedades"));
    EXPECT_EQ(enviadas(), 1);
    EXPECT_FALSE(ultima("UIDL").toString().startsWith("U-1"));
    EXPECT_TRUE(contestadoPor("U-1").isNull());
}

// A user without an address of their own answers from the company's account: the reply's "De",
// and the sent row, carry that address, never the customer's name; "Re-Enviar" of the sent row
// goes again to the customer it went to.
TEST_F(RespuestaBuzonTest, LaRespuestaGuardaNuestraDireccionYReEnviarlaVuelveAlCliente) {
    db.Run(QStringLiteral("UPDATE TA_USUARIOS SET Email_Usuario = NULL, Email_Nombre = NULL WHERE Nombre = 'ana'"));
    mensaje(QStringLiteral("U-1"), QStringLiteral("TXT"), QStringLiteral("Pedido 44"));
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    w->LblUID->setText(QStringLiteral("U-1"));
    w->CmdResponder->click();
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    EXPECT_EQ(r->campo(QStringLiteral("De")), kUsuarioSmtp) << "the company's account, not \"Cliente Uno\"";
    enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola"));
    EXPECT_EQ(ultima("De").toString(), kUsuarioSmtp);
    EXPECT_EQ(ultima("Para").toString(), "cliente@example.com");

    w->LblUID->setText(ultima("UIDL").toString());
    bool visto = false;
    EXPECT_TRUE(alAbrirRedaccion([&] { w->CmdMenu[6]->click(); },
                                 [&](FrmEnviarAlternativo* e) {
                                     visto = true;
                                     EXPECT_EQ(e->campo(QStringLiteral("De")), kUsuarioSmtp);
                                     EXPECT_EQ(e->campo(QStringLiteral("Para")), "cliente@example.com");
                                     // One prefix: the reply's subject already has it.
                                     enviarYComprobar(e, QStringLiteral("cliente@example.com"),
                                                      QStringLiteral("RE:Hola"));
                                 }));
    EXPECT_TRUE(visto);
    EXPECT_EQ(enviadas(), 1) << "a resend is not recorded";
}

TEST_F(RespuestaBuzonTest, ManualDaLaBarraHtmlConSusSelectoresYUnaRespuestaDeTextoLaDelTexto) {
    // Runs `paso` on the drop-down picker once it is open, then a left release on item `i`.
    const auto elegirEnElMenu = [](int i) {
        QTimer::singleShot(0, [i] {
            FrmSuperMenu* m = MdlSuperMenu::abierto();
            ASSERT_NE(m, nullptr);
            const QPoint p = m->rectangulos().at(i).center();
            QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(m->mapToGlobal(p)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(m, &e);
            if (m->isVisible()) m->hide();
        });
    };
    guardar(QStringLiteral("email_Asunto"), QStringLiteral("Novedades"));
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    w->CmdMenu[5]->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    EXPECT_TRUE(r->Toolbar1->isVisible());
    EXPECT_FALSE(r->tbToolBar->isVisible());
    EXPECT_FALSE(r->tbToolBar2->isVisible());
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    ASSERT_TRUE(teclearEnEditor(editor, QStringLiteral("Precios nuevos")));
    seleccionarTodoEnEditor(editor);
    auto* color = qobject_cast<QToolButton*>(
        r->Toolbar1->widgetForAction(r->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_k4"))));
    ASSERT_NE(color, nullptr);
    elegirEnElMenu(16);  // red
    QTest::mouseClick(color, Qt::LeftButton);
    elegirEnElMenu(8);  // Verdana
    QTest::mouseClick(r->CmbFuente, Qt::LeftButton);
    escribir(r, "TxtFields_1", QStringLiteral("nuevo@example.com"));
    answers.answer(Dialogs::OK);
    enviarConF2(r);
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage enviado = leer(mails[0]);
    EXPECT_EQ(enviado.subject, "Novedades");
    EXPECT_TRUE(enviado.htmlBody.contains("Verdana")) << enviado.htmlBody.toStdString();
    EXPECT_TRUE(enviado.htmlBody.contains("#ff0000", Qt::CaseInsensitive));
    EXPECT_TRUE(enviado.htmlBody.contains("Precios nuevos"));
    descargar();

    // A reply to a plain-text message is written in the rich-text box, under its own toolbar.
    mensaje(QStringLiteral("T-1"), QStringLiteral("TXT"), QStringLiteral("Consulta"));
    w->LblUID->setText(QStringLiteral("T-1"));
    w->CmdResponder->click();
    r = FrmEnviarAlternativo::instance();
    EXPECT_FALSE(r->Toolbar1->isVisible());
    EXPECT_TRUE(r->tbToolBar->isVisible());
    auto* caja = control<RichTextBox>(r, "TxtMensaje");
    caja->selectAll();
    answers.answerColor(QColor(0, 128, 0));
    // The colour shows in the toolbar's second row.
    QTest::mouseClick(
        r->tbToolBar2->widgetForAction(r->tbToolBar->findChild<QAction*>(QStringLiteral("tbToolBar_Font Color"))),
        Qt::LeftButton);
    QTextCursor c(caja->document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 128, 0));
}

TEST_F(RespuestaBuzonTest, CadaComandoDelMenuAbreSuVentanaOHaceLoSuyo) {
    FrmHistorico* w = buzon();
    for (int i : {2, 4, 5, 6, 7}) EXPECT_TRUE(visible(w, i)) << i;
    for (int i : {1, 3}) EXPECT_FALSE(visible(w, i)) << i;

    w->CmdMenu[2]->click();
    QWidget* evento = Registro::ventana(QStringLiteral("frmeMail"))->abrir();
    EXPECT_TRUE(evento->isVisible());
    w->CmdMenu[4]->click();
    QWidget* config = Registro::ventana(QStringLiteral("FrmConfig"))->abrir();
    EXPECT_TRUE(config->isVisible());
    evento->close();
    config->close();

    // The hidden history: sent mail by days and account, the id read by its name.
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme')");
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, FechaHora, Asunto, Para, Cuenta, Mensaje) VALUES "
                          "('E1', 'E', '2024-03-01 09:00:00', 'Marzo', 'a@example.com', '0001', 'uno'),"
                          "('E2', 'E', '2024-04-01 09:00:00', 'Abril', 'b@example.com', '0001', 'dos'),"
                          "('R1', 'R', '2024-03-02 09:00:00', 'Recibido', 'c@example.com', '0001', 'tres')"));
    w->TxtFields[0]->setText(QStringLiteral("0001"));
    w->TxtFields[1]->setText(QStringLiteral("01/03/2024"));
    w->TxtFields[2]->setText(QStringLiteral("31/03/2024"));
    w->CmdMenu_Click(1);
    auto* grilla = w->KvDbGrid1->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"));
    ASSERT_NE(grilla, nullptr);
    ASSERT_EQ(grilla->rowCount(), 1);
    EXPECT_EQ(grilla->item(0, 2)->text(), "Marzo");
    EXPECT_EQ(grilla->item(0, 7)->text(), "Acme");

    // "Consulta" on the date field that had the focus: the calendar (the frame shown here only:
    // nothing in the program shows it).
    w->show();
    w->FrmHistorial->show();
    QApplication::setActiveWindow(w);
    w->TxtFields[1]->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->campoActual(), 1);
    answers.answerDate(QDate(2024, 3, 9));
    w->CmdMenu_Click(3);
    EXPECT_EQ(w->TxtFields[1]->text(), "09/03/2024");

    // The old toolbar's resend: the grid's current row, by its id, through the older window.
    auto* reenviar = w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_6"));
    ASSERT_NE(reenviar, nullptr);
    reenviar->trigger();
    // Its page is made off the window's thread: the window opens when it is ready.
    ASSERT_TRUE(esperarQue([] { return FrmEnviar::cargada() && FrmEnviar::instance()->isVisible(); }, kEsperaMotorMs));
    FrmEnviar* viejo = FrmEnviar::instance();
    EXPECT_TRUE(viejo->isVisible());
    EXPECT_EQ(viejo->TxtFields->text(1), "a@example.com");
    EXPECT_EQ(viejo->TxtFields->text(2), "Marzo");
    EXPECT_TRUE(FrmEnviarEstado::instance().EnvioManual) << "a body that is no page goes in the manual layout";
    const QString temporal = FrmEnviarEstado::instance().ArchivoWeb;
    EXPECT_TRUE(QFileInfo::exists(temporal));
    FrmEnviar::descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(temporal)) << "no temporary body is left behind";
    // A row deleted since the history was loaded.
    seed("DELETE FROM V_MA_EMAILMOV WHERE UIDL = 'E1'");
    answers.answer(Dialogs::OK);
    reenviar->trigger();
    EXPECT_EQ(answers.last().text, "Debe seleccionar un correo");

    w->CmdMenu[7]->click();
    EXPECT_EQ(descargas, 1) << "Salir ends the program";
}

// Each piece of `piezas` is found in `cuerpo`, in order, whole.
::testing::AssertionResult enOrden(const QString& cuerpo, const QStringList& piezas) {
    qsizetype desde = 0;
    for (const QString& pieza : piezas) {
        const qsizetype en = cuerpo.indexOf(pieza, desde);
        if (en < 0)
            return ::testing::AssertionFailure() << "missing, or out of order: " << pieza.toStdString() << "\n"
                                                 << cuerpo.left(3000).toStdString();
        desde = en + pieza.size();
    }
    return ::testing::AssertionSuccess();
}

// What the user types in the box above the quote goes out ahead of it, a paragraph of its own,
// whatever holds the quote, and the send is confirmed only then: the engine's page (its own
// start page's charset no longer declared beside the mail's), the rich-text box of a text reply
// and of the ticket-finished reply to a text message; and where the engine cannot run, as root
// without the tests' switch and with the plugin missing (each in a process of its own, as the
// program starts), where a reply and a resend of an HTML message still go out as HTML with the
// message's picture, the buttons that act on a page disabled.
TEST_F(RespuestaBuzonTest, LoTecleadoArribaDeLaCitaSaleDelanteDeEllaEnCadaModo) {
    const QString tecleado = QStringLiteral("Le respondo arriba.\nSaludos");
    const QStringList respuesta = {QStringLiteral("<div style=\"white-space:pre-wrap\">Le respondo arriba.<br>"),
                                   QStringLiteral("Saludos</div>")};
    buzon()->CmbCuentas->setEditText(QStringLiteral("Todas"));
    const auto teclear = [&](FrmEnviarAlternativo* r) {
        r->Text1->setFocus();
        QTest::keyClicks(r->Text1, tecleado.section(u'\n', 0, 0));
        QTest::keyClick(r->Text1, Qt::Key_Return);
        QTest::keyClicks(r->Text1, tecleado.section(u'\n', 1));
        EXPECT_EQ(r->Text1->toPlainText(), tecleado);
    };
    const auto enviar = [&](FrmEnviarAlternativo* r, const QString& asunto) {
        answers.answer(Dialogs::OK);
        enviarConF2(r, "Text1");
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        EXPECT_EQ(mails.size(), 1);
        if (mails.isEmpty()) return ParsedMessage{};
        const ParsedMessage m = leer(mails[0]);
        EXPECT_EQ(m.subject, asunto);
        return m;
    };
    QImage foto(4, 4, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(adjuntos + "/H-1"));
    ASSERT_TRUE(foto.save(adjuntos + "/H-1/foto.png", "PNG"));
    mensaje(QStringLiteral("H-1"), QStringLiteral("HTML"),
            QStringLiteral("<p>Primera línea del cliente</p><img src=\"foto.png\">"));

    const QByteArray modo = qgetenv("BUZON_PRUEBA_SIN_MOTOR");
    if (!modo.isEmpty()) {
        // A reply and a resend: the window shows the quote as text, read-only, under its line.
        for (QPushButton* boton : {buzon()->CmdResponder, buzon()->CmdMenu[6]}) {
            buzon()->LblUID->setText(QStringLiteral("H-1"));
            ParsedMessage m;
            EXPECT_TRUE(alAbrirRedaccion(
                [&] { boton->click(); },
                [&](FrmEnviarAlternativo* r) {
                    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
                    ASSERT_TRUE(esperarQue([&] { return editor->sinMotor() && editor->cargada(); }, kEsperaMotorMs));
                    auto* caja = editor->findChild<RichTextBox*>("textoPagina");
                    ASSERT_NE(caja, nullptr);
                    EXPECT_TRUE(caja->Text().contains("Primera línea del cliente"));
                    EXPECT_TRUE(caja->isReadOnly());
                    EXPECT_FALSE(r->Toolbar1->isEnabled());
                    EXPECT_FALSE(r->CmbFuente->isEnabled());
                    teclear(r);
                    m = enviar(r, QStringLiteral("RE:Hola"));
                }));
            EXPECT_TRUE(enOrden(m.htmlBody, respuesta + QStringList{QStringLiteral("Primera línea del cliente")}));
            ASSERT_EQ(m.attachments.size(), 1) << "the message's picture, as a related part";
            EXPECT_EQ(m.attachments[0].data(), leerArchivo(adjuntos + "/H-1/foto.png"));
            EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("src=\"cid:%1\"").arg(m.attachments[0].contentId())));
        }
        // "Manual": the plain box is the message, written as text after the answer box.
        buzon()->CmdMenu[5]->click();
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
        auto* editor = control<HtmlEditor>(r, "WebBrowser1");
        ASSERT_TRUE(esperarQue([&] { return editor->sinMotor() && editor->cargada(); }, kEsperaMotorMs));
        escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
        auto* caja = editor->findChild<RichTextBox*>("textoPagina");
        EXPECT_FALSE(caja->isReadOnly());
        caja->setFocus();
        QTest::keyClicks(caja, QStringLiteral("Abajo"));
        teclear(r);
        EXPECT_TRUE(enviar(r, QString()).textBody.contains(tecleado + QStringLiteral("\n\nAbajo")));
        return;
    }

    // The engine's page: the typed text shows on a line of its own above the quote.
    buzon()->LblUID->setText(QStringLiteral("H-1"));
    ASSERT_TRUE(alAbrirRedaccion([&] { buzon()->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    ASSERT_TRUE(esperarEditor(editor));
    EXPECT_FALSE(r->LblImagenesCita->isVisible());
    teclear(r);
    EXPECT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).startsWith(tecleado + QStringLiteral("\n\nPrimera línea")); },
                   kEsperaEditorMs))
        << textoDelEditor(editor).toStdString();
    ParsedMessage m = enviar(r, QStringLiteral("RE:Hola"));
    EXPECT_TRUE(enOrden(m.htmlBody, respuesta + QStringList{QStringLiteral("Primera línea del cliente")}));
    EXPECT_EQ(m.attachments.size(), 1);

    // The rich-text box of a text reply, and of the ticket-finished reply to a text message.
    mensaje(QStringLiteral("T-1"), QStringLiteral("TXT"), QStringLiteral("Consulta <en> texto\nSegunda línea"));
    buzon()->LblUID->setText(QStringLiteral("T-1"));
    buzon()->CmdResponder->click();
    r = FrmEnviarAlternativo::instance();
    EXPECT_TRUE(control(r, "TxtMensaje")->isVisible());
    teclear(r);
    m = enviar(r, QStringLiteral("RE:Hola"));
    EXPECT_TRUE(enOrden(m.htmlBody, respuesta + QStringList{QStringLiteral("Consulta &lt;en&gt; texto<br>"),
                                                            QStringLiteral("Segunda línea")}));
    EXPECT_TRUE(
        alAbrirRedaccion([] { Registro::responde().responder(QStringLiteral("T-1"), true, QStringLiteral("7")); },
                         [&](FrmEnviarAlternativo* t) {
                             teclear(t);
                             m = enviar(t, QStringLiteral("RE:Hola"));
                         }));
    EXPECT_TRUE(enOrden(m.htmlBody, respuesta + QStringList{QStringLiteral("Consulta &lt;en&gt; texto")}));

    // "Manual" on the engine's start page: one charset, the mail's.
    buzon()->CmdMenu[5]->click();
    r = FrmEnviarAlternativo::instance();
    ASSERT_TRUE(esperarEditor(control<HtmlEditor>(r, "WebBrowser1")));
    escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
    teclear(r);
    m = enviar(r, QString());
    EXPECT_TRUE(enOrden(m.htmlBody, respuesta));
    EXPECT_FALSE(m.htmlBody.contains(QLatin1String("windows-1252"), Qt::CaseInsensitive));
    descargar();

    // Without the engine, in processes of their own.
    struct SinMotor {
        const char* modo;
        bool soloRoot;
    };
    for (const SinMotor c : {SinMotor{"root", true}, SinMotor{"plugin", false}}) {
        SCOPED_TRACE(c.modo);
        if (c.soloRoot && geteuid() != 0) continue;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("BUZON_PRUEBA_SIN_MOTOR"), QLatin1String(c.modo));
        if (c.soloRoot) {
            entorno.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
            entorno.insert(QStringLiteral("BUZON_PRUEBA_CON_SANDBOX"), QStringLiteral("1"));
        } else {
            entorno.insert(QStringLiteral("BUZON_MOTOR_WEB"),
                           archivos.filePath(QStringLiteral("no/buzon_motorweb.so")));
        }
        QProcess hijo;
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::MergedChannels);
        hijo.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=RespuestaBuzonTest.LoTecleadoArribaDeLaCitaSaleDelanteDeEllaEnCadaModo")});
        ASSERT_TRUE(hijo.waitForFinished(300000));
        const QByteArray salida = hijo.readAll();
        EXPECT_EQ(hijo.exitCode(), 0) << salida.constData();
        EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.constData();
    }
}

}  // namespace

namespace {

// The history's resend shows the message's page as the preview makes it: nothing that runs or
// fetches, its own pictures each by one name however it is spelled, none past the pixel bounds;
// the message goes out as stored.
TEST_F(RespuestaBuzonTest, ElReenvioDelHistorialMuestraLaPaginaConLasReglasDeLaVistaPrevia) {
    const QString cuerpo = QStringLiteral(
        "<HTML><body><p onclick=\"robar()\">Factura adjunta</p><script>robar()</script>"
        "<img src=\"https://rastreo.example.com/p.gif\"><img src=\"foto.png\"><img src=\"./foto.png\">"
        "<img src=\".//foto.png\"><img src=\"a/../foto.png\"><img src=\"pantalla.gif\"></body></HTML>");
    const QString carpeta = adjuntos + QStringLiteral("/E1/");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QImage foto(4, 4, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(foto.save(carpeta + "foto.png", "PNG"));
    QFile gif(carpeta + "pantalla.gif");
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(CuerposHostiles::gif(16000, 16000));
    gif.close();
    seed("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('0001', 'Acme')");
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, FechaHora, Asunto, Para, Cuenta, Mensaje) VALUES "
                          "('E1', 'E', '2024-03-01 09:00:00', 'Marzo', 'a@example.com', '0001', ?)"),
           {cuerpo});
    FrmHistorico* w = buzon();
    w->TxtFields[0]->setText(QStringLiteral("0001"));
    w->TxtFields[1]->setText(QStringLiteral("01/03/2024"));
    w->TxtFields[2]->setText(QStringLiteral("31/03/2024"));
    w->CmdMenu_Click(1);
    w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_6"))->trigger();
    ASSERT_TRUE(esperarQue([] { return FrmEnviar::cargada() && FrmEnviar::instance()->isVisible(); }, kEsperaMotorMs));
    EXPECT_FALSE(FrmEnviarEstado::instance().EnvioManual);
    EXPECT_EQ(FrmEnviar::instance()->TxtFields->text(3), cuerpo) << "the message goes out as stored";
    const QString pagina = FrmEnviarEstado::instance().ArchivoWeb;
    EXPECT_EQ(QFileInfo(pagina).absolutePath() + QLatin1Char('/'), carpeta) << "beside its pictures";
    QFile f(pagina);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString escrito = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(escrito.contains(QStringLiteral("Factura adjunta")));
    for (const char* prohibido : {"script", "onclick", "rastreo", "pantalla", "./", ".."})
        EXPECT_FALSE(escrito.contains(QLatin1String(prohibido))) << prohibido;
    EXPECT_EQ(escrito.count(QStringLiteral("<img src=\"foto.png\">")), 4) << escrito.toStdString();
    EXPECT_EQ(escrito.count(QStringLiteral("src=")), 4);
    FrmEnviar::descargar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(pagina)) << "no page is left in the message's folder";
}

// "Manual": what is written in the engine's page is the composer's own, whatever the engine does
// with the page.
TEST_F(RespuestaBuzonTest, UnPegadoLargoSeRetieneYLasTeclasDebajoSalenConElEnteroYQuedanEnLaFila) {
    FrmEnviarAlternativo* r = manual();
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    QString parrafo = QStringLiteral("INICIO ");
    while (parrafo.size() < 2'000'000) parrafo += QStringLiteral("repuesto de la bomba ");
    parrafo += QStringLiteral("FIN");
    ASSERT_FALSE(RichTextBox::fitsEditing(parrafo));
    QApplication::clipboard()->setText(parrafo);
    ASSERT_TRUE(clicAlFinal(editor));
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(teclear(editor, QStringLiteral("Saludos, Ana")));
    // Held apart: the paste is no place to type, and the keys went under it. (In design mode
    // the engine calls every element content-editable; what it lets be written is in its style.)
    EXPECT_EQ(ejecutarEnEditor(editor, QStringLiteral("getComputedStyle(document.querySelector("
                                                      "'[data-buzon-retenido]')).webkitUserModify"))
                  .toString(),
              QStringLiteral("read-only"));
    EXPECT_TRUE(editor->paginaEnPantalla());

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
    const QString fila = ultima("Mensaje").toString();
    for (const QString& cuerpo : {recibido, fila}) {
        const qsizetype pegado = cuerpo.indexOf(parrafo);
        EXPECT_GE(pegado, 0) << "the paste goes whole";
        EXPECT_GT(cuerpo.indexOf(QStringLiteral("Saludos, Ana")), pegado) << "the keys go under it";
    }
}

TEST_F(RespuestaBuzonTest, UnaPaginaCuyoProcesoTerminaSeRehaceConLoEscritoYF2LoEnvia) {
    FrmEnviarAlternativo* r = manualEscribiendo(QStringLiteral("Le confirmo el turno del martes."));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    auto* linea = control<QLabel>(editor, "paginaRehecha");
    ASSERT_NE(linea, nullptr);
    EXPECT_FALSE(linea->isVisible());

    const qint64 renderer = terminarRenderer(editor);
    ASSERT_GT(renderer, 0);
    ASSERT_TRUE(esperarQue([&] { return linea->isVisible() && editor->paginaEnPantalla(); }, kEsperaEditorMs));
    EXPECT_EQ(linea->text(), HtmlEditor::kPaginaRehecha);
    EXPECT_NE(editor->vista()->procesoRenderer(), renderer);
    EXPECT_TRUE(textoDelEditor(editor).contains("Le confirmo el turno del martes."));
    // The page made again is written in as before.
    ASSERT_TRUE(clicAlFinal(editor));
    ASSERT_TRUE(teclear(editor, QStringLiteral(" Saludos.")));

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
    const QString fila = ultima("Mensaje").toString();
    for (const QString& cuerpo : {recibido, fila}) {
        EXPECT_TRUE(cuerpo.contains("Le confirmo el turno del martes.")) << cuerpo.toStdString();
        EXPECT_TRUE(cuerpo.contains("Saludos.")) << cuerpo.toStdString();
        EXPECT_FALSE(cuerpo.contains("data-buzon")) << "nothing of the editor's own goes out";
    }
}

TEST_F(RespuestaBuzonTest, LasTeclasLleganALaPaginaDespuesDeEscribirEnText1) {
    FrmEnviarAlternativo* r = manual();
    ASSERT_NE(r, nullptr);
    r->Text1->setFocus();
    QTest::keyClicks(r->Text1, QStringLiteral("Estimado cliente:"));
    HtmlEditor* editor = r->WebBrowser1;
    ASSERT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains("Estimado cliente:"); }, kEsperaEditorMs));
    // A click into the page, as a person moves from the box to the page.
    QTest::mouseClick(superficieDelEditor(editor), Qt::LeftButton, {}, QPoint(20, 200));
    QTest::keyClicks(superficieDelEditor(editor), QStringLiteral("Adjunto el presupuesto."));
    EXPECT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains("Adjunto el presupuesto."); }, kEsperaEditorMs))
        << textoDelEditor(editor).toStdString();
    EXPECT_EQ(r->Text1->toPlainText(), "Estimado cliente:");
}

}  // namespace

namespace {
// Keys typed as a person types them: where the keyboard is, not into a widget of the test's
// choosing.
void teclearDondeEstaElFoco(const QString& texto) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr) << "no widget has the keyboard";
    QTest::keyClicks(foco, texto);
}

// Where the keys went, for a failure to say: the widget with the keyboard, and whether the page
// counted keys (they reached it) and could write them.
QString dondeVanLasTeclas(HtmlEditor* editor) {
    const QWidget* foco = QApplication::focusWidget();
    const QString widget =
        foco ? QStringLiteral("%1 \"%2\" en %3%4")
                   .arg(QLatin1String(foco->metaObject()->className()), foco->objectName(),
                        foco->window()->windowTitle(),
                        editor->isAncestorOf(foco) || foco == editor ? QStringLiteral(" (editor)") : QString())
             : QStringLiteral("ninguno");
    const QString pagina =
        ejecutarEnEditor(editor,
                         QStringLiteral("JSON.stringify({teclas: window.buzonTeclas, modo: document.designMode,"
                                        " foco: document.hasFocus(), activo: document.activeElement &&"
                                        " document.activeElement.localName, cursor: getSelection().rangeCount ?"
                                        " getSelection().anchorNode.nodeName + '@' + getSelection().anchorOffset"
                                        " : 'ninguno', html: document.documentElement.outerHTML.slice(-300)})"))
            .toString();
    return QStringLiteral("teclado: %1; ventana activa: %2; página: %3")
        .arg(widget,
             QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QStringLiteral("ninguna"),
             pagina);
}

TEST_F(RespuestaBuzonTest, LasTeclasMientrasLaPaginaSeRehaceLleganYElTecladoVuelveALaPagina) {
    FrmEnviarAlternativo* r = manualEscribiendo(QStringLiteral("Uno dos."));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    auto* linea = control<QLabel>(editor, "paginaRehecha");
    ASSERT_NE(linea, nullptr);

    const qint64 renderer = terminarRenderer(editor);
    ASSERT_GT(renderer, 0);
    // Before the program hears of it, while the page is made again, and once it is back: never
    // a click in between.
    teclearDondeEstaElFoco(QStringLiteral(" tres"));
    ASSERT_TRUE(esperarQue([&] { return linea->isVisible(); }, kEsperaEditorMs));
    teclearDondeEstaElFoco(QStringLiteral(" cuatro"));
    ASSERT_TRUE(esperarQue([&] { return editor->paginaEnPantalla(); }, kEsperaEditorMs));
    teclearDondeEstaElFoco(QStringLiteral(" cinco"));
    const QString todo = QStringLiteral("Uno dos. tres cuatro cinco");
    EXPECT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains(todo); }, kEsperaEditorMs))
        << textoDelEditor(editor).toStdString() << "\n"
        << dondeVanLasTeclas(editor).toStdString();
    ASSERT_TRUE(teclear(editor, QStringLiteral(" seis"))) << dondeVanLasTeclas(editor).toStdString();

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
    EXPECT_TRUE(recibido.contains(todo + QStringLiteral(" seis"))) << recibido.toStdString();
}

// The renderer ends while the user is in another window: back in the reply, the keyboard is the
// page's again, the one made again.
TEST_F(RespuestaBuzonTest, LaPaginaRehechaMientrasSeEstaEnOtraVentanaTieneElTecladoAlVolver) {
    FrmEnviarAlternativo* r = manualEscribiendo(QStringLiteral("Uno dos."));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    const auto activar = [](QWidget* ventana) {
        ventana->activateWindow();
        return QTest::qWaitForWindowActive(ventana);
    };
    buzon()->show();
    ASSERT_TRUE(activar(buzon()));

    ASSERT_TRUE(esperarRehecha(editor, terminarRenderer(editor)));
    // What the editor does with the page made again is done before the user comes back.
    esperarMs(500);

    ASSERT_TRUE(activar(r));
    teclearDondeEstaElFoco(QStringLiteral(" tres"));
    EXPECT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("Uno dos. tres")); }, kEsperaEditorMs))
        << textoDelEditor(editor).toStdString() << "\n"
        << dondeVanLasTeclas(editor).toStdString();
}

// F2 pressed at once after keys typed while the page is made again: the page made again takes
// them before it is read, and a page given up (made again too often in a row) sends them from
// what was written. Either way the server gets every key.
// How many times the renderer ends: once (the page is made again), or once more than the editor
// makes it again in a row (given up).
class F2AlRehacerTest : public RespuestaBuzonTest, public ::testing::WithParamInterface<int> {};

TEST_P(F2AlRehacerTest, CadaTeclaLlegaAlServidor) {
    // The renderer ended as a crash ends it; which one it was.
    FrmEnviarAlternativo* r = manualEscribiendo(QStringLiteral("Uno dos."));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    auto* linea = control<QLabel>(editor, "paginaRehecha");
    ASSERT_NE(linea, nullptr);
    for (int i = 1; i < GetParam(); ++i) ASSERT_TRUE(esperarRehecha(editor, terminarRenderer(editor)));
    terminarRenderer(editor);
    teclearDondeEstaElFoco(QStringLiteral(" tres"));
    ASSERT_TRUE(esperarQue([&] { return linea->isVisible() && !editor->paginaEnPantalla(); }, kEsperaEditorMs));
    teclearDondeEstaElFoco(QStringLiteral(" cuatro"));
    // F2 where the keyboard is, before the page is back.
    answers.answer(Dialogs::OK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    esperarEnvioDeLaVentana();
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const QString recibido = leer(mails[0]).htmlBody;
    EXPECT_TRUE(recibido.contains(QStringLiteral("Uno dos. tres cuatro"))) << recibido.toStdString();
    EXPECT_FALSE(recibido.contains("data-buzon")) << recibido.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RespuestaBuzon, F2AlRehacerTest, ::testing::Values(1, HtmlEditor::kRehechasSeguidas + 1));

// A paste too long to edit, pasted by Ctrl+V where the caret is.
QString pegarRetenido(HtmlEditor* editor) {
    QString parrafo = QStringLiteral("INICIO ");
    while (parrafo.size() < 40'000) parrafo += QStringLiteral("repuesto de la bomba ");
    parrafo += QStringLiteral("FIN");
    EXPECT_FALSE(RichTextBox::fitsEditing(parrafo));
    QApplication::clipboard()->setText(parrafo);
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    esperarQue(
        [&] {
            return ejecutarEnEditor(editor, QStringLiteral("!!document.querySelector('[data-buzon-retenido]')"))
                .toBool();
        },
        kEsperaEditorMs);
    return parrafo;
}

TEST_F(RespuestaBuzonTest, UnClicEnUnPegadoRetenidoDejaElCursorDebajoYLoTecleadoSaleDespuesSinMarcasDelEditor) {
    FrmEnviarAlternativo* r = manualEscribiendo(QStringLiteral("Le paso la lista:"));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    const QString parrafo = pegarRetenido(editor);
    // The page says it is held, as the plain box does.
    EXPECT_TRUE(ejecutarEnEditor(editor, QStringLiteral("getComputedStyle(document.querySelector("
                                                        "'[data-buzon-retenido]'), '::before').content"))
                    .toString()
                    .contains(RichTextBox::kAvisoPegadoRetenido));

    // A click in the middle of the paste, as a person clicks into it, then keys.
    const QVariantList medio =
        ejecutarEnEditor(editor, QStringLiteral("(function(){ const r = document.querySelector("
                                                "'[data-buzon-retenido]').getBoundingClientRect();"
                                                " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
            .toList();
    ASSERT_EQ(medio.size(), 2);
    QTest::mouseClick(superficieDelEditor(editor), Qt::LeftButton, {},
                      QPoint(medio[0].toInt(), std::min(medio[1].toInt(), editor->height() - 20)));
    ASSERT_TRUE(teclear(editor, QStringLiteral("Saludos")));
    // Ctrl+End gets out too.
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(teclear(editor, QStringLiteral(", Ana")));

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
    const qsizetype pegado = recibido.indexOf(parrafo);
    EXPECT_GT(pegado, recibido.indexOf(QStringLiteral("Le paso la lista:")));
    EXPECT_GT(recibido.indexOf(QStringLiteral("Saludos, Ana")), pegado) << "the keys go under the paste";
    EXPECT_FALSE(recibido.contains(QStringLiteral("data-buzon")));
    EXPECT_FALSE(recibido.contains(QStringLiteral("contenteditable")));
}

TEST_F(RespuestaBuzonTest, CtrlZOBorrarQuitanUnPegadoRetenido) {
    struct Caso {
        const char* nombre;
        std::function<void(QWidget*)> teclas;
        bool quedaLoAnterior;
    };
    const Caso casos[] = {
        {"Ctrl+Z", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); }, true},
        {"BackSpace", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, true},
        {"Ctrl+A, Delete",
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(w, Qt::Key_Delete);
         },
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FrmEnviarAlternativo* r = manual();
        ASSERT_NE(r, nullptr);
        HtmlEditor* editor = r->WebBrowser1;
        ASSERT_TRUE(clicAlFinal(editor));
        ASSERT_TRUE(teclear(editor, QStringLiteral("Antes.")));
        pegarRetenido(editor);
        caso.teclas(superficieDelEditor(editor));
        EXPECT_TRUE(esperarQue(
            [&] {
                return ejecutarEnEditor(editor, QStringLiteral("!document.querySelector('[data-buzon-retenido]')"))
                    .toBool();
            },
            kEsperaEditorMs));
        ASSERT_TRUE(teclear(editor, QStringLiteral("Escrito al final")));
        const QString recibido =
            enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
        EXPECT_FALSE(recibido.contains(QStringLiteral("INICIO"))) << "the paste is gone";
        EXPECT_EQ(recibido.contains(QStringLiteral("Antes.")), caso.quedaLoAnterior);
        EXPECT_TRUE(recibido.contains(QStringLiteral("Escrito al final")));
        descargar();
    }
}

// HTML copied from a page or another mail, of layers the engine draws apart, pasted into a reply:
// the page shows it as the page maker shows a message, and what is sent is what was pasted.
TEST_F(RespuestaBuzonTest, ElHtmlPegadoEnUnaRespuestaLlegaALaPaginaComoLaHaceElArmadorYSaleComoSePego) {
    FrmEnviarAlternativo* r = responderEscribiendo(QStringLiteral("Le copio la tabla:"));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;

    QString capas;
    for (int i = 0; i < 300; ++i) {
        capas += QStringLiteral(
                     "<div style=\"position:fixed;top:0;left:0;width:1400px;height:900px;opacity:.9;"
                     "will-change:transform\">Capa %1</div>")
                     .arg(i);
    }
    auto* datos = new QMimeData;
    datos->setHtml(capas);
    datos->setText(QStringLiteral("Capa"));
    QApplication::clipboard()->setMimeData(datos);
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("Capa 299")); }, kEsperaEditorMs))
        << textoDelEditor(editor).toStdString();
    // Read as the engine draws it: no layer of the paste is fixed, translucent or promoted, nor
    // in the page made again from what was written once its renderer ended.
    const QString apartes = QStringLiteral(
        "Array.from(document.querySelectorAll('body *')).filter(e => { const c = getComputedStyle(e);"
        " return c.position === 'fixed' || c.opacity !== '1' || c.willChange !== 'auto'; }).length");
    EXPECT_EQ(ejecutarEnEditor(editor, apartes).toInt(), 0);
    ASSERT_TRUE(teclear(editor, QStringLiteral("Saludos")));
    ::kill(static_cast<pid_t>(editor->vista()->procesoRenderer()), SIGKILL);
    ASSERT_TRUE(
        esperarQue([&] { return control<QLabel>(editor, "paginaRehecha")->isVisible() && editor->paginaEnPantalla(); },
                   kEsperaEditorMs));
    EXPECT_TRUE(textoDelEditor(editor).contains(QStringLiteral("Capa 299")));
    EXPECT_EQ(ejecutarEnEditor(editor, apartes).toInt(), 0);

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola")).htmlBody;
    EXPECT_TRUE(recibido.contains(capas)) << "what was pasted goes as it was";
    EXPECT_GT(recibido.indexOf(QStringLiteral("Saludos")), recibido.indexOf(QStringLiteral("Capa 299")));
    EXPECT_FALSE(recibido.contains(QStringLiteral("data-buzon")));
}

// A sheet in any script: Japanese font names, bare and quoted, a class in Spanish, a marker of its
// own, in a message made for standards mode. The editor's engine reads the quote's sheet as the
// sender wrote it, in that mode, and the SMTP server receives it so: no character written as an entity (which HTML
// never reads inside <style>), none escaped once more from one ("\26 ndash;").
TEST_F(RespuestaBuzonTest, UnaHojaEnCualquierEscrituraSeCitaYSaleComoSeEscribio) {
    const QString hoja = QStringLiteral(
        "#j{font-family:ヒラギノ角ゴ Pro W3,'メイリオ',sans-serif}.título{color:rgb(0, 128, 0)}"
        "ul.m{list-style-type:'– '}body{font-size:13px}");
    mensaje(QStringLiteral("U-1"), QStringLiteral("html"),
            QStringLiteral("<!DOCTYPE html><html><head><style>%1</style></head><body><p id=\"j\">日本語のお知らせ</p>"
                           "<p id=\"t\" class=\"título\">Título</p><ul class=\"m\"><li id=\"li\">uno</li></ul>"
                           "<table><tr><td id=\"c\">celda</td></tr></table></body></html>")
                .arg(hoja));
    FrmHistorico* w = buzon();
    w->CmbCuentas->setEditText(QStringLiteral("todas"));
    w->LblUID->setText(QStringLiteral("U-1"));
    ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    HtmlEditor* editor = r->WebBrowser1;
    ASSERT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("Título")); }, kEsperaEditorMs));
    EXPECT_EQ(
        ejecutarEnEditor(editor, QStringLiteral("(s => [s('j').fontFamily, s('t').color, s('li').listStyleType, "
                                                "document.compatMode, s('c').fontSize].join(' / '))"
                                                "(i => getComputedStyle(document.getElementById(i)))"))
            .toString(),
        QStringLiteral("\"ヒラギノ角ゴ Pro W3\", メイリオ, sans-serif / rgb(0, 128, 0) / \"– \" / CSS1Compat / 13px"));
    // A page made again from what was written keeps the message's mode.
    ASSERT_TRUE(clicAlFinal(editor));
    ASSERT_TRUE(teclear(editor, QStringLiteral("Gracias.")));
    ::kill(static_cast<pid_t>(editor->vista()->procesoRenderer()), SIGKILL);
    ASSERT_TRUE(
        esperarQue([&] { return control<QLabel>(editor, "paginaRehecha")->isVisible() && editor->paginaEnPantalla(); },
                   kEsperaEditorMs));
    ASSERT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("Gracias.")); }, kEsperaEditorMs));
    EXPECT_EQ(ejecutarEnEditor(editor, QStringLiteral("document.compatMode + ' / ' + "
                                                      "getComputedStyle(document.getElementById('c')).fontSize"))
                  .toString(),
              QStringLiteral("CSS1Compat / 13px"));

    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola")).htmlBody;
    for (const char* escrito : {"font-family:ヒラギノ角ゴ Pro W3,'メイリオ',sans-serif",
                                ".título{color:rgb(0, 128, 0)}", "list-style-type:'– '"})
        EXPECT_TRUE(recibido.contains(QString::fromUtf8(escrito))) << escrito << "\n" << recibido.toStdString();
    EXPECT_FALSE(recibido.contains(QStringLiteral("\\26 "))) << recibido.toStdString();
    EXPECT_FALSE(recibido.contains(QStringLiteral("&#"))) << recibido.toStdString();
}

// Fixed layers with opacity (220 KB) selected in another program and middle-clicked into a reply:
// the primary selection reaches the page only as the page maker makes it, as Ctrl+V does, and the
// program stays within its budget with the editor's page on screen.
TEST_F(RespuestaBuzonTest, UnClicDelMedioPegaLaSeleccionComoLaHaceElArmadorYElProgramaQuedaEnSuPresupuesto) {
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("BUZON_PRUEBA_X11")) << "the X server gives no primary selection";
        GTEST_SKIP() << "Pega la selección primaria de X11: se corre en un servidor X propio "
                        "(composer_tests.ClicDelMedioEnX11).";
    }
    FrmEnviarAlternativo* r = responderEscribiendo(QStringLiteral("Le copio el aviso:"));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    [[maybe_unused]] const long long reposoKb = ProcStatus::field(QStringLiteral("self"), "VmRSS");

    const QString capas = CuerposHostiles::gruposFijos(750);
    auto* datos = new QMimeData;
    datos->setHtml(capas);
    datos->setText(QStringLiteral("grupo"));
    QGuiApplication::clipboard()->setMimeData(datos, QClipboard::Selection);
    MemoriaMotor::PicoPrograma picoPrograma;
    QTest::mouseClick(superficieDelEditor(editor), Qt::MiddleButton, {}, QPoint(20, editor->height() - 20));
    ASSERT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("grupo 749")); }, kEsperaEditorMs));
    EXPECT_EQ(ejecutarEnEditor(editor, CuerposHostiles::guionCapasMostradas()).toString(), "0")
        << "no layer of the selection is fixed or translucent in the page";
    EXPECT_EQ(textoDelEditor(editor).count(QStringLiteral("grupo 749")), 1) << "pasted once, by the program alone";
    esperarMs(2000);
    EXPECT_TRUE(editor->paginaEnPantalla());
    EXPECT_FALSE(control<QLabel>(editor, "paginaRehecha")->isVisible()) << "the editor's page was never dropped";
#ifndef BUZON_CON_SANITIZER
    EXPECT_LT((picoPrograma.detener() - reposoKb) / 1024, MemoriaMotor::kCrecimientoProgramaMb)
        << "the program, the paste shown";
#endif
    ASSERT_TRUE(teclear(editor, QStringLiteral("Saludos")));
    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("RE:Hola")).htmlBody;
    EXPECT_TRUE(recibido.contains(capas)) << "what was pasted goes as it was";
}

// Layers dropped on a reply's page from another program reach it as Ctrl+V pastes them: cleaned,
// where they were dropped, never by the engine itself.
TEST_F(RespuestaBuzonTest, LoSoltadoEnLaPaginaLlegaComoLoHaceElArmador) {
    FrmEnviarAlternativo* r = responderEscribiendo(QStringLiteral("Le copio el aviso:"));
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    QMimeData datos;
    datos.setHtml(CuerposHostiles::gruposFijos(50));
    const QPoint punto(20, editor->height() - 20);
    QDragEnterEvent entra(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
    QCoreApplication::sendEvent(superficieDelEditor(editor), &entra);
    EXPECT_TRUE(entra.isAccepted());
    QDropEvent suelta(punto, Qt::CopyAction, &datos, Qt::LeftButton, {});
    QCoreApplication::sendEvent(superficieDelEditor(editor), &suelta);
    ASSERT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("grupo 49")); }, kEsperaEditorMs));
    EXPECT_EQ(ejecutarEnEditor(editor, CuerposHostiles::guionCapasMostradas()).toString(), "0");
    EXPECT_EQ(textoDelEditor(editor).count(QStringLiteral("grupo 49")), 1);
}

// A listing of `megas` MB of markup with little text, as another program offers it: only as HTML.
QString listadoEnElPortapapeles(int megas) {
    QString marcado = QStringLiteral("<div class=\"listado\">");
    for (int i = 0; marcado.size() < megas * 1024 * 1024; ++i)
        marcado += QStringLiteral(
                       "<div style=\"color:#203040;margin:0 0 0 4px;padding:0;font-family:Arial\">"
                       "<span style=\"font-weight:bold\">%1 ñandú</span></div>")
                       .arg(i);
    marcado += QStringLiteral("<p>FIN DEL LISTADO</p></div>");
    auto* datos = new QMimeData;
    datos->setHtml(marcado);
    QApplication::clipboard()->setMimeData(datos);
    return marcado;
}

// Until the held paste shows the listing's end.
bool listadoRetenido(HtmlEditor* editor) {
    return esperarQue(
        [&] {
            return ejecutarEnEditor(editor, QStringLiteral("(document.querySelector('[data-buzon-retenido]') || {})"
                                                           ".textContent || ''"))
                .toString()
                .contains(QStringLiteral("FIN DEL LISTADO"));
        },
        kEsperaEditorMs * 3);
}

// 10 MB of markup with little text, offered only as HTML, pasted into "Manual": the window answers
// all along and says it prepares the paste; the paste, too large to clean, is held as its text,
// and F2 sends it as it was pasted, with what was typed after it.
TEST_F(RespuestaBuzonTest, UnPegadoDeDiezMegasNoDetieneLaVentanaSeRetieneYF2LoEnvia) {
    FrmEnviarAlternativo* r = manualEscribiendo();
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    const QString marcado = listadoEnElPortapapeles(10);

    PausaDelHilo pausa;
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(control<QLabel>(editor, "preparandoPegado")->isVisible()) << "the window says it prepares the paste";
    EXPECT_EQ(control<QLabel>(editor, "preparandoPegado")->text(), HtmlEditor::kPreparandoPegado);
    // Typed while the paste is prepared: it goes after the paste.
    QTest::keyClicks(superficieDelEditor(editor), QStringLiteral("Saludos"));
    ASSERT_TRUE(listadoRetenido(editor)) << "the paste is shown, held";
    ASSERT_TRUE(
        esperarQue([&] { return textoDelEditor(editor).contains(QStringLiteral("Saludos")); }, kEsperaEditorMs));
    EXPECT_FALSE(control<QLabel>(editor, "preparandoPegado")->isVisible());
    EXPECT_LT(pausa.mayorMs(), 500) << "the window's thread, out of its event loop";

    answers.answer(Dialogs::OK);
    PausaDelHilo enEnvio;
    enviarConF2(r);
#ifndef BUZON_CON_SANITIZER
    // What the window's thread does for the send (the message's steps, then the record's write,
    // each a stretch of its own) grows with the paste. The sanitizers make that code several
    // times slower, and a machine running the whole suite at once stretches it too (kLentitud).
    EXPECT_LT(enEnvio.mayorMs(), 500 * kLentitud)
        << "F2, the send and its record: the window's thread, out of its event loop";
#endif
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const QString recibido = leer(mails[0]).htmlBody;
    const qsizetype pegado = recibido.indexOf(marcado);
    EXPECT_GE(pegado, 0) << "the paste goes whole, as it was pasted";
    EXPECT_GT(pegado, recibido.indexOf(QStringLiteral("Le paso el listado:")));
    EXPECT_GT(recibido.indexOf(QStringLiteral("Saludos")), pegado) << "the keys typed meanwhile go after it";
    EXPECT_FALSE(recibido.contains(QStringLiteral("data-buzon")));
}

// A 20 MB paste sent while another workstation holds the database, and the wait for it given up:
// its record is kept, made and written to its file off the window's thread, and written whole once
// the other workstation lets go.
TEST_F(RespuestaBuzonTest, ElRegistroGuardadoDeUnPegadoDeVeinteMegasNoDetieneLaVentana) {
    KeptWrites::instance().firstPauseMs = 50;
    FrmEnviarAlternativo* r = manualEscribiendo();
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    const QString marcado = listadoEnElPortapapeles(20);
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(listadoRetenido(editor));

    OtroProgramaEnLaBase otro(DataAccess::embeddedPath(name));
    ASSERT_TRUE(otro.tomar());
    answers.answer(Dialogs::OK);
    QTest::keyClick(control(r, "TxtFields_2"), Qt::Key_F2);
    ASSERT_TRUE(esperarQue([&] { return esperaDeEscritura(r) != nullptr; }, 60000)) << "the record waits its turn";
    PausaDelHilo guardando;
    cancelarEspera(esperaDeEscritura(r));
    esperarEnvioDeLaVentana();
#ifndef BUZON_CON_SANITIZER
    EXPECT_LT(guardando.mayorMs(), 500 * kLentitud) << "the record kept: the window's thread, out of its event loop";
#endif
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_GE(leer(mails[0]).htmlBody.indexOf(marcado), 0);
    EXPECT_TRUE(answers.last().text.startsWith("El mensaje se envió, pero no se pudo completar:"));
    EXPECT_TRUE(answers.last().text.contains("se grabará cuando la base de datos lo permita"))
        << answers.last().text.toStdString();

    EXPECT_TRUE(otro.soltar());
    EXPECT_TRUE(esperarQue([] { return KeptWrites::instance().count() == 0; }, 60000));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toInt(), 1);
    EXPECT_GE(scalar("SELECT Mensaje FROM V_MA_EMAILMOV WHERE Tipo = 'E'").toString().indexOf(marcado), 0)
        << "the record holds the paste whole";
    KeptWrites::instance().forget();
}

// A send asked while a paste is prepared waits for it: what is on screen is what is sent.
TEST_F(RespuestaBuzonTest, F2MientrasSePreparaUnPegadoLoEspera) {
    FrmEnviarAlternativo* r = manual();
    ASSERT_NE(r, nullptr);
    HtmlEditor* editor = r->WebBrowser1;
    ASSERT_TRUE(clicAlFinal(editor));
    QString tabla = QStringLiteral("<table>");
    for (int i = 0; i < 20000; ++i)
        tabla += QStringLiteral("<tr><td style=\"position:fixed;opacity:.5\">Fila %1</td></tr>").arg(i);
    tabla += QStringLiteral("</table>");
    auto* datos = new QMimeData;
    datos->setHtml(tabla);
    QApplication::clipboard()->setMimeData(datos);
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(control<QLabel>(editor, "preparandoPegado")->isVisible());
    const QString recibido =
        enviarYComprobar(r, QStringLiteral("cliente@example.com"), QStringLiteral("Pedido")).htmlBody;
    EXPECT_TRUE(recibido.contains(tabla)) << "the paste goes as it was pasted";
}
}  // namespace
