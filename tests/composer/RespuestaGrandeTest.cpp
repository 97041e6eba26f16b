// Large messages answered and sent again from the mailbox, as a person does it, against the SMTP
// test server: the page a reply quotes is made off the window's thread, so a reply to a 2 MB body
// costs the window little of its CPU, then nothing while it is edited, and the engine stays under
// 1 GB; typing above a long page costs, per key, what the typed text costs; the first F2 sends
// it; a picture named many times goes out once; and a message past the preview's 2 MB bound goes
// out whole, its words and its picture as stored.
#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "composer/BuzonRedaccionTest.h"
#include "core/Costuras.h"
#include "fixtures/ArchivosDePrueba.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/Espera.h"
#include "fixtures/EsperaEditor.h"
#include "fixtures/MemoriaMotor.h"
#include "fixtures/TiempoCpu.h"
#include "htmleditor/HtmlEditor.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RegistrarMailbox.h"
#include "motorweb/EngineHost.h"
#include "richtext/RichTextBox.h"
#include "workstation/ProcStatus.h"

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

// A PNG of `ancho` x `alto` pixels in a few dozen bytes: its header, a note that makes each file
// its own, an empty picture and its end (its size is all a page's bound reads).
QByteArray pngDeCabecera(quint32 ancho, quint32 alto, const QByteArray& nota) {
    const auto crc32 = [](const QByteArray& b) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : b) {
            c ^= static_cast<uchar>(byte);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    const auto numero = [](quint32 v) {
        const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    const auto trozo = [&](const QByteArray& tipo, const QByteArray& datos) {
        return numero(quint32(datos.size())) + tipo + datos + numero(crc32(tipo + datos));
    };
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           trozo("IHDR", numero(ancho) + numero(alto) + QByteArray("\x08\x02\x00\x00\x00", 5)) +
           trozo("tEXt", "Comment" + QByteArray(1, '\0') + nota) +
           trozo("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + trozo("IEND", QByteArray());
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

class RespuestaGrandeTest : public BuzonRedaccionTest {
protected:
    void SetUp() override {
        BuzonRedaccionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        configurarCuenta(servidor_->starttlsPort());
        w = FrmHistorico::instance();
        w->CmbCuentas->setEditText(QStringLiteral("Todas"));
    }

    void recibido(const QString& uidl, const QString& cuerpo) {
        db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, NombreDe, Asunto, "
                              "Mensaje) VALUES (?, 'R', 'HTML', ?, 'cliente@example.com', 'Cliente Uno', 'Pedido', ?)"),
               {uidl, kUsuarioSmtp, cuerpo});
    }
    // "Responder" on the message `uidl`, as the mailbox's button does it; the composer, once its
    // editor holds the page.
    // F2 from the answer box: the first sends, and the one mail's HTML body ("" when none came).
    QString htmlDelPrimerF2(FrmEnviarAlternativo* r) {
        answers.answer(Dialogs::OK);
        enviarConF2(r, "Text1");
        EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente") << "the first F2 sends";
        const QList<ReceivedMail> mails = recibidos();
        EXPECT_EQ(mails.size(), 1);
        return mails.isEmpty() ? QString() : leer(mails[0]).htmlBody;
    }

    FrmEnviarAlternativo* responder(const QString& uidl) {
        w->LblUID->setText(uidl);
        EXPECT_TRUE(alAbrirRedaccion([this] { w->CmdResponder->click(); }));
        FrmEnviarAlternativo* r = FrmEnviarAlternativo::cargada() ? FrmEnviarAlternativo::instance() : nullptr;
        EXPECT_TRUE(r && esperarEditor(control<HtmlEditor>(r, "WebBrowser1")));
        return r;
    }

    // Writes `bytes` as the file `nombre` of the message `uidl`'s folder.
    void archivoDelMensaje(const QString& uidl, const QString& nombre, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(adjuntos + QLatin1Char('/') + uidl));
        escribirArchivo(adjuntos + QLatin1Char('/') + uidl + QLatin1Char('/') + nombre, bytes);
    }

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
        esperarMs(kQuietoMs);
        EXPECT_LT((cpuUsuarioHiloNs() - antes) / 1e6, kCpuQuietoMs) << "the window's thread, the page in the editor";
        EXPECT_LT(MemoriaMotor::picoMb(), kMemoriaMotorMb) << "the engine's processes, at their peak";
        // Read once the engine answers: on a busy machine its first read of a page this size may
        // come after the test's wait for one answer.
        HtmlEditor* editor = control<HtmlEditor>(r, "WebBrowser1");
        EXPECT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains(QLatin1String("Saludos finales")); },
                               kEsperaEditorMs))
            << "the page whole; on screen: " << editor->paginaEnPantalla();
        descargar();
    }
}

