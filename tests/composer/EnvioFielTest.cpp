// What leaves through the mailbox is what was written: "Re-Enviar" sends the stored message
// whole, however long, never the preview's shortened copy; a reply quotes the original with its
// links, and carries the signature, character for character; and the row of a sent message,
// and the preview of it, name the address the mail went from. Walked as a person walks them,
// from the mailbox opened as the program opens it, against the SMTP test server.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

#include "composer/BuzonRedaccionTest.h"
#include "core/Costuras.h"
#include "core_ui/AbrirVentana.h"
#include "fields/TextBoxArray.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/EsperaVista.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/RegistrarMailSend.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "motorweb/TextoPagina.h"
#include "richtext/RichTextBox.h"

namespace {

constexpr char16_t kCorteInvisible = 0x200B;

using EnvioFielTest = BuzonRedaccionTest;

// Each piece of `piezas` is found in `cuerpo`, in order, whole.
::testing::AssertionResult contieneEnOrden(const QString& cuerpo, const QStringList& piezas) {
    qsizetype desde = 0;
    for (const QString& pieza : piezas) {
        const qsizetype en = cuerpo.indexOf(pieza, desde);
        if (en < 0) return ::testing::AssertionFailure() << "missing, or out of order: " << pieza.toStdString();
        desde = en + pieza.size();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(EnvioFielTest, ReEnviarMandaElMensajeGuardadoEnteroPorLargoQueSea) {
    struct Caso {
        const char* titulo;
        QString antes, pieza, despues;  // the body: `pieza` once per line or row, numbered by %1
        QStringList textos;             // what the mail shows of each piece, numbered by %1
    };
    const Caso casos[] = {
        {"12.000 líneas escritas",
         QStringLiteral("<html><body>"),
         QStringLiteral(
             "<p>Línea %1 del pedido: cinco cajas de tornillos, entrega en el depósito de la calle Perú.</p>"),
         QStringLiteral("</body></html>"),
         {QStringLiteral("Línea %1 del pedido: cinco cajas de tornillos, entrega en el depósito de la calle Perú.")}},
        {"una página de 12.000 filas",
         QStringLiteral("<html><body><table border=\"1\">"),
         QStringLiteral("<tr><td>Fila %1</td><td>Tornillo ñandú</td><td>$ 1.234,50</td></tr>"),
         QStringLiteral("</table></body></html>"),
         {QStringLiteral("Fila %1"), QStringLiteral("Tornillo ñandú"), QStringLiteral("$ 1.234,50")}},
    };
    constexpr int kPiezas = 12000;
    configurarCuenta(servidor_->starttlsPort());
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString uidl = QStringLiteral("L-%1").arg(++n);
        QString cuerpo = c.antes;
        QStringList esperados;
        for (int i = 1; i <= kPiezas; ++i) {
            const QString numero = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            cuerpo += QString(c.pieza).replace(QLatin1String("%1"), numero);
            for (const QString& t : c.textos) esperados << QString(t).replace(QLatin1String("%1"), numero);
        }
        recibido(uidl, cuerpo + c.despues);
        FrmHistorico* w = buzon(&FrmHistorico::OptRecibidos);
        ASSERT_NE(w, nullptr);
        elegir(w, uidl);

        ParsedMessage enviado;
        ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdMenu[6]->click(); },
                                     [&](FrmEnviarAlternativo* r) { enviado = enviarYLeer(r); }))
            << "the resend opens the composer modal";
        const QString& html = enviado.htmlBody;
        EXPECT_TRUE(contieneEnOrden(html, esperados)) << "every line and row whole, in order, its accents as written";
        if (c.textos.size() > 1) {
            EXPECT_EQ(html.count(QLatin1String("<tr")), kPiezas) << "every row a row, none made text";
        }
        EXPECT_FALSE(html.contains(kCorteInvisible));
        EXPECT_FALSE(html.contains(QLatin1String("demasiado"))) << "none of the preview's notices";
        EXPECT_EQ(enviadas(), 0) << "a resend is not recorded";
        delete w;
    }
}

