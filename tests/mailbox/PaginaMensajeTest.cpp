// What a message page is made of: the page name, the style sheet, the attachments strip's
// icons and listing, the format by Status, and the cleaning of a hostile body, checked by
// rendering it against a listener on 127.0.0.1 that must see no request.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include "SalidaLimpia.h"
#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaVista.h"
#include "fixtures/TextoLegible.h"
#include "mailbox/AdjuntosMensaje.h"
#include "mailbox/PaginaSinPreparar.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/ReferenciasPagina.h"
#include "mailbox/pagina/SaneadorHtml.h"
#include "workstation/Clock.h"

namespace {

using PaginaMensaje::Formato;

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirEn(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

TEST(PaginaMensajeTest, LaHojaDeEstiloTieneSusTreintaYTresLineasByteABytePorTodoLoQueEscribeCrearTemp) {
    const QByteArray hoja = PaginaMensaje::hojaEstilo();
    const QList<QByteArray> lineas = hoja.split('\n');
    ASSERT_EQ(lineas.size(), 34);  // 33 lines and the empty text after the last CR LF
    EXPECT_TRUE(lineas.last().isEmpty());
    for (int i = 0; i < 33; ++i) EXPECT_TRUE(lineas.at(i).endsWith('\r')) << i;
    EXPECT_EQ(lineas.at(0), QByteArray("/* Rizazer ez Uvurovizire: style sheet */\r"));
    // "á" and "ó" are single Windows-1252 bytes.
    EXPECT_EQ(lineas.at(2), QByteArray("/* Background de p\xE1gina */\r"));
    EXPECT_EQ(lineas.at(17), QByteArray(".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}\r"));
    EXPECT_EQ(lineas.at(30), QByteArray("/* Barra de navegaci\xF3n */\r"));
    EXPECT_EQ(lineas.at(32), QByteArray(".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r"));
    EXPECT_EQ(hoja.size(), 2292);

    QTemporaryDir dir;
    const QString carpetaOriginal = dir.filePath(QStringLiteral("UID1"));
    struct Caso {
        QTime hora;
        const char* nombre;
    };
    // Each field of two digits: 1:11:15, 11:1:15 and 11:11:5 are three names.
    const Caso casos[] = {{QTime(9, 50, 7), "CRM_095007.html"},  {QTime(14, 5, 6), "CRM_140506.html"},
                          {QTime(1, 45, 6), "CRM_014506.html"},  {QTime(0, 0, 0), "CRM_000000.html"},
                          {QTime(1, 11, 15), "CRM_011115.html"}, {QTime(11, 1, 15), "CRM_110115.html"},
                          {QTime(11, 11, 5), "CRM_111105.html"}};
    for (const Caso& c : casos) {
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), c.hora));
        QString carpeta = carpetaOriginal;
        // An old style sheet is replaced, not appended to.
        QFile viejo(carpetaOriginal + QStringLiteral("/Style_VavoVUZU.css"));
        if (viejo.open(QIODevice::WriteOnly)) viejo.write(QByteArray(5000, 'x'));
        viejo.close();
        const QString pagina = PaginaMensaje::CrearTemp(carpeta);
        EXPECT_EQ(carpeta, carpetaOriginal + QLatin1Char('/'));
        EXPECT_EQ(pagina, carpeta + QString::fromLatin1(c.nombre));
        // Made empty, so that the next page of the same second takes another name.
        EXPECT_EQ(QFileInfo(pagina).size(), 0);
        QString otraCarpeta = carpetaOriginal;
        const QString otra = PaginaMensaje::CrearTemp(otraCarpeta);
        EXPECT_EQ(otra,
                  carpeta + QString::fromLatin1(c.nombre).replace(QStringLiteral(".html"), QStringLiteral("_2.html")));
        EXPECT_EQ(leer(carpeta + QStringLiteral("Style_VavoVUZU.css")), hoja);
    }
    Clock::setFixed(QDateTime());
    // The page: the text and CR LF, Windows-1252 when it fits, else UTF-8 behind its mark.
    const QString pagina = dir.filePath(QStringLiteral("p.html"));
    ASSERT_TRUE(PaginaMensaje::escribirPagina(pagina, QStringLiteral("<p>cañón</p>")));
    EXPECT_EQ(leer(pagina), QByteArray("<p>ca\xF1\xF3n</p>\r\n"));
    ASSERT_TRUE(PaginaMensaje::escribirPagina(pagina, QStringLiteral("<p>\u20AC \u4E2D</p>")));
    EXPECT_EQ(leer(pagina), QByteArray("\xEF\xBB\xBF<p>\xE2\x82\xAC \xE4\xB8\xAD</p>\r\n"));
    // Windows-1252 bytes that read as UTF-8 too ("Ã©" is the UTF-8 of "é") go in UTF-8
    // behind the mark: the engine and the text of the window without it never read two pages.
    ASSERT_TRUE(PaginaMensaje::escribirPagina(pagina, QStringLiteral("<p>\u00C3\u00A9</p>")));
    EXPECT_EQ(leer(pagina), QByteArray("\xEF\xBB\xBF<p>\xC3\x83\xC2\xA9</p>\r\n"));
}