// The reply's editor shows the quote with only the CSS mail is written with: bodies of layers
// (fixed and blended, escaped or prefixed, first and alone in an attribute, named by no list)
// and of motion leave nothing the display compositor draws apart, or that moves, while the
// composer is open: the program stays near its size and the window's thread quiet. What is sent
// carries the sender's styles as they were written.
TEST_F(RespuestaGrandeTest, LaCitaDelEditorSoloMuestraElCssDelCorreoYLaRespuestaLlevaElOriginal) {
    // The engine started, and the program's size once a reply to "Hola" is open.
    recibido(QStringLiteral("C-0"), QStringLiteral("<p>Hola</p>"));
    ASSERT_NE(responder(QStringLiteral("C-0")), nullptr);
    descargar();
    const long long reposoKb = ProcStatus::field(QStringLiteral("self"), "VmRSS");
    const QStringList elegidos = {
        QStringLiteral("750 grupos fijos con opacidad"),        QStringLiteral("1.500 capas mezcladas"),
        QStringLiteral("efecto primero y solo en el atributo"), QStringLiteral("nombres escapados y con prefijo"),
        QStringLiteral("capas que ninguna lista nombraba"),     QString::fromUtf8("animación CSS pequeña")};
    int n = 0;
    for (const CuerposHostiles::Cuerpo& c : CuerposHostiles::todos()) {
        if (!elegidos.contains(QString::fromUtf8(c.nombre))) continue;
        SCOPED_TRACE(c.nombre);
        const QString uidl = QStringLiteral("C-%1").arg(++n);
        recibido(uidl, c.html);
        MemoriaMotor::PicoPrograma picoPrograma;
        FrmEnviarAlternativo* r = responder(uidl);
        ASSERT_NE(r, nullptr);
        auto* editor = control<HtmlEditor>(r, "WebBrowser1");
        // "0" read from the page (a script that did not run reads "").
        EXPECT_EQ(ejecutarEnEditor(editor, CuerposHostiles::guionCapasMostradas()).toString(), "0")
            << "elements drawn apart or that move, in the editor";
        const qint64 antes = cpuUsuarioHiloNs();
        esperarMs(kQuietoMs);
        EXPECT_LT((cpuUsuarioHiloNs() - antes) / 1e6, kCpuQuietoMs) << "the window's thread, the page in the editor";
        EXPECT_LT((picoPrograma.detener() - reposoKb) / 1024, MemoriaMotor::kCrecimientoProgramaMb)
            << "the program, the composer open";
        // The first reply is sent: its quote is the body as it came.
        if (n == 1) {
            EXPECT_TRUE(enviarYLeer(r).htmlBody.contains(c.html)) << "the styles as written, the body whole";
        }
        descargar();
    }
    EXPECT_EQ(n, elegidos.size());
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
        ASSERT_TRUE(esperarQue([&] { return textoDelEditor(editor).startsWith(tecleado.trimmed()); }, kEsperaEditorMs))
            << textoDelEditor(editor).left(300).toStdString();
        if (caso == 1) {
            EXPECT_EQ(ejecutarEnEditor(editor, QStringLiteral("document.querySelectorAll('tr').length")).toInt(),
                      kFilas);
            const QString html = htmlDelPrimerF2(r);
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

// The editor shows a quote as the pane would: three phone photographs of 8000 x 6000 and one of
// 12000 x 9000 are past its bounds (the window says so), and a style's generated text past its
// bound is cut. The reply carries every photograph byte for byte, and the text as written.
TEST_F(RespuestaGrandeTest, LasFotosYElTextoPasadosLasCotasDelPanelSalenEnteros) {
    QList<QByteArray> fotos;
    QString cuerpo =
        QStringLiteral("<style>p.nota::before{content:\"%1\"}</style><p class=\"nota\">Fotos del equipo</p>")
            .arg(QString(200, u'Z'));
    for (int i = 0; i < 4; ++i) {
        fotos << (i < 3 ? pngDeCabecera(8000, 6000, "foto " + QByteArray::number(i))
                        : pngDeCabecera(12000, 9000, "alta resolucion"));
        archivoDelMensaje(QStringLiteral("B-1"), QStringLiteral("foto%1.png").arg(i), fotos.last());
        cuerpo += QStringLiteral("<p><img src=\"foto%1.png\"></p>").arg(i);
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(QImageReader(adjuntos + QStringLiteral("/B-1/foto3.png")).size(), QSize(12000, 9000));
    recibido(QStringLiteral("B-1"), cuerpo);
    FrmEnviarAlternativo* r = responder(QStringLiteral("B-1"));
    ASSERT_NE(r, nullptr);
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    EXPECT_LT(ejecutarEnEditor(editor, QStringLiteral("Array.from(document.images).filter(i => i.getAttribute('src'))"
                                                      ".length"))
                  .toInt(),
              4)
        << "the editor shows the quote within the pane's bounds";
    EXPECT_TRUE(r->LblImagenesCita->isVisible()) << "and says that what it leaves out goes out";
    const ParsedMessage m = enviarYLeer(r);
    ASSERT_EQ(m.attachments.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.attachments[i].data(), fotos[i]) << i;
        EXPECT_TRUE(m.htmlBody.contains(QStringLiteral("src=\"cid:%1\"").arg(m.attachments[i].contentId())));
    }
    EXPECT_TRUE(m.htmlBody.contains(QString(200, u'Z'))) << "the generated text as the sender wrote it";
}

// Where the editor's page was dropped for its memory (its notice shown), the reply still
// carries the quote from the stored page, after what was typed above it.
TEST_F(RespuestaGrandeTest, UnaPaginaDelEditorDescartadaNoDejaAfueraLaCita) {
    recibido(QStringLiteral("D-1"), QStringLiteral("<p>Pedido de repuestos</p>") +
                                        CuerposHostiles::tablaGrande(200000) + QStringLiteral("<p>Fin del pedido</p>"));
    FrmEnviarAlternativo* r = responder(QStringLiteral("D-1"));
    ASSERT_NE(r, nullptr);
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    auto* anfitrion = editor->findChild<EngineHost*>();
    ASSERT_NE(anfitrion, nullptr);
    anfitrion->setMemoriaMaxima(1024 * 1024);
    ASSERT_TRUE(esperarQue([&] { return !editor->paginaEnPantalla(); }, kEsperaEditorMs));
    anfitrion->setMemoriaMaxima(EngineHost::kMemoriaRenderer);
    r->Text1->setFocus();
    QTest::keyClicks(r->Text1, QStringLiteral("Enviamos los repuestos."));
    answers.answer(Dialogs::OK);
    enviarConF2(r, "Text1");
    EXPECT_EQ(answers.last().text, "Mensaje enviado correctamente");
    const QList<ReceivedMail> mails = recibidos();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(contieneEnOrden(leer(mails[0]).htmlBody,
                                {QStringLiteral("<div style=\"white-space:pre-wrap\">Enviamos los repuestos.</div>"),
                                 QStringLiteral("Pedido de repuestos"), QStringLiteral("Fin del pedido")}));
}

// A reply to 2 MB of short text lines goes out near 2 MB (never Qt's own markup of the box),
// the answer typed above the quote ahead of it: the quote, past the box's layout budget, is
// shown read-only, and the box the answer is written in stays open.
TEST_F(RespuestaGrandeTest, UnaRespuestaADosMegasDeTextoSaleCercaDeDosMegas) {
    QString texto;
    for (int i = 0; texto.size() < 2000000; ++i) texto += QStringLiteral("Línea %1 del pedido\n").arg(i);
    texto += QStringLiteral("Última línea");
    db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (UIDL, Tipo, Status, CuentaEmail, De, Asunto, Mensaje) VALUES "
                          "('X-1', 'R', 'TXT', ?, 'cliente@example.com', 'Pedido', ?)"),
           {kUsuarioSmtp, texto});
    w->LblUID->setText(QStringLiteral("X-1"));
    w->CmdResponder->click();
    ASSERT_TRUE(FrmEnviarAlternativo::cargada());
    FrmEnviarAlternativo* r = FrmEnviarAlternativo::instance();
    auto* caja = control<RichTextBox>(r, "TxtMensaje");
    EXPECT_TRUE(caja->isLongText()) << "the quote, past the box's budget, read-only";
    EXPECT_FALSE(r->Text1->isReadOnly());
    r->Text1->setFocus();
    QTest::keyClicks(r->Text1, QStringLiteral("Va la respuesta."));
    // The text is written into the mail once, straight from what the box holds.
    const qint64 antes = cpuUsuarioHiloNs();
    const ParsedMessage m = enviarYLeer(r);
    const double cpuMs = (cpuUsuarioHiloNs() - antes) / 1e6;
    EXPECT_LT(cpuMs, 1000 * kLentitud / 2) << "F2 on the reply: " << cpuMs << " ms of the window's thread";
    EXPECT_TRUE(
        contieneEnOrden(m.htmlBody, {QStringLiteral("<div style=\"white-space:pre-wrap\">Va la respuesta.</div>"),
                                     QStringLiteral("Línea 0 del pedido"), QStringLiteral("Última línea")}));
    EXPECT_LT(m.htmlBody.size(), texto.size() * 13 / 10) << "near the text's own size";
}