TEST_F(EnvioFielTest, LaRespuestaCitaElEnlaceLargoComoLoEscribioElRemitente) {
    configurarCuenta(servidor_->starttlsPort());
    const QString direccion =
        QStringLiteral("https://tienda.example.com/pedidos/seguimiento?orden=") + QString(247, u'7');
    ASSERT_EQ(direccion.size(), 300);
    const QString texto = QStringLiteral("Seguí tu envío acá: ") + QString(280, u'x');
    recibido(QStringLiteral("E-1"),
             QStringLiteral("<p>Hola, ¿llegó?</p><p><a href=\"%1\">%2</a></p>").arg(direccion, texto));
    guardar(QStringLiteral("EMAIL_FIRMA_ana"), QStringLiteral("SI"), QStringLiteral("<p>Saludos, José Núñez</p>"));
    FrmHistorico* w = buzon(&FrmHistorico::OptRecibidos);
    ASSERT_NE(w, nullptr);
    elegir(w, QStringLiteral("E-1"));
    ASSERT_TRUE(alAbrirRedaccion([&] { w->CmdResponder->click(); }));
    const ParsedMessage m = enviarYLeer(FrmEnviarAlternativo::instance());
    EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("href=\"%1\"").arg(direccion))) << m.htmlBody.toStdString();
    EXPECT_TRUE(m.htmlBody.contains(texto)) << "the link's text as the sender wrote it";
    for (const QString& escrito : {QStringLiteral("Saludos, José Núñez"), QStringLiteral("Hola, ¿llegó?")})
        EXPECT_TRUE(m.htmlBody.contains(escrito)) << "accents as written: " << escrito.toStdString();
    EXPECT_FALSE(m.htmlBody.contains(kCorteInvisible));
}

// An office whose SMTP login is "ventas" sends from the settings' "De": the composer's "De" box
// says so and cannot be made to say otherwise, and the sent row and its preview name it, never
// the login.
TEST_F(EnvioFielTest, LaFilaEnviadaYSuPreviaNombranLaDireccionDeLaQueSalio) {
    SmtpServer ventas;
    oficinaVentas(ventas);
    if (IsSkipped() || HasFatalFailure()) return;
    FrmHistorico* w = buzon(&FrmHistorico::OptEnviados);
    ASSERT_NE(w, nullptr);
    w->CmdMenu[5]->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    auto* de = control<QLineEdit>(r, "TxtFields_0");
    EXPECT_EQ(de->text(), "ventas@taller.com.ar");
    EXPECT_TRUE(de->isReadOnly());
    escribir(r, "TxtFields_0", QStringLiteral("gerencia@example.com"));
    EXPECT_EQ(de->text(), "ventas@taller.com.ar");
    escribir(r, "TxtFields_1", QStringLiteral("cliente@example.com"));
    answers.answer(Dialogs::OK);
    enviarConF2(r);
    const QList<ReceivedMail> mails = ventas.takeReceived();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].mailFrom, "ventas@taller.com.ar");
    EXPECT_EQ(leer(mails[0]).senderAddress, "ventas@taller.com.ar");
    EXPECT_EQ(scalar(QStringLiteral("SELECT De FROM V_MA_EMAILMOV WHERE Tipo = 'E'")).toString(),
              "ventas@taller.com.ar");

    w->CmdCargar->click();
    ASSERT_EQ(w->modelo().filas(), 1);
    elegir(w, QString::fromUtf8(w->modelo().fila(0).uidl()));
    EXPECT_EQ(w->LblDe->text(), "ventas@taller.com.ar");
}

