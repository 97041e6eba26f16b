// Large messages answered and sent again from the mailbox, as a person does it, against the SMTP
// test server: the page a reply quotes is made off the window's thread, so a reply to a 2 MB body
// costs the window little of its CPU, then nothing while it is edited, and the engine stays under
// 1 GB; typing above a long page costs, per key, what the typed text costs; the first F2 sends
// it; a picture named many times goes out once; and a message past the preview's 2 MB bound goes
// out whole, its words and its picture as stored.
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "composer/ComposerTest.h"
#include "core/Costuras.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "htmleditor/HtmlEditor.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "richtext/RichTextBox.h"

namespace {

// The window thread's CPU a reply to a 2 MB body may cost until its page is in the editor.
constexpr double kCpuRespuestaMs = 1000 * kLentitud;
// What the page may cost it in the next seconds, and the engine's processes at their peak.
constexpr int kQuietoMs = 2000;
constexpr double kCpuQuietoMs = 100 * kLentitud;
constexpr long kMemoriaMotorMb = 1024;

// A PNG of noise, which no compression shrinks: about 3 bytes a pixel.
QByteArray pngDeRuido(int lado) {
    QImage imagen(lado, lado, QImage::Format_RGB32);
    QRandomGenerator azar(lado);
    for (int y = 0; y < lado; ++y) {
        auto* fila = reinterpret_cast<quint32*>(imagen.scanLine(y));
        for (int x = 0; x < lado; ++x) fila[x] = 0xFF000000u | (azar.generate() & 0xFFFFFFu);
    }
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "PNG");
    return png;
}

// Each piece of `piezas` is found in `cuerpo`, in order, whole.
::testing::AssertionResult contieneEnOrden(const QString& cuerpo, const QStringList& piezas) {
    qsizetype desde = 0;
    for (const QString& pieza : piezas) {
        const qsizetype en = cuerpo.indexOf(pieza, desde);
        if (en < 0)
            return ::testing::AssertionFailure() << "missing, or out of order: " << pieza.left(80).toStdString();
        desde = en + pieza.size();
    }
    return ::testing::AssertionSuccess();
}

class RespuestaGrandeTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        adjuntos = archivos.filePath(QStringLiteral("adjuntos"));
        QDir().mkpath(adjuntos);
        GrabaDfg(QStringLiteral("EMAIL_CARPETAADJUNTOS"), adjuntos);
        RegistrarMailbox();
        Costuras::instance().alDescargarBuzon = [] {};
        configurarCuenta(servidor_->starttlsPort());
        w = FrmHistorico::instance();
        w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    }
    void TearDown() override {
        if (FrmHistorico::cargada()) delete FrmHistorico::instance();
        ComposerTest::TearDown();
    }

    void recibido(const QString& uidl, const QString& cuerpo) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, NombreDe, Asunto, "
                              "Mensaje) VALUES (?, 'R', 'HTML', ?, 'cliente@example.com', 'Cliente Uno', 'Pedido', ?)"),
               {uidl, kUsuarioSmtp, cuerpo});
    }
    // "Responder" on the message `uidl`, as the mailbox's button does it; the composer, once its
    // editor holds the page.
    FrmEnviarAlternativo* responder(const QString& uidl) {
        w->LblUID->setText(uidl);
        EXPECT_TRUE(alAbrirRedaccion([this] { w->CmdResponder->click(); }));
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::cargada() ? FrmEnviarAlternativo::instance() : nullptr;
        EXPECT_TRUE(r && esperarEditor(control<HtmlEditor>(r, "WebBrowser1")));
        return r;
    }

    QString adjuntos;
    FrmHistorico* w = nullptr;
};