TEST(PaginaMensajeTest, LaCarpetaDeUnMensajeNuncaSaleDeLaRaiz) {
    struct Caso {
        const char* uidl;
        const char* carpeta;
    };
    const Caso casos[] = {{"cuenta-1-77", "/adj/cuenta-1-77/"}, {"", "/adj/"},        {"..", ""},
                          {"../otra", ""},                      {"a/b", ""},          {"a\\..\\b", ""},
                          {".", ""},                            {"..a", "/adj/..a/"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(PaginaMensaje::carpetaMensaje(QStringLiteral("/adj"), QString::fromUtf8(c.uidl)),
                  QString::fromUtf8(c.carpeta))
            << c.uidl;
    }
    EXPECT_EQ(PaginaMensaje::carpetaMensaje(QString(), QStringLiteral("x")), QString());
}

TEST(PaginaMensajeTest, IconosPorExtensionYLaTiraSinPaginasNiHojas) {
    struct Caso {
        const char* extension;
        int icono;
        const char* sinPuntos;
    };
    const Caso casos[] = {{".doc", 1, "doc"},   {"DOCX", 1, "DOCX"},  {".rtf", 1, "rtf"},     {".xls", 2, "xls"},
                          {".XLSX", 2, "XLSX"}, {".jpg", 3, "jpg"},   {".GIF", 3, "GIF"},     {"png", 3, "png"},
                          {".bmp", 3, "bmp"},   {"pdf", 4, "pdf"},    {".PDF", 4, "PDF"},     {"P.D.F", 4, "PDF"},
                          {".txt", 6, "txt"},   {".rar", 7, "rar"},   {"zip", 7, "zip"},      {"tar.gz", 5, "targz"},
                          {".final.PDF", 5, "finalPDF"}, {"", 5, ""}, {".jpeg", 5, "jpeg"},   {".exe", 5, "exe"}};
    for (const Caso& c : casos) {
        QString ext = QString::fromUtf8(c.extension);
        EXPECT_EQ(AdjuntosMensaje::ObtieneIcono(ext), c.icono) << c.extension;
        EXPECT_EQ(ext, QString::fromUtf8(c.sinPuntos));
    }
    EXPECT_EQ(AdjuntosMensaje::extension(QStringLiteral("informe.final.PDF")), QStringLiteral(".final.PDF"));
    EXPECT_EQ(AdjuntosMensaje::extension(QStringLiteral("LEAME")), QString());

    QTemporaryDir dir;
    const QString c = dir.path() + QLatin1Char('/');
    for (const char* n : {"CRM_1500.html", "Style_VavoVUZU.css", "viejo.HTM", ".oculto.pdf", "foto.JPG", "LEAME",
                          "informe.final.PDF", "a.html.pdf"}) {
        QFile f(c + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir().mkdir(c + QStringLiteral("sub.pdf"));
    // A link counts as what it leads to; a pipe is no file.
    QFile::link(c + QStringLiteral("LEAME"), c + QStringLiteral("vinculo.txt"));
    QFile::link(c + QStringLiteral("sub.pdf"), c + QStringLiteral("carpeta.pdf"));
    QFile::link(c + QStringLiteral("nada"), c + QStringLiteral("roto.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(c + QStringLiteral("tubo.pdf")).constData(), 0600), 0);
    // "a.html.pdf" reads as ".html.pdf", not a page: shown.
    EXPECT_EQ(AdjuntosMensaje::listar(c),
              QStringList({"LEAME", "a.html.pdf", "foto.JPG", "informe.final.PDF", "vinculo.txt"}));
    EXPECT_TRUE(AdjuntosMensaje::listar(c + QStringLiteral("no-existe/")).isEmpty());
    QTemporaryDir soloPaginas;
    for (const char* n : {"CRM_1.html", "Style_VavoVUZU.css"}) {
        QFile f(soloPaginas.path() + QLatin1Char('/') + QString::fromUtf8(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(AdjuntosMensaje::listar(soloPaginas.path()).isEmpty());
}

// A Status that names a format decides; a sent row whose Status names none (the older send
// window's "OK", or the failure's text it stores when a send fails) is read by its body, by a
// reply and a resend as by the panes; a received row without a Status by its body in the panes
// only; a received row with another Status leaves the preview as it was.
TEST(PaginaMensajeTest, ElFormatoSegunStatusYUnaFilaEnviadaOSinStatusSeLeePorSuCuerpo) {
    constexpr Formato H = Formato::Html, T = Formato::Texto, R = Formato::Rtf, S = Formato::SinCambio;
    struct Caso {
        const char* status;
        const char* tipo;
        const char* cuerpo;
        Formato guardado, previa, ventana;
    };
    const char* const kFalla = "(67) Login denied: 535 5.7.8 Authentication credentials invalid";
    const Caso casos[] = {
        {"HTML", "R", "texto", H, H, H},
        {"html", "E", "<p>x</p>", H, H, H},
        {"TXT", "R", "<p>x</p>", T, T, T},
        {"TXT", "E", "<HTML><BODY>x</BODY></HTML>", T, T, T},
        {"Rtf", "R", "{\\rtf1 x}", R, R, R},
        // Received rows: another Status keeps the preview; none is read by the body in the panes.
        {"NO_CONOCIDO", "R", "<p>x</p>", S, S, H},
        {"OK", "r", "hola", S, S, T},
        {" HTML", "R", "<p>x</p>", S, S, H},
        {"", "R", "<div>hola</div>", S, H, H},
        {"  ", "R", "<HTML><BODY>x", S, H, H},
        {"", "R", "a < b y c > d", S, T, T},
        {"", "R", " {\\rtf1\\ansi x}", S, R, R},
        {nullptr, "R", "hola\r\nchau", S, T, T},
        // Sent rows (every Tipo but "R", none included): the older window's "OK" over the HTML
        // document it records, and over the plain text of its older rows.
        {"OK", "E", "<HTML><BODY>hola<BR /></BODY></HTML>", H, H, H},
        {"OK", "E", "comment\n\n\nmessage", T, T, T},
        {"ok", nullptr, "comment\r\n\r\nmessage", T, T, T},
        {"OK", " e ", "{\\rtf1\\ansi x}", R, R, R},
        // A failed send: its Status holds the failure's text.
        {kFalla, "E", "<HTML><BODY><p>Presupuesto</p></BODY></HTML>", H, H, H},
        {kFalla, "", "Presupuesto\n\nSaludos", T, T, T},
        {"NO_CONOCIDO", "E", "<div>hola</div>", H, H, H},
        {nullptr, "E", "hola", T, T, T},
    };
    for (const Caso& c : casos) {
        const QString status = c.status ? QString::fromUtf8(c.status) : QString();
        const QString tipo = c.tipo ? QString::fromUtf8(c.tipo) : QString();
        const QString cuerpo = QString::fromUtf8(c.cuerpo);
        const std::string caso =
            std::string(c.status ? c.status : "(null)") + " / " + (c.tipo ? c.tipo : "(null)") + " / " + c.cuerpo;
        EXPECT_EQ(PaginaMensaje::formatoGuardado(status, cuerpo, tipo), c.guardado) << caso;
        EXPECT_EQ(PaginaMensaje::formatoPrevia(status, cuerpo, tipo), c.previa) << caso;
        EXPECT_EQ(PaginaMensaje::formatoVentana(status, cuerpo, tipo), c.ventana) << caso;
    }
    // Text is escaped, its lines kept; RTF is read, not shown as code.
    const QString texto = PaginaMensaje::html(Formato::Texto, QStringLiteral("a <b>\r\nc & d"), QString());
    EXPECT_TRUE(texto.contains(QStringLiteral("a &lt;b&gt;\nc &amp; d"))) << texto.toStdString();
    QTextDocument d;
    d.setHtml(PaginaMensaje::html(Formato::Rtf, QStringLiteral("{\\rtf1\\ansi Hola {\\b negrita}\\par}"), QString()));
    EXPECT_EQ(d.toPlainText().trimmed(), QStringLiteral("Hola negrita"));
}

QString cuerpoHostil(quint16 puerto) {
    QFile f(QStringLiteral(BUZON_TEST_DATA "/mail/cuerpo_hostil.html"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("PUERTO"), QString::number(puerto));
}

TEST(SaneadorHtmlTest, UnCuerpoHostilQuedaSinNadaQueCorraNiTraigaYConservaElTexto) {
    const QString limpio = SaneadorHtml::sanear(cuerpoHostil(1));
    EXPECT_EQ(SalidaLimpia::faltas(limpio), QStringList());
    const QString bajo = limpio.toLower();
    for (const char* prohibido : {"<script", "<iframe", "<object", "<embed", "<svg", "<meta http-equiv=\"refresh",
                                  "refresh", "<link", "<base", "onload", "onerror", "javascript", "127.0.0.1",
                                  "@import", "url(", "<!--", "\\72"}) {
        EXPECT_FALSE(bajo.contains(QString::fromUtf8(prohibido))) << prohibido << "\n" << limpio.toStdString();
    }
    // Non-ASCII letters come back as themselves, in UTF-8.
    for (const char* queda : {"Hola <b>Ana</b>, ¿cómo está?", "p.saludo { color: red }", "color: blue", "celda",
                              "href=\"https://www.ejemplo.com.ar/\"", ">js</a>", ">estilo</div>"}) {
        EXPECT_TRUE(limpio.contains(QString::fromUtf8(queda))) << queda << "\n" << limpio.toStdString();
    }
    // What a local page may still use: its own pictures and inline images; links of every
    // harmless kind, the local-file form included.
    const QString propio = SaneadorHtml::sanear(QStringLiteral(
        "<img src=\"cid:foto.png@01D\"><img src=\"foto.png\"><img src=\"data:image/png;base64,AAAA\">"
        "<img src=\"data:text/html;base64,AAAA\"><a href=\"xþC:\\Docsþplanilla.xls\">l</a>"
        "<a href=\"mailto:a@b\">m</a><a href=\"#arriba\">a</a><a href=\"data:text/html,x\">d</a>"));
    for (const char* queda : {"src=\"cid:foto.png@01D\"", "src=\"foto.png\"", "src=\"data:image/png;base64,AAAA\"",
                              "href=\"mailto:a@b\"", "href=\"#arriba\""}) {
        EXPECT_TRUE(propio.contains(QString::fromUtf8(queda))) << queda << "\n" << propio.toStdString();
    }
    // The writer escapes a link's target; the window reads it back decoded.
    EXPECT_TRUE(propio.contains(QStringLiteral("href=\"x%C3%BEC:%5CDocs%C3%BEplanilla.xls\""))) << propio.toStdString();
    EXPECT_FALSE(propio.contains(QStringLiteral("text/html"))) << propio.toStdString();
    // CSS escapes and comments cannot hide a fetch.
    for (const char* css :
         {"background: u\\72l(http://x/a)", "background:\\75\\72\\6c(http://x/a)", "x: expression(alert(1))",
          "@import 'http://x/a';", "behavior: url(x.htc)", "background-image: image-set('http://x/a' 1x)",
          // An escape it cannot take as a character, a way to re-form a word
          // once another is taken out, a quote without its pair.
          "a{color:\\d800} b{background:url(http://x/a)}", "@imp@import 'x';ort url(http://x/a);",
          "x{background:url('http://x/a)}", "@import url(http://x/a)"}) {
        const QString r = SaneadorHtml::sanearCss(QString::fromUtf8(css)).toLower();
        EXPECT_FALSE(r.contains(QStringLiteral("http")) || r.contains(QStringLiteral("expression(")) ||
                     r.contains(QStringLiteral("url(")))
            << css << " -> " << r.toStdString();
    }
    // A comment between two words parts them, as the engine reads it: "ur" and a function "l(".
    EXPECT_EQ(SaneadorHtml::sanearCss(QStringLiteral("background: ur/**/l(http://x/a)")),
              QStringLiteral("background: ur l(http://x/a)"));
    EXPECT_FALSE(SaneadorHtml::sanearCss(QStringLiteral("a{} \\3c /style\\3e <script>")).contains(QLatin1Char('<')));
    // A long url( and a lone surrogate as sent: still taken out, never kept for want of a match.
    for (const QString& css :
         {QStringLiteral("p{background:url(http://x/") + QStringLiteral("a").repeated(100000) + QStringLiteral(")}"),
          QStringLiteral("p{color:red}") + QChar(0xD800) + QStringLiteral("q{background:url(http://x/a)}")}) {
        const QString r = SaneadorHtml::sanearCss(css);
        EXPECT_FALSE(r.contains(QStringLiteral("http"))) << r.left(200).toStdString();
    }
    // What holds nothing to take out stays as it was.
    EXPECT_EQ(SaneadorHtml::sanearCss(QStringLiteral("p.saludo { color: red; font-size: 12px }")),
              QStringLiteral("p.saludo { color: red; font-size: 12px }"));
}

TEST(SaneadorHtmlTest, CadaEnlaceYCadaRecursoSeJuzganComoSeEscribenYSoloQuedanLosQueElEncabezadoPromete) {
    struct Caso {
        const char* html;
        const char* atributo;  // what must come out, or nullptr when the value must go
    };
    const Caso casos[] = {
        // Control characters and blanks are dropped by the writer: checked without them.
        {"<img src=\"/\x18/127.0.0.1/x\">", nullptr},
        {"<img src=\"\x01//127.0.0.1/x\">", nullptr},
        {"<a href=\"/\x18/127.0.0.1/y\">l</a>", nullptr},
        {"<a href=\"/\\127.0.0.1/y\">l</a>", nullptr},
        {"<img src=\" foto\x18.png \">", "src=\"foto.png\""},
        // Local paths of any form.
        {"<img src=\"/dev/zero\">", nullptr},
        {"<img src=\"/etc/hostname\">", nullptr},
        {"<img src=\"file:///etc/hostname\">", nullptr},
        {"<img src=\"../../etc/hostname\">", nullptr},
        {"<img src=\"sub/../../x.png\">", nullptr},
        {"<img src=\"%2e%2e/%2e%2e/etc/hostname\">", nullptr},
        {"<img src=\"%2Fetc%2Fhostname\">", nullptr},
        {"<img src=\"C:\\Windows\\x.png\">", nullptr},
        {"<img src=\"%%41\">", nullptr},
        {"<table background=\"/dev/zero\"><tr><td>x</td></tr></table>", nullptr},
        // Links only of the kinds promised.
        {"<a href=\"file:///etc/passwd\">l</a>", nullptr},
        {"<a href=\"foo:\u00fe/etc/passwd\">l</a>", nullptr},
        {"<a href=\"smb://servidor/x\">l</a>", nullptr},
        // What stays: the message's own pictures and links of every harmless kind.
        {"<img src=\"sub/foto.png\">", "src=\"sub/foto.png\""},
        {"<img src=\"cid:foto.png@01D\">", "src=\"cid:foto.png@01D\""},
        {"<a href=\"https://ejemplo.com.ar/a\">l</a>", "href=\"https://ejemplo.com.ar/a\""},
        {"<a href=\"mailto:a@b\">l</a>", "href=\"mailto:a@b\""},
        {"<a href=\"\u00feC:\\Docs\\x.xls\">l</a>", "href=\"%C3%BEC:%5CDocs%5Cx.xls\""},
    };
    for (const Caso& c : casos) {
        const QString limpio = SaneadorHtml::sanear(QString::fromUtf8(c.html));
        if (c.atributo) {
            EXPECT_TRUE(limpio.contains(QString::fromUtf8(c.atributo))) << c.html << " -> " << limpio.toStdString();
        } else {
            EXPECT_FALSE(limpio.contains(QLatin1String("src=")) || limpio.contains(QLatin1String("href=")) ||
                         limpio.contains(QLatin1String("background=\"")))
                << c.html << " -> " << limpio.toStdString();
        }
    }
    // A picture left without its source loses its size too: a small mark takes its place.
    const QString sinFuente = SaneadorHtml::sanear(
        QStringLiteral("<img src=\"http://x/a.png\" width=300 height=300 style=\"width:300px\" alt=\"logo\">"));
    EXPECT_TRUE(sinFuente.contains(QLatin1String("<img alt=\"logo\">"))) << sinFuente.toStdString();
}

TEST(SaneadorHtmlTest, LaPaginaLimpiaGuardaTodoLoQueElRemitenteEscribioYSoloSeCortaLaFuenteDeMas) {
    // Shapes that once were changed to spare a layout engine: the cleaned page keeps them as
    // written, with no character the sender did not write.
    const auto repetido = [](const char* trozo, int veces) { return QString::fromUtf8(trozo).repeated(veces); };
    QString reglas = QStringLiteral("<style>");
    for (int i = 0; i < 4000; ++i) reglas += QStringLiteral(".c%1{color:red}").arg(i);
    reglas += QStringLiteral("</style>") + repetido("<p class=c1>x</p>", 5000);
    QString fuentes;
    for (int i = 0; i < 200; ++i) fuentes += QStringLiteral("<font face=\"F%1\">x</font>").arg(i);
    const struct {
        QString cuerpo;
        QString queda;
        int veces;
    } casos[] = {
        {repetido("x", 5000), repetido("x", 5000), 1},
        // The writer gives letters past ASCII as themselves, in UTF-8.
        {QStringLiteral("a") + QString(40, QChar(0x0301)), QStringLiteral("a") + QString(40, QChar(0x0301)), 1},
        {repetido("\u043ea", 50000), repetido("\u043ea", 50000), 1},
        {repetido("<table><tr><td>", 40), QStringLiteral("<table>"), 40},
        {repetido("<div>", 200) + QStringLiteral("fin"), QStringLiteral("<div>"), 200},
        {QStringLiteral("<table width=\"30000\" cellpadding=\"30000\"><tr><td colspan=\"1000\" rowspan=\"65535\">a"),
         QStringLiteral("<table width=\"30000\" cellpadding=\"30000\"><tr><td colspan=\"1000\" rowspan=\"65535\">"), 1},
        {QStringLiteral("<p style=\"font-size:30000px;margin-left:-90000px\">x</p>"),
         QStringLiteral("style=\"font-size:30000px;margin-left:-90000px\""), 1},
        {fuentes, QStringLiteral("<font face="), 200},
        {repetido("<img src=\"cid:a@b\" alt=\"\">", 300), QStringLiteral("<img src=\"cid:a@b\""), 300},
        {repetido("linea<br>", 20000), QStringLiteral("linea<br>"), 20000},
        {reglas, QStringLiteral("{color:red}"), 4000},
    };
    for (const auto& c : casos) {
        const QString limpio = SaneadorHtml::sanear(c.cuerpo);
        EXPECT_EQ(limpio.count(c.queda), c.veces) << c.cuerpo.left(80).toStdString();
        EXPECT_FALSE(limpio.contains(QChar(0x200B)) || limpio.contains(QLatin1Char('[')))
            << c.cuerpo.left(80).toStdString();
    }
    // The pane reads a source past the cap to there, as a page and as a text, and says so at its
    // end; one within it is read whole. What is sent, quoted or stored (sanear) is never cut.
    // The page holds no more than the pane reads, so read again it is cut no further.
    const QString largo = repetido("<p>palabra</p>", CotasPagina::kFuente / 14 + 10);
    const QString cortado = PaginaMensaje::html(Formato::Html, largo, QString());
    const QString aviso = QStringLiteral("<p style=\"color:#555555;font-style:italic\">") + CotasPagina::avisoCorte() +
                          QStringLiteral("</p></body></html>");
    EXPECT_TRUE(cortado.trimmed().endsWith(aviso)) << cortado.right(300).toStdString();
    EXPECT_LE(cortado.size(), CotasPagina::kFuente);
    EXPECT_GT(cortado.count(QStringLiteral("<p>palabra</p>")), CotasPagina::kFuente / 14 - 200);
    EXPECT_EQ(PaginaMensaje::html(Formato::Html, cortado, QString()), cortado);
    const QString texto =
        PaginaMensaje::html(Formato::Texto, repetido("palabra\n", CotasPagina::kFuente / 8 + 10), QString());
    EXPECT_TRUE(texto.contains(CotasPagina::avisoCorte()));
    EXPECT_EQ(texto.count(QStringLiteral("palabra")), CotasPagina::kFuente / 8);
    const QString entero = PaginaMensaje::html(Formato::Html, largo.left(CotasPagina::kFuente - 1400), QString());
    EXPECT_FALSE(entero.contains(CotasPagina::avisoCorte()));
    for (const QString& enviado : {SaneadorHtml::sanear(largo), SaneadorHtml::textoComoHtml(largo)}) {
        EXPECT_FALSE(enviado.contains(CotasPagina::avisoCorte()));
        EXPECT_EQ(enviado.count(QStringLiteral("palabra")), CotasPagina::kFuente / 14 + 10);
    }
    // A page nested past the parser's depth is shown to there, and says so.
    const QString hondo = SaneadorHtml::sanear(repetido("<div>x", CotasPagina::kProfundidad + 10) +
                                               QStringLiteral("<p>despu&eacute;s</p>"));
    EXPECT_TRUE(hondo.contains(CotasPagina::avisoCorte())) << hondo.right(300).toStdString();
    EXPECT_LT(hondo.count(QStringLiteral("<div>")), CotasPagina::kProfundidad);
    // Never half a surrogate pair at the cut.
    EXPECT_EQ(CotasPagina::corte(QString(CotasPagina::kFuente - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600"),
                                 CotasPagina::kFuente),
              CotasPagina::kFuente - 1);
}

TEST(SaneadorHtmlTest, LaComprobacionDeLaSalidaVeLoQueCargaOCorreYDejaLoPropio) {
    // The check the fuzz harnesses put every output to: it must see each way to load or run.
    for (const char* mala : {"<script>alert(1)</script>",
                             "<iframe></iframe>",
                             "<frameset><frame></frameset>",
                             "<object></object>",
                             "<embed>",
                             "<meta http-equiv=refresh content=\"0;url=http://x/\">",
                             "<link rel=stylesheet href=x.css>",
                             "<base href=http://x/>",
                             "<p onclick=\"x()\">x</p>",
                             "<img src=\"http://127.0.0.1:9/x.png\">",
                             "<img src=\"//127.0.0.1/x.png\">",
                             "<img src=\"../x.png\">",
                             "<img srcset=\"a.png 1x\">",
                             "<table background=\"file:///etc/x\"><tr><td>x</td></tr></table>",
                             "<a href=\" java&#9;script:x()\">x</a>",
                             "<a href=\"data:text/html,x\">x</a>",
                             "<a href=\"vbscript:x\">x</a>",
                             "<p style=\"background:u\\72l(x)\">x</p>",
                             "<style>p{background:ur/**/l(x)}</style>",
                             "<style>@import 'x.css';</style>",
                             "<form action=\"http://x/\"></form>"}) {
        EXPECT_FALSE(SalidaLimpia::faltas(QString::fromUtf8(mala)).isEmpty()) << mala;
    }
    for (const char* buena :
         {"<img src=\"cid:foto.png@01D\"><img src=\"sub/foto.png\"><img src=\"data:image/png;base64,AAAA\">",
          "<a href=\"https://x/\">x</a><a href=\"mailto:a@b\">m</a><a href=\"#arriba\">a</a>",
          "<p style=\"color: red; font-size: 30000px\">x</p><style>p.c{color:red}</style>",
          "<p title=\"<script>\">x</p>"}) {
        EXPECT_EQ(SalidaLimpia::faltas(QString::fromUtf8(buena)), QStringList()) << buena;
    }
}

TEST(SaneadorHtmlTest, NadaDeLoQueElLimpiadorEscribeSeLeeOtraVezComoMarcado) {
    QString reglas;
    for (int i = 0; i < 4000; ++i) reglas += QStringLiteral(".c%1{color:red}").arg(i);
    // Text that reads as markup once its references are decoded again, in every place the
    // cleaner writes: a style sheet (once cut and written back with its references decoded),
    // text, attributes, styles, links, CSS escapes written bare, raw-text elements, CDATA.
    const QString casos[] = {
        QStringLiteral("<style>") + reglas +
            QStringLiteral(
                "&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=\"http://127.0.0.1:9/x.png\"&gt;"
                "</style>") +
            QStringLiteral("<p class=c1>x</p>").repeated(5000),
        QStringLiteral("<p>&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=http://127.0.0.1:9/x.png&gt;</p>"),
        QStringLiteral("<p title=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">x</p>"),
        QStringLiteral("<p style=\"background:u&#114;l(http://127.0.0.1:9/x)\">x</p>"),
        QStringLiteral("<p style=\"background:\\\\75rl(http://127.0.0.1:9/x)\">x</p>"),
        QStringLiteral("<style>p{background:\\\\75rl(http://127.0.0.1:9/x)}</style><p>x</p>"),
        QStringLiteral("<style>p{background:\\5c 75rl(http://127.0.0.1:9/x)}</style><p>x</p>"),
        QStringLiteral("<a href=\"&#106;avascript&#58;alert(1)\">x</a><a href=\"java&Tab;script:alert(1)\">y</a>"),
        QStringLiteral("<p><![CDATA[x><script>alert(1)</script>]]></p>"),
        QStringLiteral("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"),
        QStringLiteral("<textarea>&lt;/textarea&gt;&lt;img src=x onerror=alert(1)&gt;</textarea>"),
        QStringLiteral("<noscript>&lt;/noscript&gt;&lt;img src=http://127.0.0.1:9/x&gt;</noscript>"),
        QStringLiteral("<xmp>&lt;/xmp&gt;&lt;script&gt;alert(1)&lt;/script&gt;</xmp>"),
        QStringLiteral("<!--><script>alert(1)</script>--><p>x</p>"),
        QStringLiteral("<object><style>&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;</style></object>"),
    };
    for (const QString& c : casos) {
        const QString limpio = SaneadorHtml::sanear(c);
        EXPECT_EQ(SalidaLimpia::faltas(limpio), QStringList())
            << c.right(120).toStdString() << "\n-> " << limpio.right(300).toStdString();
        // The cleaner's output is a fixed point: cleaned again, it stays as it is.
        EXPECT_EQ(SaneadorHtml::sanear(limpio), limpio) << c.right(120).toStdString();
    }
}

TEST(PaginaMotorTest, LaPaginaDelMotorNombraCadaArchivoExistenteUnaVezYDejaAfueraLoQueNoEsDeLaCarpetaOPasaSusPixeles) {
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QLatin1Char('/');
    const auto escribir = [&](const QString& nombre, const QByteArray& datos) { escribirEn(carpeta + nombre, datos); };
    const QByteArray foto = CuerposHostiles::pngMono(12, 12);
    // A 48 MP phone photograph stays; 16000 x 16000 (1 GB decoded) is left out.
    const QByteArray telefono = CuerposHostiles::pngMono(8000, 6000);
    const QByteArray enorme = CuerposHostiles::pngMono(16000, 16000);
    escribir(QStringLiteral("foto.png"), foto);
    escribir(QString::fromUtf8("año y más.png"), foto);
    escribir(QStringLiteral("nota.txt"), "no soy una imagen");
    escribir(QStringLiteral("enorme.png"), enorme);
    for (const char* n : {"t1.png", "t2.png", "t3.png"}) escribir(QString::fromLatin1(n), telefono);
    const QString enLinea = QStringLiteral("data:image/png;base64,");
    const QString fotoEnLinea = CuerposHostiles::enLinea(foto);
    const QString enormeEnLinea = CuerposHostiles::enLinea(enorme);

    QString dosMil;
    for (int i = 0; i < 2000; ++i) dosMil += QStringLiteral("<img src=\"foto.png?%1\">").arg(i);
    // 300 spellings of one file, as the engine resolves them.
    QString trescientas;
    for (int k = 1; k <= 100; ++k) {
        for (const QString& nombre :
             {QStringLiteral(".") + QString(k, QLatin1Char('/')) + QStringLiteral("foto.png"),
              QStringLiteral("a/").repeated(k) + QStringLiteral("../").repeated(k) + QStringLiteral("foto.png"),
              QStringLiteral(".\\").repeated(k - 1) + QStringLiteral("%66oto.png")})
            trescientas += QStringLiteral("<img src=\"") + nombre + QStringLiteral("\">");
    }
    escribir(QStringLiteral("pantalla.gif"), CuerposHostiles::gif(16000, 16000));
    escribir(QStringLiteral("cuadro.gif"), CuerposHostiles::gif(1, 1, 16000, 16000));
    escribir(QStringLiteral("chico.gif"), CuerposHostiles::gif(16, 16, 8, 8));
    escribir(QStringLiteral("cortado.gif"), CuerposHostiles::gif(16, 16).left(10));
    escribir(QStringLiteral("dibujo.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>");
    const QString largo = QString(64 * 1024, QLatin1Char('x'));
    struct Caso {
        const char* nombre;
        QString cuerpo;
        QStringList quedan;  // each once, unless `veces` says otherwise
        int veces;
        QStringList noQuedan;
    };
    const Caso casos[] = {
        {"cid:http: nunca llega como http:",
         QStringLiteral("<img src=\"cid:http:tracker.example\"><img src=\"CID:https://127.0.0.1:9/x.png@y\">"),
         {},
         1,
         {QStringLiteral("src="), QStringLiteral("http"), QStringLiteral("tracker")}},
        {"cid: nombra el archivo de su parte",
         QStringLiteral("<img src=\"cid:foto.png@01D\">"),
         {QStringLiteral("<img src=\"foto.png\">")},
         1,
         {QStringLiteral("cid:")}},
        {"los archivos que faltan se dejan afuera",
         QStringLiteral("<img src=\"falta.png\"><img src=\"cid:falta.png@x\"><table background=\"otra.png\"><tr>"
                        "<td>x</td></tr></table><img src=\"nota.txt\"><img src=\"\"><img src=\"?x\">"),
         {},
         1,
         {QStringLiteral("src="), QStringLiteral("background=")}},
        {"foto.png?N dos mil veces es un solo nombre",
         dosMil,
         {QStringLiteral("<img src=\"foto.png\">")},
         2000,
         {QStringLiteral("?")}},
        {"un nombre escrito de dos maneras es uno",
         QString::fromUtf8("<img src=\"año y más.png#a\"><img src=\"a%C3%B1o%20y%20m%C3%A1s.png\">"
                           "<img src=\"a%c3%b1o y m%C3%A1s.png\">"),
         {QStringLiteral("<img src=\"a%C3%B1o%20y%20m%C3%A1s.png\">")},
         3,
         {}},
        {"la foto de teléfono queda y la de 16000 x 16000 no",
         QStringLiteral("<img src=\"enorme.png\"><img src=\"%1\"><img src=\"t1.png\">").arg(enormeEnLinea),
         {QStringLiteral("<img src=\"t1.png\">")},
         1,
         {QStringLiteral("enorme"), enLinea}},
        {"la página no pasa de su cuenta de píxeles",
         QStringLiteral("<img src=\"t1.png\"><img src=\"t2.png\"><img src=\"t3.png\"><img src=\"%1\">")
             .arg(fotoEnLinea),
         {QStringLiteral("<img src=\"t1.png\">"), QStringLiteral("<img src=\"t2.png\">"),
          QStringLiteral("<img src=\"%1\">").arg(fotoEnLinea)},
         1,
         {QStringLiteral("t3.png")}},
        {"una imagen en línea que no se lee se deja afuera",
         QStringLiteral("<img src=\"data:image/png;base64,AAAA\"><img src=\"data:image/gif,GIF89a\">"),
         {},
         1,
         {QStringLiteral("src=")}},
        // Shown mail generates no text of its sheets', long or short.
        {"el texto generado no se muestra",
         QStringLiteral("<style>p::before{content:\"%1\"} q::after { CONTENT : \"- \" }</style>"
                        "<p style=\"quotes:'%1' '%1'\">x</p><q>y</q>")
             .arg(largo),
         {QStringLiteral("<q>y</q>")},
         1,
         {largo, QStringLiteral("content"), QStringLiteral("CONTENT"), QStringLiteral("quotes")}},
        {"un archivo escrito de 300 maneras es un solo nombre",
         trescientas,
         {QStringLiteral("<img src=\"foto.png\">")},
         300,
         {QStringLiteral("./"), QStringLiteral(".."), QStringLiteral("%66"), QStringLiteral("a/")}},
        {"lo que sube más de lo que bajó sale de la carpeta",
         QStringLiteral("<img src=\"a/../../foto.png\"><img src=\"./../foto.png\"><img src=\"%2e%2e/foto.png\">"
                        "<img src=\"a/..%2f..%5cfoto.png\"><img src=\".//..//foto.png\">"),
         {},
         1,
         {QStringLiteral("src=")}},
        {"un GIF se juzga por su pantalla y por cada cuadro",
         QStringLiteral("<img src=\"pantalla.gif\"><img src=\"cuadro.gif\"><img src=\"%1\"><img src=\"%2\">"
                        "<img src=\"chico.gif\">")
             .arg(CuerposHostiles::gifEnLinea(CuerposHostiles::gif(16000, 16000)),
                  CuerposHostiles::gifEnLinea(CuerposHostiles::gif(1, 1, 16000, 16000))),
         {QStringLiteral("<img src=\"chico.gif\">")},
         1,
         {QStringLiteral("pantalla"), QStringLiteral("cuadro"), QStringLiteral("data:")}},
        {"una cabecera ilegible o desconocida cuenta como pasada",
         QStringLiteral("<img src=\"cortado.gif\"><img src=\"dibujo.svg\"><img src=\"nota.txt\">"),
         {},
         1,
         {QStringLiteral("src=")}},
        // Shown mail keeps no custom property nor the text it would generate.
        {"una propiedad propia no se muestra, ni el texto que genera",
         QStringLiteral("<style>:root{--x:\"%1\"; --corto: \"- \"; --letra: \"Segoe UI\", Arial}"
                        " p::before{content:var(--x)} q::before{content:\"a\" var(--corto)}"
                        " b{--y:var(--x) var(--x)} b::after{list-style:var(--y)}</style>"
                        "<p style=\"--z:'%1'\">x</p><q>y</q>")
             .arg(largo),
         {QStringLiteral("<q>y</q>")},
         1,
         {largo, QStringLiteral("--"), QStringLiteral("content:"), QStringLiteral("list-style:var")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const bool editor : {false, true}) {
            const QString pagina = editor ? PaginaMensaje::htmlEntero(c.cuerpo, carpeta)
                                          : PaginaMensaje::html(Formato::Html, c.cuerpo, carpeta);
            const QString corta = pagina.left(600);
            EXPECT_EQ(SalidaLimpia::faltas(pagina), QStringList());
            for (const QString& q : c.quedan)
                EXPECT_EQ(pagina.count(q), c.veces) << q.left(80).toStdString() << "\n" << corta.toStdString();
            for (const QString& q : c.noQuedan)
                EXPECT_FALSE(pagina.contains(q)) << q.left(80).toStdString() << "\n" << corta.toStdString();
        }
    }
    // What is sent keeps what the sender wrote: the cid: form, the names, the generated text.
    const QString enviado = SaneadorHtml::sanear(casos[0].cuerpo + casos[3].cuerpo.left(200) + casos[8].cuerpo +
                                                 casos[std::size(casos) - 1].cuerpo);
    for (const QString& queda : {QStringLiteral("cid:http:tracker.example"), QStringLiteral("foto.png?1"), largo,
                                 QStringLiteral("content:var(--x)"), QStringLiteral("--z:'") + largo})
        EXPECT_TRUE(enviado.contains(queda)) << queda.left(80).toStdString();
}

TEST(PaginaMotorTest, CadaImagenSeMidePorCadaMedidaQueElMotorDecodificaYUnaCabeceraIlegibleCuentaComoPasada) {
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8 & 0xFF); };
    const auto le32 = [&](qint64 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16 & 0xFFFF)); };
    const auto be16 = [](int v) { return QByteArray(1, char(v >> 8 & 0xFF)) + char(v & 0xFF); };
    const auto guardada = [](int ancho, int alto, const char* formato) {
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        imagen.fill(Qt::gray);
        QByteArray r;
        QBuffer b(&r);
        b.open(QIODevice::WriteOnly);
        imagen.save(&b, formato);
        return r;
    };
    // A JPEG's segments up to its frame header `sof`: an APP0, then what comes `antes`.
    const auto jpeg = [&](int sof, int ancho, int alto, const QByteArray& antes) {
        return "\xFF\xD8\xFF\xE0" + be16(16) + QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14) + antes + '\xFF' + char(sof) +
               be16(17) + '\x08' + be16(alto) + be16(ancho) + QByteArray(10, '\1') + "\xFF\xDA" + be16(2) + "\xFF\xD9";
    };
    const auto riff = [&](const char* trozo, const QByteArray& datos) {
        return "RIFF" + le32(datos.size() + 12) + "WEBP" + trozo + le32(datos.size()) + datos;
    };
    const auto bmp = [&](const QByteArray& cabecera) { return "BM" + le32(54) + le32(0) + le32(54) + cabecera; };
    const QByteArray pngEnorme = CuerposHostiles::pngMono(16000, 16000).left(33);
    // A GIF whose second frame, after an extension, lies past its screen.
    const QByteArray dosCuadros = CuerposHostiles::gif(10, 10).chopped(1) +
                                  QByteArray("\x21\xF9\x04\0\0\0\0\0\x2C", 9) + le16(0) + le16(5) + le16(3000) +
                                  le16(8) + QByteArray("\0\2\2\x44\1\0\x3B", 7);
    const qint64 kPasada = -1;
    const struct {
        const char* nombre;
        QByteArray imagen;
        qint64 pixeles;
    } casos[] = {
        {"PNG", CuerposHostiles::pngMono(300, 200), 300 * 200},
        {"PNG cortado", CuerposHostiles::pngMono(300, 200).left(20), kPasada},
        {"JPEG", guardada(40, 30, "JPG"), 40 * 30},
        {"JPEG progresivo tras relleno y bytes sueltos", jpeg(0xC2, 16000, 9000, "xy\xFF\xFF"), 16000LL * 9000},
        {"JPEG aritmético sin pérdida tras una tabla DHT", jpeg(0xCF, 7, 9, "\xFF\xC4" + be16(4) + "ab"), 7 * 9},
        {"JPEG con los datos antes del cuadro", "\xFF\xD8\xFF\xDA" + be16(2) + jpeg(0xC0, 1, 1, {}), kPasada},
        {"JPEG sin cuadro", QByteArray("\xFF\xD8\xFF\xD9"), kPasada},
        {"GIF de pantalla 16000 x 16000", CuerposHostiles::gif(16000, 16000), 16000LL * 16000},
        {"GIF de cuadro 16000 x 16000", CuerposHostiles::gif(1, 1, 16000, 16000), 16000LL * 16000},
        {"GIF de un cuadro que pasa la pantalla tras otro", dosCuadros, 3000 * 13},
        {"GIF cortado en su cabecera", CuerposHostiles::gif(16, 16).left(10), kPasada},
        {"WebP VP8X", riff("VP8X", QByteArray(4, '\0') + le16(4999) + '\0' + le16(3999) + '\0'), 5000 * 4000},
        {"WebP VP8L", riff("VP8L", '\x2F' + le32(299 | 199 << 14) + QByteArray(5, '\0')), 300 * 200},
        {"WebP VP8", riff("VP8 ", QByteArray(3, '\0') + "\x9D\x01\x2A" + le16(640) + le16(480)), 640 * 480},
        {"BMP", guardada(7, 5, "BMP"), 7 * 5},
        {"BMP de arriba abajo", bmp(le32(40) + le32(20) + le32(-10) + le16(1) + le16(24)), 20 * 10},
        {"BMP de cabecera vieja", bmp(le32(12) + le16(30) + le16(20) + le16(1) + le16(24)), 30 * 20},
        {"ICO de 16 x 16 que guarda un PNG de 16000 x 16000",
         le16(0) + le16(1) + le16(1) + QByteArray("\x10\x10\0\0", 4) + le16(1) + le16(32) + le32(33) + le32(22) +
             pngEnorme,
         16000LL * 16000},
        {"CUR de 256 x 256 con su mapa de bits",
         le16(0) + le16(2) + le16(1) + QByteArray(4, '\0') + le16(1) + le16(32) + le32(40) + le32(22) + le32(40) +
             le32(32) + le32(64) + le16(1) + le16(32),
         256 * 256},
        {"ICO cuya entrada no está",
         le16(0) + le16(1) + le16(1) + QByteArray("\x10\x10\0\0", 4) + le16(1) + le16(32) + le32(40) + le32(900),
         kPasada},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>", kPasada},
        {"nada", QByteArray(), kPasada},
    };
    for (const auto& c : casos) EXPECT_EQ(ReferenciasPagina::pixeles(c.imagen), c.pixeles) << c.nombre;
}

// A picture of the message's own that the pane leaves out says so in its place, with the
// reason, as plain text the page maker writes; the editor's page and what is sent carry no such
// text. A name of no file of the folder is left out unsaid, as a remote picture is.
TEST(PaginaMotorTest, CadaImagenPropiaQueElPanelDejaAfueraDiceEnSuLugarPorQue) {
    using CotasPagina::Omision;
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QLatin1Char('/');
    const auto escribir = [&](const QString& nombre, const QByteArray& datos) { escribirEn(carpeta + nombre, datos); };
    const QByteArray svg =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>";
    escribir(QStringLiteral("dibujo.svg"), svg);
    escribir(QStringLiteral("foto.avif"), QByteArray("\0\0\0\x1C"
                                                     "ftypavif\0\0\0\0avifmif1miaf",
                                                     28) +
                                              QByteArray(64, '\0'));
    escribir(QStringLiteral("nota.txt"), "no soy una imagen");
    escribir(QStringLiteral("enorme.png"), CuerposHostiles::pngMono(16000, 16000));
    const QByteArray telefono = CuerposHostiles::pngMono(8000, 6000);
    for (const char* n : {"t1.png", "t2.png", "t3.png"}) escribir(QString::fromLatin1(n), telefono);
    const QByteArray punto = CuerposHostiles::pngMono(1, 1);
    QString muchas;
    for (int i = 0; i <= CotasPagina::kArchivosPagina; ++i) {
        escribir(QStringLiteral("p%1.png").arg(i), punto);
        muchas += QStringLiteral("<img src=\"p%1.png\">").arg(i);
    }
    const QString svgEnLinea = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(svg.toBase64());
    const auto aviso = [](Omision m, const char* formato = "") {
        return CotasPagina::avisoImagen(m, QString::fromLatin1(formato));
    };
    const struct {
        const char* nombre;
        QString cuerpo;
        QStringList avisos;  // in the page's order, each in the place of its picture
    } casos[] = {
        {"SVG y AVIF de la carpeta, un SVG en línea, un archivo que no es imagen",
         QStringLiteral("<p>a<img src=\"dibujo.svg\">b<img src=\"cid:foto.avif@x\">c<img src=\"%1\">d"
                        "<img src=\"nota.txt\">e</p>")
             .arg(svgEnLinea),
         {aviso(Omision::Formato, "SVG"), aviso(Omision::Formato, "AVIF"), aviso(Omision::Formato, "SVG"),
          aviso(Omision::Formato)}},
        {"una imagen demasiado grande y la que pasa la cuenta de la página",
         QStringLiteral("<img src=\"enorme.png\"><img src=\"t1.png\"><img src=\"t2.png\"><img src=\"t3.png\">"),
         {aviso(Omision::Grande), aviso(Omision::Pagina)}},
        {"la que pasa la cuenta de archivos", muchas, {aviso(Omision::Cantidad)}},
        {"lo que no es de la carpeta no se dice",
         QStringLiteral("<img src=\"falta.png\"><img src=\"../fuera.svg\">"),
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString pagina = PaginaMensaje::html(Formato::Html, c.cuerpo, carpeta);
        EXPECT_EQ(SalidaLimpia::faltas(pagina), QStringList());
        // As the engine reads the page (its writer spells "á" as an entity).
        QTextDocument leida;
        leida.setHtml(pagina);
        const QString texto = leida.toPlainText();
        QStringList vistos;
        for (qsizetype i = texto.indexOf(QStringLiteral("[Imagen")); i >= 0;
             i = texto.indexOf(QStringLiteral("[Imagen"), i + 1))
            vistos << texto.mid(i, texto.indexOf(u']', i) + 1 - i);
        EXPECT_EQ(vistos, c.avisos) << pagina.left(800).toStdString();
        // Each in the place of its picture, as text of the page's own (a span before the image).
        EXPECT_EQ(pagina.count(QStringLiteral("]</span><img")), c.avisos.size());
        EXPECT_FALSE(PaginaMensaje::htmlEntero(c.cuerpo, carpeta).contains(QStringLiteral("[Imagen")));
        EXPECT_FALSE(SaneadorHtml::sanear(c.cuerpo).contains(QStringLiteral("[Imagen")));
    }
    EXPECT_EQ(aviso(Omision::Formato, "SVG"),
              QStringLiteral("[Imagen SVG no mostrada: el visor no muestra ese formato]"));
}

TEST(PaginaMotorTest, ElTopeDelPanelCuentaTextoYMarcadoNoLasImagenesEnLineaYLoEnviadoLasLlevaEnteras) {
    // A pasted photograph of about 1.7 MB (2.2 MB in base64), then the words that close the mail.
    QImage ruido(800, 700, QImage::Format_RGB32);
    quint32 semilla = 7;
    for (int y = 0; y < ruido.height(); ++y) {
        auto* fila = reinterpret_cast<quint32*>(ruido.scanLine(y));
        for (int x = 0; x < ruido.width(); ++x) fila[x] = semilla = semilla * 1664525u + 1013904223u;
    }
    const QString foto = CuerposHostiles::enLinea(CuerposHostiles::png(ruido));
    ASSERT_GT(foto.size(), CotasPagina::kFuente);
    const QString cuerpo = QStringLiteral("<p>Adjunto la foto:</p><img src=\"%1\"><p>Saludos, Ana</p>").arg(foto);
    const QString pagina = PaginaMensaje::html(Formato::Html, cuerpo, QString());
    EXPECT_TRUE(pagina.contains(QStringLiteral("<p>Saludos, Ana</p>"))) << pagina.right(200).toStdString();
    EXPECT_FALSE(pagina.contains(CotasPagina::avisoCorte()));
    EXPECT_TRUE(pagina.contains(QStringLiteral("<img src=\"%1\">").arg(foto)));
    // Sent, quoted or stored, the body is whole, picture and words, with no line of the pane's.
    const QString enviado = SaneadorHtml::sanear(cuerpo + QStringLiteral("<p>palabra</p>").repeated(200000));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<img src=\"%1\">").arg(foto)));
    EXPECT_EQ(enviado.count(QStringLiteral("<p>palabra</p>")), 200000);
    EXPECT_FALSE(enviado.contains(CotasPagina::avisoCorte()));
}

TEST(SaneadorHtmlTest, MostradoEnElNavegadorDelMensajeNoLlegaNingunPedidoAlServidorDePrueba) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    // The listener does see a connection when one is made.
    {
        QTcpSocket prueba;
        prueba.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
        ASSERT_TRUE(prueba.waitForConnected(5000));
        ASSERT_TRUE(servidor.waitForNewConnection(5000));
        delete servidor.nextPendingConnection();
    }
    const QString hostil = cuerpoHostil(servidor.serverPort());
    QTemporaryDir carpeta;
    for (const bool limpio : {true, false}) {
        SCOPED_TRACE(limpio ? "limpio" : "sin limpiar: el navegador se niega igual");
        NavegadorMensaje n;
        n.setCarpeta(carpeta.path() + QLatin1Char('/'));
        n.resize(800, 600);
        n.show();
        PaginaSinPreparar::mostrarHtml(
            n, limpio ? PaginaMensaje::html(Formato::Html, hostil, carpeta.path() + QLatin1Char('/')) : hostil);
        // Loaded: every resource the page names has been asked for by now.
        ASSERT_TRUE(esperarPagina(&n)) << "shown instead: " << textoDe(&n).toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(textoDe(&n).contains(QString::fromUtf8("Hola Ana, ¿cómo está?")));
        EXPECT_FALSE(servidor.hasPendingConnections());
        EXPECT_FALSE(servidor.waitForNewConnection(0));
        // The cleaned page names nothing that would be refused; the raw one is refused by the
        // engine (remote addresses from a local page) or by the pane's filter.
        if (limpio) {
            EXPECT_EQ(n.rechazados(), 0) << n.ejemplosRechazados().join(QLatin1Char(' ')).toStdString();
        }
    }
}

}  // namespace

namespace {
// How many times `propiedad` is still a property the engine applies in `html` (not one renamed out).
int aplicadas(const QString& html, const QString& propiedad) {
    const QRegularExpression activa(QStringLiteral("(?<![-\\w])%1\\s*:").arg(QRegularExpression::escape(propiedad)),
                                    QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (QRegularExpressionMatchIterator i = activa.globalMatch(html); i.hasNext(); i.next()) ++n;
    return n;
}
}  // namespace

// Every page shown (the pane's, the editor's quote) keeps only the CSS mail is written with, when
// it is made, before the engine draws a frame of it: nothing moves and nothing makes the
// display compositor draw a surface apart, however many; what is sent, quoted or stored keeps
// the sender's styles.
TEST(PaginaMotorTest, LaPaginaMostradaSoloGuardaElCssDelCorreoYLoEnviadoLoConservaTodo) {
    using PaginaMensaje::Formato;
    const QString borrosas = CuerposHostiles::capas(1000, QStringLiteral("filter:blur(24px);will-change:transform"));
    for (const QString& mostrada :
         {PaginaMensaje::html(Formato::Html, borrosas, QString()), PaginaMensaje::htmlEntero(borrosas, QString())}) {
        EXPECT_EQ(aplicadas(mostrada, QStringLiteral("filter")), 0);
        EXPECT_EQ(aplicadas(mostrada, QStringLiteral("will-change")), 0);
        EXPECT_EQ(aplicadas(mostrada, QStringLiteral("position")), 0);
        EXPECT_EQ(aplicadas(mostrada, QStringLiteral("background")), 1000);
        EXPECT_TRUE(mostrada.contains(QStringLiteral("capa 999")));
    }
    const QString enviada = SaneadorHtml::sanear(borrosas);
    EXPECT_EQ(aplicadas(enviada, QStringLiteral("filter")), 1000);
    EXPECT_EQ(aplicadas(enviada, QStringLiteral("position")), 1000);
    // One rule of a sheet may match every element of the page: the rule goes.
    const QString regla = QStringLiteral("<style>div{-webkit-backdrop-filter:blur(9px)}</style>") +
                          QStringLiteral("<div>x</div>").repeated(100);
    EXPECT_EQ(
        aplicadas(PaginaMensaje::html(Formato::Html, regla, QString()), QStringLiteral("-webkit-backdrop-filter")), 0);

    // Nothing moves, however it is written; the text stays.
    const QString movil = QStringLiteral(
        "<style>@keyframes p{to{opacity:0}} @-webkit-keyframes p{to{opacity:0}} p{ANIMATION : p 1s infinite;"
        "-webkit-transition:all 1s} b{\\61nimation-name:p}</style><p style=\"transition-duration:2s;"
        "animation:p 2s\">Factura</p><b>x</b><marquee>Pague ya</marquee>");
    for (const QString& quieta :
         {PaginaMensaje::html(Formato::Html, movil, QString()), PaginaMensaje::htmlEntero(movil, QString())}) {
        for (const char* p : {"animation", "animation-name", "transition", "-webkit-transition", "transition-duration"})
            EXPECT_EQ(aplicadas(quieta, QString::fromLatin1(p)), 0) << p;
        EXPECT_FALSE(quieta.contains(QStringLiteral("keyframes"), Qt::CaseInsensitive));
        EXPECT_FALSE(quieta.contains(QStringLiteral("<marquee"), Qt::CaseInsensitive));
        EXPECT_TRUE(quieta.contains(QStringLiteral("Pague ya")));
    }
    const QString movilEnviada = SaneadorHtml::sanear(movil);
    EXPECT_EQ(aplicadas(movilEnviada, QStringLiteral("animation")), 2);
    EXPECT_TRUE(movilEnviada.contains(QStringLiteral("@keyframes")));
    EXPECT_TRUE(movilEnviada.contains(QStringLiteral("<marquee")));
}

// An inline picture's data is read as the engine reads it: percent-decoded, then base64 with
// only blanks passed over. Read otherwise ("%2F" as "2F"), the header read is not the picture
// the engine paints.
TEST(PaginaMotorTest, LosDatosDeUnaImagenEnLineaSeLeenComoLosLeeElMotor) {
    const QByteArray gif = CuerposHostiles::gif(16000, 16000);
    const QString base64 = QString::fromLatin1(gif.toBase64());
    QString escapada;
    for (const QChar c : base64)
        escapada += c.isLetter() && c.unicode() % 3 == 0 ? QStringLiteral("%%1").arg(c.unicode(), 2, 16) : QString(c);
    ASSERT_NE(escapada, base64);
    EXPECT_EQ(ReferenciasPagina::datosEnLinea(escapada, true), gif);
    EXPECT_EQ(ReferenciasPagina::pixeles(ReferenciasPagina::datosEnLinea(escapada, true)), 16000LL * 16000);
    EXPECT_EQ(ReferenciasPagina::datosEnLinea(base64.left(8) + QStringLiteral(" \n") + base64.mid(8), true), gif);
    // A character outside base64, escaped or not, fails the picture for the engine.
    EXPECT_TRUE(
        ReferenciasPagina::datosEnLinea(base64.left(8) + QStringLiteral("%25") + base64.mid(8), true).isEmpty());
    EXPECT_TRUE(ReferenciasPagina::datosEnLinea(base64.left(8) + QStringLiteral("*") + base64.mid(8), true).isEmpty());
    // In the page, such a picture is left out by its pixels.
    const QString pagina =
        PaginaMensaje::html(PaginaMensaje::Formato::Html,
                            QStringLiteral("<img src=\"data:image/gif;base64,%1\">").arg(escapada), QString());
    EXPECT_FALSE(pagina.contains(QStringLiteral("data:image/gif")));
}
