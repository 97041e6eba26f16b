// The HTML helpers of the sending windows: plain text made into a page and into the mail's
// HTML, Windows colours made
// into HTML colours, and the style sheet of the mailed pages written from the classifications.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fixtures/SesionDatabaseTest.h"
#include "mail_send/GenerarHojaEstilos.h"
#include "mail_send/HtmlCorreo.h"

namespace {

// The tests run tables of input and expected output through the three string converters, then run
// the style sheet generator against a session database and a temporary folder. For the sheet the
// order is fixed: seed fills TA_CLASIFICACIONES, GenerarHojaEstilos writes the file, and only then
// can lineas() read it back. The line counts follow one rule: 33 fixed lines, plus one for each
// classification that has a colour.
TEST(TextoAHtmlTest, EnvuelveElTextoYMarcaCadaFinDeLinea) {
    struct Caso {
        const char* cuerpo;
        const char* documento;
        const char* cuerpoDespues;
    };
    // The line-end cases differ on purpose: CR LF and a lone LF both give one <BR> followed by a
    // line feed, while a lone CR gives <BR> with nothing after it.
    const Caso casos[] = {
        {"Hola", "<HTML><BODY>Hola</BODY></HTML>", "Hola"},
        {"Linea 1\r\nLinea 2", "<HTML><BODY>Linea 1<BR>\nLinea 2</BODY></HTML>", "Linea 1<BR>\nLinea 2"},
        {"Linea 1\nLinea 2\r", "<HTML><BODY>Linea 1<BR>\nLinea 2<BR></BODY></HTML>", "Linea 1<BR>\nLinea 2<BR>"},
        {"a < b & c > d", "<HTML><BODY>a &lt; b &amp; c &gt; d</BODY></HTML>", "a &lt; b &amp; c &gt; d"},
        {"", "<HTML><BODY></BODY></HTML>", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuerpo);
        // The variable cannot be const or a temporary: TextoAHtml returns the whole page and also
        // rewrites its argument into the escaped body, which the second check reads after the
        // call.
        QString cuerpo = QString::fromUtf8(c.cuerpo);
        EXPECT_EQ(TextoAHtml(cuerpo), QString::fromUtf8(c.documento));
        EXPECT_EQ(cuerpo, QString::fromUtf8(c.cuerpoDespues));
    }
}

// Typed text shows as typed: an order's columns (blanks, tabs) kept by pre-wrap, its lines, and
// nothing typed ever markup, inside an element or an attribute.
TEST(TextoComoHtmlTest, GuardaBlancosYTabulacionesYNadaSeVuelveMarcado) {
    // CR LF counts as one break, so two in a row give exactly two <br>. Quotes stay as typed, and
    // only the ampersand and angle brackets are escaped.
    const std::pair<const char*, const char*> casos[] = {
        {"Cant.\tArticulo   Precio\r\n2\tTornillo", "Cant.\tArticulo   Precio<br>2\tTornillo"},
        {"a\rb\nc", "a<br>b<br>c"},
        {"<b>\"x\" & 'y'</b>", "&lt;b&gt;\"x\" &amp; 'y'&lt;/b&gt;"},
        {"a\r\n\r\nb", "a<br><br>b"},
    };
    for (const auto& [texto, html] : casos)
        EXPECT_EQ(TextoComoHtml(QString::fromUtf8(texto)), QStringLiteral("<div style=\"white-space:pre-wrap\">") +
                                                               QString::fromUtf8(html) + QStringLiteral("</div>"))
            << texto;
    // An empty text gives an empty result, without the wrapping div.
    EXPECT_EQ(TextoComoHtml(QString()), QString());
}

TEST(ColorAHtmlTest, ConvierteAzulVerdeRojoEnRojoVerdeAzul) {
    // The lowest byte is red: 1193046 is 0x123456, so red is 56, green 34 and blue 12. A negative
    // number keeps its low three bytes: -2147483643 is 0x80000005 and gives 050000. Blanks around
    // the number are ignored, and text that is no number gives black.
    const std::pair<const char*, const char*> casos[] = {
        {"255", "#FF0000"},   {"65280", "#00FF00"}, {"16711680", "#0000FF"}, {"0", "#000000"},
        {" 12632256 ", "#C0C0C0"}, {"1193046", "#563412"}, {"-2147483643", "#050000"}, {"rojo", "#000000"},
    };
    for (const auto& [color, html] : casos) EXPECT_EQ(ColorAHtml(QString::fromUtf8(color)), QString::fromUtf8(html)) << color;
}

class GenerarHojaEstilosTest : public SesionDatabaseTest {
protected:
    QStringList lineas() {
        QFile f(carpeta.filePath(QStringLiteral("Style_VavoVUZU.css")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "a line not ended by CR LF";
        QStringList l = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        // The file ends with CR LF, so the split leaves one empty string after it; without this
        // removal every count would be one too high.
        l.removeLast();
        return l;
    }
    QTemporaryDir carpeta;
};

TEST_F(GenerarHojaEstilosTest, EscribeUnaReglaPorClasificacionConColorEntreLasReglasFijas) {
    // The NULL colour must produce no rule, and the blanks around B7 must not reach the class
    // name.
    seed("INSERT INTO TA_CLASIFICACIONES (Codigo, Descripcion, Color) VALUES ('01', 'Urgente', 255);"
         "INSERT INTO TA_CLASIFICACIONES (Codigo, Descripcion, Color) VALUES ('02', 'Sin color', NULL);"
         "INSERT INTO TA_CLASIFICACIONES (Codigo, Descripcion, Color) VALUES (' B7 ', 'Espacios', 65280);");
    // Twice: the second writing replaces the first.
    GenerarHojaEstilos(carpeta.path());
    GenerarHojaEstilos(carpeta.path());

    const QStringList l = lineas();
    // 33 fixed lines plus the two coloured classifications; a second run that appended would give
    // more.
    ASSERT_EQ(l.size(), 35);
    EXPECT_EQ(l.first(), "/* Rizazer ez Uvurovizire: style sheet */");
    EXPECT_EQ(l.at(2), "/* Background de página */");
    EXPECT_EQ(l.at(21), ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(l.at(22), ".TableRowClasificacion01{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(l.at(23), ".TableRowClasificacionB7{ background: #00FF00; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(l.at(24), ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    EXPECT_EQ(l.last(), ".BotonDisabled {background-color:#CCCCFF; color:#000000;}");
}

TEST_F(GenerarHojaEstilosTest, UnaTablaVaciaDaLasReglasFijasYUnaFallaLlegaAlLlamador) {
    // A trailing backslash on the folder is accepted: lineas() still finds the sheet directly
    // inside it.
    GenerarHojaEstilos(carpeta.path() + QStringLiteral("\\"));
    EXPECT_EQ(lineas().size(), 33);

    EXPECT_THROW(GenerarHojaEstilos(carpeta.filePath(QStringLiteral("no-existe/ni-esta"))), BuzonError);
    seed("DROP TABLE TA_CLASIFICACIONES");
    // The query fails while a good sheet is already on disk, so a generator that emptied the file
    // before reading the table would fail the next check.
    EXPECT_THROW(GenerarHojaEstilos(carpeta.path()), BuzonError);
    EXPECT_EQ(lineas().size(), 33) << "the sheet written before must stay whole";
}

}  // namespace
