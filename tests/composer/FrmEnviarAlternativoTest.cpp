// The HTML composer opened as its callers open it, driven as a person drives it, against a
// real SMTP server: the account and its security, the boxes of each failure, the reply with
// its pictures and its record, the multiple send and the ticket notice.
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>

#include "ComposerTest.h"
#include "composer/EnvioAlternativo.h"
#include "core/EstadoCorreo.h"
#include "dialogs/Dialogs.h"
#include "fixtures/ClosedPort.h"
#include "fixtures/EsperaEditor.h"
#include "htmleditor/HtmlEditor.h"
#include "lookup/LookupWindow.h"
#include "mailout/SmtpErrors.h"

namespace {

// Adds picture files, raw file bytes and the newest sent row to what ComposerTest gives. The tests
// share one order: save the settings, open the window, queue the answers, send, wait, then read
// the boxes, the server's mails and the table. An answer has to be queued before the action that
// shows its box, because the box takes it while that action or its send is running.
class FrmEnviarAlternativoTest : public ComposerTest {
protected:
    // Makes the folder first, since QImage::save creates none, and returns the path so that a call
    // can both write the file and name it. A different colour per call gives files with different
    // bytes, which is how a test tells which picture travelled. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QString imagen(const QString& ruta, Qt::GlobalColor color) {
        QImage img(3, 3, QImage::Format_RGB32);
        img.fill(color);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
        EXPECT_TRUE(img.save(ruta, "PNG"));
        return ruta;
    }
    // A file that cannot be opened reads as an empty array, so a picture that was never copied
    // compares unequal to the one it should match.
    static QByteArray bytes(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The newest sent row is the one with the highest ID among those of Tipo 'E'; received rows do
    // not count. The column name is pasted into the SQL as it is, so pass a literal name and not a
    // value.
    QVariant ultima(const QString& columna) {
        return scalar("SELECT " + columna + " FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID DESC LIMIT 1");
    }
};

// Checks the account calculation alone: CuentaSmtpAlternativo is called directly, with no window
// and no server, once per row of the table.
TEST_F(FrmEnviarAlternativoTest, LosPresetsYElSslEligenServidorPuertoYSeguridad) {
    struct Caso {
        const char* preset;
        const char* puerto;
        const char* ssl;  // eMail_SSL
        const char* host;
        int puertoEsperado;
        bool sslEsperado;
    };
    // With eMail_SSL empty, Gmail and Hotmail come out with SSL on and Otro with it off; a value
    // given decides, in either case of letters, except for Exchange, which stays off even with
    // "SI". An empty port becomes 465 for Gmail and 25 for Hotmail and Otro, while one given is
    // kept: Hotmail with "587" and "si" gives port 587 with SSL on.
    const Caso casos[] = {
        {"Gmail", "", "", "smtp.gmail.com", 465, true},
        {"gmail", "", "NO", "smtp.gmail.com", 465, false},
        {"Hotmail", "", "", "smtp-mail.outlook.com", 25, true},
        {"Hotmail", "587", "si", "smtp-mail.outlook.com", 587, true},
        {"OTRO", "", "", "127.0.0.1", 25, false},
        {"Otro", "2525", "SI", "127.0.0.1", 2525, true},
        {"Exchange", "2525", "SI", "", 2525, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preset + std::string(" ") + c.puerto + " " + c.ssl);
        // Written for every row, the empty value included, because the setting outlives the row:
        // without it the "NO" of the second Gmail row would still hold when the Hotmail row
        // expects its default.
        guardar(QStringLiteral("eMail_SSL"), QString::fromLatin1(c.ssl));
        CuentaEnvio cuenta;
        cuenta.servidor = QString::fromLatin1(c.preset);
        // Set for every preset, though just the Otro rows come out with this host: the others must
        // not pick it up, and Exchange must end with an empty one.
        cuenta.otroServidor = QStringLiteral("127.0.0.1");
        cuenta.puerto = QString::fromLatin1(c.puerto);
        const SmtpAccount a = CuentaSmtpAlternativo(cuenta);
        EXPECT_EQ(a.host, QString::fromLatin1(c.host));
        EXPECT_EQ(a.port, c.puertoEsperado);
        EXPECT_EQ(a.ssl, c.sslEsperado);
        EXPECT_TRUE(a.authenticate);
        EXPECT_EQ(cuenta.puerto, QString::fromLatin1(c.puerto)) << "a default port goes into the copy only";
    }
    // The providers' hosts are settings.
    guardar(QStringLiteral("eMail_ServidorGmail"), QStringLiteral("smtp.proveedor.test"));
    // A fresh account with nothing but the preset, so the host can come from the setting just
    // saved and from nowhere else.
    CuentaEnvio gmail;
    gmail.servidor = QStringLiteral("Gmail");
    EXPECT_EQ(CuentaSmtpAlternativo(gmail).host, "smtp.proveedor.test");
}

// The same choices carried through the window to a listening server. Each row unloads the old
// window, saves its account and settings, opens a new message and sends it with F2; the row then
// expects either one mail on the named listener or one box with the given start, and not both.
TEST_F(FrmEnviarAlternativoTest, CadaPresetLlegaAlServidorConSuSeguridadOFallaConSuTexto) {
    // The values index the puertos array in the loop, so the order here and there must stay the
    // same: Plano 0, StartTls 1, Cerrado 2.
    enum Puerto { Plano, StartTls, Cerrado };
    struct Caso {
        const char* nombre;
        const char* preset;
        const char* ssl;
        Puerto puerto;
        const char* clave;         // nullptr: the right one
        bool sinCifrar;            // eMail_ClaveSinCifrar "SI"
        const char* listener;      // where the message arrives; nullptr: it does not
        const char* caja;          // the box's start when it does not
    };
    // Each row fills either listener or caja and leaves the other null; the loop branches on
    // listener. The Gmail row leaves SSL empty and still arrives through "starttls", since that
    // preset turns it on by default.
    const Caso casos[] = {
        {"Otro, plain server, password in clear allowed", "Otro", "", Plano, nullptr, true, "plain", nullptr},
        {"Otro with SSL on", "Otro", "SI", StartTls, nullptr, false, "starttls", nullptr},
        {"Gmail's host set to the server, SSL by default", "Gmail", "", StartTls, nullptr, false, "starttls", nullptr},
        {"Hotmail with SSL off still uses STARTTLS offered", "Hotmail", "no", StartTls, nullptr, false, "starttls", nullptr},
        {"wrong password", "Otro", "SI", StartTls, "otra-clave", false, nullptr,
         "Error en el nombre de usuario o en el password ( ERROR : -2147220975)\r\n"},
        {"nothing listening", "Otro", "", Cerrado, nullptr, false, nullptr,
         "Nombre del Servidor incorrecto o número de puerto incorrecto ( ERROR : -2147220973)\r\n"},
    };
    const ClosedPort cerrado;
    // Points both presets at this machine; otherwise the Gmail and Hotmail rows would try to reach
    // the providers' own servers.
    guardar(QStringLiteral("eMail_ServidorGmail"), QStringLiteral("127.0.0.1"));
    guardar(QStringLiteral("eMail_ServidorHotmail"), QStringLiteral("127.0.0.1"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A window stays loaded after a new message, whether it went out or failed, so it has to
        // go before the next row changes the account. Resetting the answers also empties the list
        // of boxes shown, which lets each row expect exactly one.
        descargar();
        answers.reset();
        const quint16 puertos[] = {servidor_->plainPort(), servidor_->starttlsPort(), cerrado.port()};
        configurarCuenta(puertos[c.puerto], c.clave ? QString::fromLatin1(c.clave) : kClaveSmtp, QString::fromLatin1(c.preset));
        guardar(QStringLiteral("eMail_SSL"), QString::fromLatin1(c.ssl));
        // The empty value matters as much as "SI": it withdraws the permission that the first row
        // gave, so the rows after it run without it.
        guardar(QStringLiteral("eMail_ClaveSinCifrar"), c.sinCifrar ? QStringLiteral("SI") : QString());

        FrmEnviarAlternativo* w = abrir(nuevo());
        ASSERT_NE(w, nullptr);
        escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
        escribir(w, "TxtFields_2", QStringLiteral("Consulta"));
        answers.answer(Dialogs::OK);
        enviarConF2(w);

        // Reading the mails also takes them from the server, so a failing row that follows a
        // successful one finds an empty list and not its neighbour's message.
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(answers.shown().size(), 1u);
        if (c.listener) {
            ASSERT_EQ(mails.size(), 1);
            EXPECT_EQ(mails[0].listener, QString::fromLatin1(c.listener));
            EXPECT_EQ(mails[0].login, kUsuarioSmtp);
            EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
            EXPECT_EQ(enviadas(), 1);
            // Empties the table so that the next row counts its own record alone: 1 after a send,
            // 0 after a failure.
            seed("DELETE FROM V_MA_EMAILMOV");
        } else {
            EXPECT_TRUE(mails.isEmpty());
            EXPECT_TRUE(answers.last().text.startsWith(QString::fromUtf8(c.caja))) << answers.last().text.toStdString();
            EXPECT_FALSE(answers.last().text.contains(kClaveSmtp));
            EXPECT_EQ(enviadas(), 0) << "a message that did not go out is not recorded";
            // After a failure the window is still loaded, its progress label is back to the dots
            // and the button is enabled, so the user can correct the account and send again.
            EXPECT_TRUE(FrmEnviarAlternativo::cargada());
            EXPECT_EQ(control<QLabel>(w, "LblEnviandoMensaje")->text(), "...");
            EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());
        }
    }
}

// The server refuses the recipient, and the two ways of leaving the error box are compared. Abort
// ends there; Ignore goes on through two more boxes. Both must finish with Enviado false, no sent
// row, no mail and the window ready for another try.
TEST_F(FrmEnviarAlternativoTest, IgnorarUnEnvioFallidoNoLoDaPorEnviadoYAbortarDejaLaVentanaLista) {
    configurarCuenta(servidor_->starttlsPort());
    for (const int respuesta : {Dialogs::Ignore, Dialogs::Abort}) {
        SCOPED_TRACE(respuesta);
        descargar();
        answers.reset();
        FrmEnviarAlternativo* w = abrir(nuevo());
        escribir(w, "TxtFields_1", QStringLiteral("rechazado@example.com"));
        escribir(w, "TxtFields_2", QStringLiteral("Consulta"));
        answers.answer(respuesta);
        // Ignore needs three answers in all, its own and an OK for each of the two boxes that
        // follow; Abort needs just its own. The count of boxes below, 3 against 1, rests on this.
        if (respuesta == Dialogs::Ignore) {
            answers.answer(Dialogs::OK);
            answers.answer(Dialogs::OK);
        }
        QTest::mouseClick(control<QPushButton>(w, "cmdSend"), Qt::LeftButton);
        esperarEnvioDeLaVentana();

        const auto& cajas = answers.shown();
        ASSERT_EQ(cajas.size(), respuesta == Dialogs::Ignore ? 3u : 1u);
        // The low three bits of a box's style hold its set of buttons and the bits under 0x70 its
        // icon, so each is masked out before it is compared.
        EXPECT_EQ(cajas[0].style & 7, Dialogs::AbortRetryIgnore);
        EXPECT_TRUE(cajas[0].text.contains("rechazado@example.com")) << cajas[0].text.toStdString();
        if (respuesta == Dialogs::Ignore) {
            EXPECT_EQ(cajas[1].title, " Error al enviar el mail ");
            EXPECT_EQ(cajas[1].style & 0x70, Dialogs::Critical);
            EXPECT_TRUE(cajas[2].text.startsWith("El envío del Email falló por las posibles razones:: \r\n"));
        }
        EXPECT_FALSE(FrmEnviarAlternativoEstado::instance().Enviado);
        EXPECT_EQ(enviadas(), 0);
        EXPECT_TRUE(recibidos().isEmpty());
        ASSERT_TRUE(FrmEnviarAlternativo::cargada());
        EXPECT_TRUE(control<QPushButton>(w, "cmdSend")->isEnabled());
        EXPECT_FALSE(control<QLabel>(w, "LblEnviandoMensaje")->isVisible());
    }
}

// A reply followed from the page its caller hands over to the mail, the sent row and the files on
// disk. The page holds four pictures: one in the answered message's folder, one outside it, one
// that is text under a .png name, and one on the web. Just the first may be attached, together
// with the one the user inserts.
TEST_F(FrmEnviarAlternativoTest, UnaRespuestaLlevaSusImagenesPeroNoLosArchivosQueCitaElMensajeYSeRegistra) {
    configurarCuenta(servidor_->starttlsPort());
    // The answered message's own picture, in its attachments folder; a file elsewhere that the
    // hostile message points at; a picture the user inserts.
    FrmHistoricoEstado::instance().DirAdjuntos = archivos.filePath(QStringLiteral("adjuntos")) + QLatin1Char('/');
    const QString propia = imagen(archivos.filePath(QStringLiteral("adjuntos/U-1/foto.png")), Qt::blue);
    const QString secreta = imagen(archivos.filePath(QStringLiteral("privado/secreto.png")), Qt::green);
    QFile texto(archivos.filePath(QStringLiteral("adjuntos/U-1/notas.png")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una imagen");
    texto.close();
    const QString insertada = imagen(archivos.filePath(QStringLiteral("mis imagenes/firma.png")), Qt::red);
    // One arg call with three strings fills the markers in a single pass, so a percent sequence
    // inside one address is not taken for the marker of another.
    const QString cuerpo = QStringLiteral("<p>Hola, adjunto fotos</p><img src=\"%1\"><img src=\"%2\"><img src=\"%3\">"
                                          "<img src=\"https://rastreo.example.com/p.gif\">")
                               .arg(QUrl::fromLocalFile(propia).toString(), QUrl::fromLocalFile(secreta).toString(),
                                    QUrl::fromLocalFile(texto.fileName()).toString());
    // The body and the subject go inside SQL literals, so each single quote is doubled; the stored
    // subject reads "Fotos de l'equipo".
    seed(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, IdConversacion, Mensaje, Asunto) "
                        "VALUES ('U-1', 'R', 'HTML', 'ventas@taller.com.ar', 'C-7', '%1', 'Fotos de l''equipo')")
             .arg(QString(cuerpo).replace("'", "''")));
    // The reply page as a caller hands it over: the signature, then the quoted page.
    QFile pagina(archivos.filePath(QStringLiteral("adjuntos/U-1/CRM_respuesta.html")));
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.write(("<p>Ana &lt;Soporte&gt;</p>" + cuerpo).toUtf8());
    pagina.close();

    // The uidl ties the request to the row stored above: it names the attachments folder whose
    // pictures may travel, the message to mark as answered and the conversation the reply joins.
    // The subject is passed without its prefix, and the window puts "RE:" before it.
    Registro::PedidoRedaccion p;
    p.modo = Registro::PedidoRedaccion::Responder;
    p.cuerpo = Registro::PedidoRedaccion::Pagina;
    p.pagina = pagina.fileName();
    p.uidl = QStringLiteral("U-1");
    p.cuentaLista = QStringLiteral("ventas@taller.com.ar");
    p.de = kUsuarioSmtp;
    p.para = QStringLiteral("cliente@example.com");
    p.asunto = QStringLiteral("Fotos de l'equipo");
    FrmEnviarAlternativo* w = abrir(p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->campo(QStringLiteral("Asunto")), "RE:Fotos de l'equipo");
    auto* editor = control<HtmlEditor>(w, "WebBrowser1");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(control(w, "TxtMensaje")->isVisible());
    ASSERT_TRUE(esperarEditor(editor));
    EXPECT_TRUE(editor->designMode());
    EXPECT_TRUE(textoDelEditor(editor).contains("Ana <Soporte>")) << "the signature above the quote";
    EXPECT_TRUE(textoDelEditor(editor).contains("Hola, adjunto fotos"));
    // Typed after the quote, a word made bold, and a picture of the user's own.
    ASSERT_TRUE(teclearEnEditor(editor, QStringLiteral("Le respondo. Urgente")));
    // Ctrl+Shift+Left selects the last word typed. The page handles keys in its own time, so the
    // selection is waited for before the bold button is clicked; a click too early would have no
    // word to act on.
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(ejecutarEnEditor(editor, QStringLiteral("getSelection().toString()")).toString(),
                              QStringLiteral("Urgente"), kEsperaEditorMs);
    QTest::mouseClick(control<QToolBar>(w, "Toolbar1")->widgetForAction(w->findChild<QAction*>("Toolbar1_k1")),
                      Qt::LeftButton);
    // The command runs in the engine's own process: the word is bold once a read sees it.
    QTRY_VERIFY_WITH_TIMEOUT(htmlDelEditor(editor).contains(QStringLiteral("<b>Urgente</b>")), kEsperaEditorMs);
    // Moves the caret to the end and drops the selection, so the picture goes in after the bold
    // word and not over it, and is the last one in the page.
    ASSERT_TRUE(clicAlFinal(editor));
    answers.answerFile(insertada);
    w->findChild<QAction*>("Toolbar1_k6")->trigger();
    answers.answer(Dialogs::OK);
    // F2 where the person is typing: in the page.
    QTest::keyClick(superficieDelEditor(editor), Qt::Key_F2);
    esperarEnvioDeLaVentana();

    ASSERT_EQ(answers.shown().size(), 2u) << "the picture's file, then the send's box";
    // The file of the message's folder that only calls itself a picture stays home, and the box
    // says so: the message did not go out whole.
    EXPECT_EQ(answers.last().text,
              "El mensaje se envió, pero sin estas partes:\r\n- la imagen notas.png: no es una "
              "imagen PNG, JPEG, GIF, WebP, AVIF, BMP, ICO ni SVG");
    EXPECT_EQ(answers.last().title, "Estado de envío");
    EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "a reply unloads the window once sent";
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    const ParsedMessage m = leer(mails[0]);
    ASSERT_TRUE(m.usable);
    EXPECT_EQ(m.senderName, "Taller Pérez");
    EXPECT_EQ(m.subject, "RE:Fotos de l'equipo");
    EXPECT_TRUE(m.htmlBody.contains("Le respondo. <b>Urgente</b>")) << m.htmlBody.toStdString();
    // The answered message's own picture is the first of the document; the inserted one, typed
    // after the quote's four, the fifth: each a related part that the body names by its cid.
    ASSERT_EQ(m.attachments.size(), 2);
    // The number after the file name is the picture's place in the page, counted from 0. The
    // quote's four take 0 to 3, so the inserted one is firma.png4; a picture that is not attached
    // still uses up its number.
    EXPECT_EQ(m.attachments[0].contentId(), "foto.png0");
    EXPECT_EQ(m.attachments[0].data(), bytes(propia));
    EXPECT_EQ(m.attachments[1].contentId(), "firma.png4");
    EXPECT_EQ(m.attachments[1].data(), bytes(insertada));
    for (const MailAttachment& a : m.attachments) EXPECT_NE(a.data(), bytes(secreta));
    EXPECT_TRUE(m.htmlBody.contains("src=\"cid:foto.png0\""));
    EXPECT_TRUE(m.htmlBody.contains("src=\"cid:firma.png4\""));
    EXPECT_TRUE(m.htmlBody.contains(QUrl::fromLocalFile(secreta).toString())) << "left an address, never sent";

    // The answered message is marked by the database login; the reply joins its conversation.
    EXPECT_EQ(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-1'").toString(), name);
    EXPECT_EQ(enviadas(), 1);
    const QString uidl = ultima("UIDL").toString();
    // The key is the answered message's UIDL followed by the year, minute and second of the test's
    // clock. That clock stands at 2024-03-05 10:20:30, which gives U-120242030. It does not move
    // between the two replies, so the second meets the same key and becomes U-120242030-2.
    EXPECT_EQ(uidl, "U-1" + QString::number(2024) + QString::number(20) + QString::number(30));
    EXPECT_EQ(ultima("Status").toString(), "HTML");
    EXPECT_EQ(ultima("IdConversacion").toString(), "C-7");
    EXPECT_EQ(ultima("Leido").toInt(), 1);
    EXPECT_EQ(ultima("Usuario").toString(), "ana");
    EXPECT_EQ(ultima("CuentaEmail").toString(), kUsuarioSmtp);
    EXPECT_EQ(ultima("Asunto").toString(), "RE:Fotos de l'equipo");
    EXPECT_EQ(ultima("FechaHora").toDateTime(), kAhora);
    // The row keeps what went out: the pictures beside it, in its own folder, named there.
    EXPECT_TRUE(ultima("Mensaje").toString().contains("src=\"firma.png\""))
        << ultima("Mensaje").toString().toStdString();
    EXPECT_FALSE(ultima("Mensaje").toString().contains("cid:"));
    EXPECT_EQ(bytes(archivos.filePath(QStringLiteral("adjuntos/") + uidl + QStringLiteral("/firma.png"))),
              bytes(insertada));

    // A second reply in the same second keeps the stem and gets a key of its own.
    answers.reset();
    w = abrir(p);
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    EXPECT_EQ(recibidos().size(), 1);
    EXPECT_EQ(enviadas(), 2);
    EXPECT_EQ(ultima("UIDL").toString(), uidl + "-2");
}

// The ticket notice goes first and the ordinary message second, in the same session, so that a
// sender name, a recipient or a mark left over from the notice would show in the second mail or
// its record.
TEST_F(FrmEnviarAlternativoTest, UnMensajeNuevoNoMarcaElUltimoMensajeListadoNiHeredaElTicket) {
    configurarCuenta(servidor_->starttlsPort());
    // U-9 is the message the mailbox will still hold as current. The row with an empty UIDL is
    // there because a new message answers nothing: an update run with its empty key would mark
    // that row.
    seed("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, IdConversacion) VALUES ('U-9', 'R', 'TXT', 'C-9');"
         "INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status) VALUES ('', 'R', 'TXT');");
    guardar(QStringLiteral("email_de"), QStringLiteral("info@taller.com.ar"));
    guardar(QStringLiteral("email_Para"), QStringLiteral("cliente@example.com"));
    guardar(QStringLiteral("email_Asunto"), QStringLiteral("Novedades"));
    // The ticket notice first: the user's key asks for it.
    guardar(QStringLiteral("MAILAUTOMATICAOT_ana"), QStringLiteral("SI"), QStringLiteral("Gracias por su consulta"));
    Registro::PedidoRedaccion ticket;
    ticket.modo = Registro::PedidoRedaccion::TicketIniciado;
    ticket.cuentaLista = QStringLiteral("Todas");
    ticket.para = QStringLiteral("cliente@example.com");
    ticket.ot = QStringLiteral("0001-00001234");
    ticket.mensajeOT = QStringLiteral("La impresora <b>no</b> anda\r\nDesde ayer");
    answers.answer(Dialogs::OK);
    // A ticket notice is sent without handing a window back, so the result is null and the test
    // has to wait for the send before it looks at the server.
    EXPECT_EQ(Registro::redactor().abrir(ticket), nullptr);
    esperarEnvioDeLaVentana();
    EXPECT_FALSE(FrmEnviarAlternativo::cargada()) << "the notice's window is unloaded after the send";
    QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    ParsedMessage m = leer(mails[0]);
    EXPECT_EQ(m.subject, "Ticket 0001-00001234 iniciado.");
    EXPECT_EQ(m.senderName, kRemitenteTicket);
    // The white space between the number and the full stop may be of any kind and length, hence
    // the pattern and not a plain text search.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("con el número 0001-00001234\\s+\\. A la brevedad")).match(m.htmlBody).hasMatch());
    // The customer's text is shown as text: its markup arrives escaped, so "no" is not bold, and
    // the line end of the message becomes a line break in the page.
    EXPECT_TRUE(m.htmlBody.contains("La impresora &lt;b&gt;no&lt;/b&gt; anda<br>Desde ayer"));
    EXPECT_EQ(enviadas(), 0) << "the notice is not recorded";

    // Then a new message, with the mailbox's last listed message still current.
    EstadoCorreo::instance().UIDLActual = QStringLiteral("U-9");
    answers.reset();
    FrmEnviarAlternativo* w = abrir(nuevo());
    EXPECT_EQ(w->campo(QStringLiteral("De")), kUsuarioSmtp) << "the account's address, which the mail goes from";
    EXPECT_EQ(w->campo(QStringLiteral("Para")), "cliente@example.com");
    EXPECT_EQ(w->campo(QStringLiteral("Asunto")), "Novedades");
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    m = leer(mails[0]);
    EXPECT_EQ(m.senderName, "Taller Pérez") << "the ticket's sender signs no later message";
    EXPECT_TRUE(FrmEnviarAlternativo::cargada()) << "a new message leaves the window open";
    EXPECT_TRUE(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = 'U-9'").isNull());
    EXPECT_TRUE(scalar("SELECT ContestadoPor FROM V_MA_EMAILMOV WHERE UIDL = ''").isNull());
    EXPECT_EQ(enviadas(), 1);
    // With no answered message to build on, the key is an E and the full date and time. Just the
    // start is compared, which leaves room for an ending.
    EXPECT_TRUE(ultima("UIDL").toString().startsWith("E20240305102030")) << ultima("UIDL").toString().toStdString();
    EXPECT_EQ(ultima("IdConversacion").toString(), "");
    EXPECT_EQ(ultima("CuentaEmail").toString(), kUsuarioSmtp) << "\"Todas\": the sending account";
}

// A company whose SMTP login is no address ("ventas") sends from the settings' "De" and records
// the message under it; without one the box says which address was refused.
TEST_F(FrmEnviarAlternativoTest, UnUsuarioQueNoEsDireccionEnviaDesdeElDeYElRechazoDiceLaRazon) {
    SmtpServer ventas;
    oficinaVentas(ventas);
    // A skip or a fatal failure inside a helper returns from the helper alone, so the test has to
    // check for it and leave by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    FrmEnviarAlternativo* w = abrir(nuevo());
    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente") << answers.last().text.toStdString();
    QList<ReceivedMail> mails = ventas.takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].login, "ventas");
    EXPECT_EQ(mails[0].mailFrom, "ventas@taller.com.ar");
    const ParsedMessage m = leer(mails[0]);
    EXPECT_EQ(m.senderName, "Taller Pérez");
    EXPECT_EQ(m.senderAddress, "ventas@taller.com.ar");
    EXPECT_EQ(ultima("CuentaEmail").toString(), "ventas@taller.com.ar")
        << "the account the mailbox knows, not the login";
    // The window of a new message stays loaded after its send, so it is unloaded before eMail_De
    // is emptied and the next one opens under the changed setting.
    descargar();

    guardar(QStringLiteral("eMail_De"), QString());
    w = abrir(nuevo());
    escribir(w, "TxtFields_1", QStringLiteral("cliente@example.com"));
    answers.reset();
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    ASSERT_EQ(answers.shown().size(), 1u);
    // With no "De" the sender falls back to the login, and "ventas" has no domain, so the box
    // names it as the address that is not valid and nothing reaches the server.
    EXPECT_EQ(answers.last().text,
              "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta\r\n"
              "La dirección del remitente \"ventas\" no es válida.");
    EXPECT_TRUE(ventas.takeReceived().isEmpty());
}

// The text in "Para" is a marker, accepted here in lower case, that sends the window to
// ListaDestinatarios. Of its five entries the empty one and the blank one are skipped, so three
// mails go out in list order, each with a single recipient and a row of its own. No answer is
// queued because no box may appear.
TEST_F(FrmEnviarAlternativoTest, SeleccionMultipleEnviaUnMensajePorDestinatarioSinCuadro) {
    configurarCuenta(servidor_->starttlsPort());
    FrmEnviarAlternativo* w = abrir(nuevo());
    EstadoCorreo::instance().ListaDestinatarios =
        QStringList{QString(), QStringLiteral("a@example.com"), QStringLiteral(" "), QStringLiteral("b@example.com"),
                    QStringLiteral("c@example.com")};
    escribir(w, "TxtFields_1", QStringLiteral("seleccion multiple"));
    escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
    enviarConF2(w);

    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 3);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"a@example.com"});
    EXPECT_EQ(mails[1].rcptTos, QStringList{"b@example.com"});
    EXPECT_EQ(mails[2].rcptTos, QStringList{"c@example.com"});
    EXPECT_TRUE(answers.shown().empty());
    EXPECT_EQ(w->campo(QStringLiteral("Para")), "c@example.com");
    EXPECT_EQ(enviadas(), 3);
}