TEST_F(RespuestaGrandeTest, ResponderAUnCuerpoDeDosMegasNoRetieneLaVentana) {
    constexpr qsizetype kDosMegas = 2000000;
    const QString final = QStringLiteral("<p>Saludos finales</p>");
    struct Caso {
        const char* nombre;
        QString cuerpo;
    };
    const Caso casos[] = {
        {"celdas", CuerposHostiles::tablaGrande(kDosMegas) + final},
        {"párrafos", CuerposHostiles::textoLargo(kDosMegas) + final},
        // Each distinct name would be a request on the window's thread while the page is edited.
        {"100.000 nombres de imágenes", CuerposHostiles::nombresDistintos(100000) + final},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString uidl = QStringLiteral("G-%1").arg(++n);
        recibido(uidl, c.cuerpo);
        MemoriaMotor::reiniciarPico();
        qint64 antes = cpuUsuarioHiloNs();
        FrmEnviarAlternativo* r = responder(uidl);
        const double cpuMs = (cpuUsuarioHiloNs() - antes) / 1e6;
        ASSERT_NE(r, nullptr);
        EXPECT_LT(cpuMs, kCpuRespuestaMs) << "the window's thread, until the reply's page is in the editor";
        // The page stays in the editor while the reply is written: it costs the window nothing more.
        antes = cpuUsuarioHiloNs();
        QTest::qWait(kQuietoMs);
        EXPECT_LT((cpuUsuarioHiloNs() - antes) / 1e6, kCpuQuietoMs) << "the window's thread, the page in the editor";
        EXPECT_LT(MemoriaMotor::picoMb(), kMemoriaMotorMb) << "the engine's processes, at their peak";
        EXPECT_TRUE(textoDelEditor(control<HtmlEditor>(r, "WebBrowser1")).contains(QLatin1String("Saludos finales")))
            << "the page whole";
        descargar();
    }
}

// Typing above the page changes only the place at its head: 200 keys above a page of 12,000
// rows cost the window's thread about what they cost above "Hola", the page stays once under
// the typed text, and the first F2 sends both.
TEST_F(RespuestaGrandeTest, TeclearSobreUnaPaginaLargaCuestaLoTecleadoYElPrimerF2Envia) {
    constexpr int kFilas = 12000;
    QString filas = QStringLiteral("<html><body><table border=\"1\">");
    for (int i = 1; i <= kFilas; ++i)
        filas += QStringLiteral("<tr><td>Fila %1</td><td>Tornillo ñandú</td><td>$ 1.234,50</td></tr>")
                     .arg(i, 5, 10, QLatin1Char('0'));
    recibido(QStringLiteral("C-1"), QStringLiteral("<p>Hola</p>"));
    recibido(QStringLiteral("C-2"), filas + QStringLiteral("</table></body></html>"));
    const QString tecleado = QStringLiteral("Le confirmamos el pedido y la entrega del martes. ").repeated(4).left(200);
    ASSERT_EQ(tecleado.size(), 200);

    double cpuMs[2] = {};
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso == 0 ? "Hola" : "12.000 filas");
        FrmEnviarAlternativo* r = responder(caso == 0 ? QStringLiteral("C-1") : QStringLiteral("C-2"));
        ASSERT_NE(r, nullptr);
        auto* editor = control<HtmlEditor>(r, "WebBrowser1");
        RichTextBox* caja = r->Text1;
        caja->setFocus();
        const qint64 antes = cpuUsuarioHiloNs();
        for (const QChar letra : tecleado) QTest::keyClicks(caja, QString(letra));
        cpuMs[caso] = (cpuUsuarioHiloNs() - antes) / 1e6;
        EXPECT_EQ(caja->Text(), tecleado);
        // What the engine shows: the typed text once, at the head, then the page as loaded.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return textoDelEditor(editor).startsWith(tecleado.trimmed()); }, kEsperaEditorMs))
            << textoDelEditor(editor).left(300).toStdString();
        if (caso == 1) {
            EXPECT_EQ(ejecutarEnEditor(editor, QStringLiteral("document.querySelectorAll('tr').length")).toInt(),
                      kFilas);
            answers.answer(Dialogs::OK);
            enviarConF2(r, "Text1");
            EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente") << "the first F2 sends";
            const QList<ReceivedMail> mails = recibidos();
            ASSERT_EQ(mails.size(), 1);
            const QString html = leer(mails[0]).htmlBody;
            EXPECT_EQ(html.count(tecleado.trimmed()), 1);
            EXPECT_TRUE(contieneEnOrden(
                html, {tecleado.trimmed(), QStringLiteral("Fila 00001"), QStringLiteral("Fila 12000")}));
            EXPECT_EQ(html.count(QLatin1String("<tr")), kFilas) << "every row once";
        }
        descargar();
    }
    EXPECT_FALSE(creceDeMas(qint64(cpuMs[0] * 1e6), qint64(cpuMs[1] * 1e6)))
        << "200 keys above Hola: " << cpuMs[0] << " ms of the window's thread; above 12,000 rows: " << cpuMs[1];
}