// The older send window's rows as users' databases keep them: a send that failed holds the
// failure's text in Status over the HTML document it meant to send; an older plain-text row "OK"
// over its comment, blank lines and message; the oldest rows have no key. Each shows its body in
// the preview, and "Re-Enviar", the menu's into the composer and the history's into the older
// window, opens with it and sends it whole, a text's lines kept.
TEST_F(EnvioFielTest, ReEnviarDeUnaFilaDeLaVentanaAnteriorAbreConSuCuerpoYLoEnviaEntero) {
    RegistrarMailSend();
    configurarCuenta(servidor_->starttlsPort());
    struct Fila {
        const char* titulo;
        QString uidl, status, cuerpo;
        bool html;       // the composer opens it in its editor; else in its text box
        QString previa;  // the preview's text
        QString texto;   // the text of what is sent (as TextoPagina reads it)
    };
    const Fila filas[] = {
        {"un envío que falló", QStringLiteral("E-FALLA"),
         QStringLiteral("(67) Login denied: 535 5.7.8 Authentication credentials invalid"),
         QStringLiteral("<HTML><BODY><p>Presupuesto 12: cinco cajas</p><p>Entrega el lunes</p><BR /><BR /><BR />"
                        "</BODY></HTML>"),
         true, QStringLiteral("Presupuesto 12: cinco cajas\n\nEntrega el lunes"),
         QStringLiteral("Presupuesto 12: cinco cajas\nEntrega el lunes")},
        {"una fila de texto anterior", QStringLiteral("E-TEXTO"), QStringLiteral("OK"),
         QStringLiteral("comment\n\n\nmessage"), false, QStringLiteral("comment\n\n\nmessage"),
         QStringLiteral("comment\n\n\nmessage")},
        {"un envío que falló, sin clave", QString(), QStringLiteral("(7) Couldn't connect to server"),
         QStringLiteral("<HTML><BODY>Factura 7 adjunta<BR>Saludos</BODY></HTML>"), true,
         QStringLiteral("Factura 7 adjunta\nSaludos"), QStringLiteral("Factura 7 adjunta\nSaludos")},
    };
    for (const Fila& f : filas)
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, Para, Asunto, Mensaje, "
                              "FechaHora, Cuenta, Leido) VALUES (?, 'E', ?, ?, ?, 'cliente@example.com', "
                              "'Presupuesto', ?, ?, '0001', 1)"),
               {f.uidl.isEmpty() ? QVariant() : QVariant(f.uidl), f.status, kUsuarioSmtp, kUsuarioSmtp, f.cuerpo,
                kAhora.addDays(-1)});
    FrmHistorico* w = buzon(&FrmHistorico::OptEnviados);
    ASSERT_NE(w, nullptr);
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.titulo);
        elegir(w, f.uidl);
        ASSERT_TRUE(esperarPagina(w->Wb1));
        EXPECT_EQ(textoDe(w->Wb1).trimmed(), f.previa);

        ParsedMessage enviado;
        ASSERT_TRUE(alAbrirRedaccion(
            [&] { w->CmdMenu[6]->click(); },
            [&](FrmEnviarAlternativo* r) {
                auto* caja = control<RichTextBox>(r, "TxtMensaje");
                if (f.html) {
                    EXPECT_TRUE(
                        textoDelEditor(control<HtmlEditor>(r, "WebBrowser1")).contains(f.texto.section(u'\n', -1)));
                } else {
                    EXPECT_TRUE(caja->isVisible());
                    EXPECT_EQ(caja->Text(), f.cuerpo);
                }
                enviado = enviarYLeer(r);
            }));
        EXPECT_TRUE(TextoPagina::deHtml(enviado.htmlBody).contains(f.texto)) << enviado.htmlBody.toStdString();

        // The history's resend, through the older window: the page for HTML, the manual layout
        // for text.
        w->TxtFields[0]->setText(QStringLiteral("0001"));
        w->CmdMenu_Click(1);
        auto* grilla = w->KvDbGrid1->findChild<QTableWidget*>(QStringLiteral("MsFlexGrid"));
        ASSERT_NE(grilla, nullptr);
        const QString id =
            scalar(QStringLiteral("SELECT ID FROM V_MA_EMAILMOV WHERE IFNULL(UIDL, '') = '%1'").arg(f.uidl)).toString();
        for (int i = 0; i < grilla->rowCount(); ++i)
            if (grilla->item(i, 0)->text() == id) grilla->setCurrentCell(i, 1);
        w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_6"))->trigger();
        ASSERT_TRUE(
            esperarQue([] { return FrmEnviar::cargada() && FrmEnviar::instance()->isVisible(); }, kEsperaMotorMs));
        EXPECT_EQ(FrmEnviarEstado::instance().EnvioManual, !f.html);
        EXPECT_EQ(FrmEnviar::instance()->TxtFields->text(3), f.cuerpo);
        answers.answer(Dialogs::OK);
        FrmEnviar::instance()->cmdSend->click();
        EXPECT_TRUE(esperarEnvio(FrmEnviar::cargada() ? FrmEnviar::instance() : nullptr));
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
        const QList<ReceivedMail> mails = recibidos();
        ASSERT_EQ(mails.size(), 1);
        const ParsedMessage delHistorial = leer(mails[0]);
        EXPECT_TRUE(TextoPagina::deHtml(delHistorial.htmlBody).contains(f.texto))
            << delHistorial.htmlBody.toStdString();
        FrmEnviar::descargar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