// A multiple send left at a refusal's error box: the address before it has the message, the
// refused one and the one after it do not. One box at the end says so and why, "Para" is left
// at those two, and F2 goes to them alone. F2 to a list holding some who have it asks first,
// naming them.
TEST_F(FrmEnviarAlternativoTest, UnaSeleccionMultipleCortadaEnUnRechazoDiceAQuienLlegoYElSegundoF2VaSoloALosDemas) {
    // Three sends in one window: the first is abandoned at the refused address, the second goes to
    // those still pending, and the third is stopped at the question. What the first leaves in the
    // list and in "Para" is the input of the second, so the steps cannot be reordered.
    configurarCuenta(servidor_->starttlsPort());
    seed(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C1', 'Alfa SA'), ('C2', 'Beta SRL'), ('C3', 'Gama SA');"
        "INSERT INTO MA_CUENTASADIC (Codigo, mail) VALUES ('C1', 'alfa@example.com'), "
        "('C2', 'rechazado@example.com'), ('C3', 'gama@example.com');");
    LookupWindow::instance().setConnection(&sesion.ConexionPrincipal());
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_NE(w, nullptr);
    // F5 opens the lookup, which takes the queued addresses as the user's choice. "Para" then
    // shows just the marker, while the addresses themselves are kept in ListaDestinatarios.
    const auto elegir = [&](const QStringList& direcciones) {
        answers.answerLookup(direcciones);
        QTest::keyClick(control(w, "TxtFields_2"), Qt::Key_F5);
        EXPECT_EQ(w->campo(QStringLiteral("Para")), "Seleccion Multiple");
    };
    elegir({"alfa@example.com", "rechazado@example.com", "gama@example.com"});
    escribir(w, "TxtFields_2", QStringLiteral("Aviso"));
    answers.answer(Dialogs::Abort);
    answers.answer(Dialogs::OK);
    enviarConF2(w);

    QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].rcptTos, QStringList{"alfa@example.com"});
    // The lookup counts as one of the boxes shown: lookup, refusal, summary.
    ASSERT_EQ(answers.shown().size(), 3u);
    QString resumen = answers.last().text;
    EXPECT_EQ(answers.last().title, "Estado de envío");
    EXPECT_TRUE(
        resumen.startsWith("El mensaje se envió a:\r\n- alfa@example.com\r\n\r\n"
                           "No se envió a:\r\n- rechazado@example.com: El servidor SMTP "))
        << resumen.toStdString();
    EXPECT_TRUE(resumen.contains("rechazó el destinatario rechazado@example.com")) << resumen.toStdString();
    EXPECT_TRUE(resumen.endsWith("\r\n- gama@example.com: no se intentó: el envío se abandonó"))
        << resumen.toStdString();
    EXPECT_EQ(w->campo(QStringLiteral("Para")), "Seleccion Multiple");
    // The address reached is taken out and the empty first entry stays, so two addresses remain
    // and "Para" keeps the marker.
    EXPECT_EQ(EstadoCorreo::instance().ListaDestinatarios,
              QStringList({"", "rechazado@example.com", "gama@example.com"}));
    EXPECT_EQ(enviadas(), 1);

    answers.reset();
    // Four boxes are expected, with no lookup this time: Ignore at the refusal, the two that
    // follow an ignored failure, and the summary.
    answers.answer(Dialogs::Ignore);
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::OK);
    answers.answer(Dialogs::OK);
    enviarConF2(w);
    mails = recibidos();
    ASSERT_EQ(mails.size(), 1) << "alfa gets no second copy";
    EXPECT_EQ(mails[0].rcptTos, QStringList{"gama@example.com"});
    ASSERT_EQ(answers.shown().size(), 4u);
    resumen = answers.last().text;
    EXPECT_TRUE(
        resumen.startsWith("El mensaje se envió a:\r\n- gama@example.com\r\n\r\n"
                           "No se envió a:\r\n- rechazado@example.com: "))
        << resumen.toStdString();
    // With one address left the marker gives way to the address itself, so the next F2 would be an
    // ordinary single send.
    EXPECT_EQ(w->campo(QStringLiteral("Para")), "rechazado@example.com");
    // The inner query sorts by ID so that the names are joined in the order they were sent.
    EXPECT_EQ(
        scalar("SELECT GROUP_CONCAT(Para, ',') FROM (SELECT Para FROM V_MA_EMAILMOV WHERE Tipo = 'E' ORDER BY ID)")
            .toString(),
        "alfa@example.com,gama@example.com")
        << "each recipient reached has its sent row";

    answers.reset();
    elegir({"gama@example.com", "rechazado@example.com", "alfa@example.com"});
    answers.answer(Dialogs::No);
    enviarConF2(w);
    ASSERT_EQ(answers.shown().size(), 2u);
    // Names just those who already have the message, in the order of the new selection: gama
    // before alfa, though alfa got it first, and without the refused address.
    EXPECT_EQ(answers.last().text,
              "Este mensaje ya se envió a gama@example.com; alfa@example.com. ¿Enviarlo otra vez?");
    EXPECT_EQ(answers.last().style & 7, Dialogs::YesNo);
    EXPECT_TRUE(recibidos().isEmpty()) << "No: nothing goes out";
    EXPECT_EQ(enviadas(), 2);
}