// A picture file the page names many times (as it is and with queries that name the same file)
// travels as one related part, every reference pointing at it.
TEST_F(RespuestaGrandeTest, UnaFotoNombradaTrescientasVecesSaleUnaSolaVez) {
    const QByteArray foto = pngDeRuido(600);
    ASSERT_GT(foto.size(), 1000000);
    ASSERT_TRUE(QDir().mkpath(adjuntos + QStringLiteral("/F-1")));
    QFile archivo(adjuntos + QStringLiteral("/F-1/foto.png"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(foto);
    archivo.close();
    QString cuerpo = QStringLiteral("<p>Mire las fotos:</p>");
    for (int i = 0; i < 300; ++i)
        cuerpo += i % 2 ? QStringLiteral("<img src=\"foto.png\">") : QStringLiteral("<img src=\"foto.png?%1\">").arg(i);
    recibido(QStringLiteral("F-1"), cuerpo);
    FrmEnviarAlternativo* r = responder(QStringLiteral("F-1"));
    ASSERT_NE(r, nullptr);
    answers.answer(Dialogs::OK);
    enviarConF2(r);
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_LT(mails[0].content.size(), 3 * foto.size()) << "the photo once, not 300 times";
    const ParsedMessage m = leer(mails[0]);
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].data(), foto);
    const QString cid = QStringLiteral("src=\"cid:%1\"").arg(m.attachments[0].contentId());
    EXPECT_EQ(m.htmlBody.count(cid), 300) << m.htmlBody.left(600).toStdString();
}

// A message of 5 MB, a pasted photo in it as a data: picture and closing words after it, goes
// out whole by "Re-Enviar" and by "Responder": every word in order and the photo's bytes.
TEST_F(RespuestaGrandeTest, UnMensajeDeCincoMegasConFotoPegadaSaleEnteroReenviadoYRespondido) {
    const QByteArray foto = pngDeRuido(1000);
    ASSERT_GT(foto.size(), 2500000);
    QStringList palabras;
    QString cuerpo = QStringLiteral("<html><body>");
    for (int i = 0; cuerpo.size() < 1500000; ++i) {
        palabras << QStringLiteral("Párrafo %1 del pedido: cajas de tornillos para el depósito.").arg(i);
        cuerpo += QStringLiteral("<p>") + palabras.last() + QStringLiteral("</p>");
    }
    cuerpo += QStringLiteral("<p><img src=\"data:image/png;base64,") + QString::fromLatin1(foto.toBase64()) +
              QStringLiteral("\"></p>");
    palabras << QStringLiteral("Saludos finales, José Núñez");
    cuerpo += QStringLiteral("<p>") + palabras.last() + QStringLiteral("</p></body></html>");
    ASSERT_GT(cuerpo.size(), 5000000);
    recibido(QStringLiteral("P-1"), cuerpo);

    // The mail as it arrived: every word in order, and the photo as a related part or in line.
    const auto comprobar = [&](const ParsedMessage& m) {
        EXPECT_TRUE(contieneEnOrden(m.htmlBody, palabras));
        bool foto_llego = m.htmlBody.contains(QString::fromLatin1(foto.toBase64()));
        for (const MailAttachment& a : m.attachments) foto_llego = foto_llego || a.data() == foto;
        EXPECT_TRUE(foto_llego) << "the photo's bytes";
        EXPECT_FALSE(m.htmlBody.contains(QLatin1String("demasiado"))) << "none of the preview's notices";
    };
    w->LblUID->setText(QStringLiteral("P-1"));
    ASSERT_TRUE(alAbrirRedaccion([this] { w->CmdMenu[6]->click(); },
                                 [&](FrmEnviarAlternativo* r) {
                                     ASSERT_TRUE(esperarEditor(control<HtmlEditor>(r, "WebBrowser1")));
                                     comprobar(enviarYLeer(r));
                                 }));
    FrmEnviarAlternativo* r = responder(QStringLiteral("P-1"));
    ASSERT_NE(r, nullptr);
    comprobar(enviarYLeer(r));
}

}  // namespace