// The text of the open part at the head of the editor's page (what is typed in the answer box),
// read once the page is laid out with it.
QString abiertoEnPantalla(HtmlEditor* editor) {
    return ejecutarEnEditor(editor, QStringLiteral("(function(){ const a = window.buzonAbierto; if (!a) return '';"
                                                   " a.getBoundingClientRect(); return a.textContent; })()"))
        .toString();
}

// Two megabytes pasted into the answer box are held apart: each key typed under them costs the
// window's thread little (the engine is given only the line typed), the first F2 sends the paste
// and the line as paragraphs of their own; an undo takes a paste back.
TEST_F(RespuestaGrandeTest, CadaTeclaBajoDosMegasPegadosEnLaRespuestaCuestaPocoYElPegadoSeQuita) {
    recibido(QStringLiteral("E-1"), QStringLiteral("<p>Hola</p>"));
    FrmEnviarAlternativo* r = responder(QStringLiteral("E-1"));
    ASSERT_NE(r, nullptr);
    auto* editor = control<HtmlEditor>(r, "WebBrowser1");
    RichTextBox* caja = r->Text1;
    caja->setFocus();
    // How long the keys of `letras` take to show in the engine's page, each typed after the last
    // one showed (the median: a busy spell of the machine stretches one key, not the typing):
    // read from the open part of the page's head, once the page is laid out (reading the whole
    // page's text would cost the reader what the paste costs).
    QString tecleadoHastaAhora;
    const auto enPantalla = [&](const QString& letras) {
        std::vector<qint64> tiempos;
        for (const QChar letra : letras) {
            tecleadoHastaAhora += letra;
            QElapsedTimer reloj;
            reloj.start();
            QTest::keyClicks(caja, QString(letra));
            const bool visto = esperarQue(
                [&] { return abiertoEnPantalla(editor).contains(tecleadoHastaAhora.trimmed()); }, kEsperaEditorMs);
            tiempos.push_back(visto ? reloj.elapsed() : qint64(kEsperaEditorMs));
        }
        std::sort(tiempos.begin(), tiempos.end());
        return tiempos[tiempos.size() / 2];
    };
    // A key above "Hola" alone, the same run's reference.
    const qint64 sinPegadoMs = enPantalla(QStringLiteral("Buenas"));
    caja->clear();
    tecleadoHastaAhora.clear();
    const QString pegado = QStringLiteral("renglon del listado pegado\n").repeated(2 * 1024 * 1024 / 27) +
                           QStringLiteral("FIN DEL PEGADO.");
    QGuiApplication::clipboard()->setText(pegado);
    // Taken back by an undo, and pasted again.
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(caja->isPasteHeld());
    QTest::keyClick(caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(caja->isPasteHeld());
    EXPECT_EQ(caja->Text(), QString());
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(caja->isPasteHeld());
    QCoreApplication::processEvents();
    const QString saludo = QStringLiteral("Saludos, Ana");
    qint64 peor = 0;
    for (const QChar letra : saludo) {
        const qint64 antes = cpuUsuarioHiloNs();
        QTest::keyClicks(caja, QString(letra));
        QCoreApplication::processEvents();
        peor = std::max(peor, cpuUsuarioHiloNs() - antes);
    }
    EXPECT_LT(peor / 1e6, 100 * kLentitud / 2) << "the dearest key: " << peor / 1e6 << " ms of the window's thread";
    ASSERT_TRUE(esperarQue([&] { return textoDelEditor(editor).contains(saludo); }, kEsperaEditorMs));
    // Each key under the paste is on the engine's page about as soon as one above "Hola" alone:
    // within 200 ms (stretched as the sanitizers stretch the program), or three times the
    // reference where a loaded machine stretches both.
    tecleadoHastaAhora = saludo;
    const qint64 conPegadoMs = enPantalla(QStringLiteral(" y equipo"));
    EXPECT_LE(conPegadoMs, std::max<qint64>(static_cast<qint64>(200 * kLentitud / 2), 3 * sinPegadoMs))
        << "keys under the paste showed in " << conPegadoMs << " ms, above Hola alone in " << sinPegadoMs;
    const QString html = htmlDelPrimerF2(r);
    EXPECT_FALSE(html.contains(QStringLiteral("PEGADO.Saludos"))) << "the line typed is a paragraph of its own";
    EXPECT_TRUE(contieneEnOrden(
        html, {QStringLiteral("FIN DEL PEGADO."), saludo + QStringLiteral(" y equipo"), QStringLiteral("Hola")}));
}

}  // namespace