// Three contacts are stored and two are loaded: the one with a null email is left out. Ana comes
// first although Zoe is inserted before her, so the list does not follow the order of insertion.
TEST_F(FrmEnviarAlternativoTest, LasTeclasActuanDesdeCualquierCampoYLaCargaLeeContactos) {
    seed("INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, CuentaRel) VALUES "
         "(2, 'Zoe', 'zoe@example.com', 'C2'), (1, 'Ana', 'ana@example.com', 'C1'), (3, 'Sin correo', NULL, 'C3');");
    FrmEnviarAlternativo* w = abrir(nuevo());
    ASSERT_EQ(w->contactos().size(), 2);
    EXPECT_EQ(w->contactos()[0].nombre, "Ana");
    EXPECT_EQ(w->contactos()[1].cuentaRel, "C2");
    EXPECT_EQ(w->windowTitle(), "Formulario Envio de Mail");
    EXPECT_TRUE(control<HtmlEditor>(w, "WebBrowser1")->designMode()) << "the start page is editable";
    // ESC from the subject field leaves.
    QPointer<QWidget> ventana(w);
    // Closing only schedules the window's deletion, so the deferred delete events are sent by
    // hand; until then the QPointer would still hold the window. Leaving must also set EnvioManual
    // back to false, since that state lives outside the window and outlasts it.
    QTest::keyClick(control(w, "TxtFields_2"), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_FALSE(FrmEnviarAlternativoEstado::instance().EnvioManual);
}

}  // namespace
