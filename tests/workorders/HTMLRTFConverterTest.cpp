/*
 * Checks how the HTML of a message is turned into RTF, first on the exact text written and at the
 * end through the rich-text reader. The output is a header with font and colour tables, then the
 * body, then a closing brace. `cuerpo` cuts away the ends so that the tag cases compare only the
 * body. The converter rewrites the string it is given, so most tests call it through `convertir`,
 * which works on a copy. The table tests also cover very large inputs, where the size of the
 * output and the cell positions matter.
 */
#include "workorders/HTMLRTFConverter.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "richtext/RtfReader.h"

using namespace HTMLRTFConverter;

namespace {

// The tables every document starts with. Fonts 0 and 1 are taken, and the empty first colour makes
// black 1, red 2, green 3 and blue 4. What a message adds therefore starts at \f2 and \cf5.
const QString kCabecera = QStringLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset0 MS "
    "Sans Serif;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"
    "\\red0\\green0\\blue255;}\r\n\\pard\\plain\\tx0");

// Taking the text by value lets the converter rewrite this copy and lets the tests pass literals.
QString convertir(QString html) { return ConvertirHTMLaRTF(html); }

// What the scan wrote, between the tables and the closing brace.
QString cuerpo(const QString& rtf) {
    // The first marker closes the header. What follows holds at least the closing brace, which
    // `chopped` takes off.
    const QString marca = QStringLiteral("\\pard\\plain\\tx0");
    const qsizetype p = rtf.indexOf(marca);
    return p < 0 ? QString() : rtf.mid(p + marca.size()).chopped(1);
}

struct Caso {
    const char* nombre;
    QString html;
    QString cuerpo;
};

TEST(HTMLRTFConverterTest, CuerpoDeCadaEtiqueta) {
    // Each run of text is preceded by the current size in half points, 24 unless a FONT changes
    // it. A colour is appended even if the default table already has it, so red becomes 5 and not
    // 2. Closing a FONT resets format and colour but not the size, and the next text goes back to
    // the first added face. Tag names count in capitals in several cases: <BR> starts a paragraph,
    // while <br/> and <strong> write nothing.
    const QList<Caso> casos = {
        {"sin etiquetas", "", ""},
        {"texto solo se conserva", "Hola", "\\fs24 Hola"},
        {"texto antes y despues de las etiquetas se conserva", "Hello<b>x</b>bye",
         "\\fs24 Hello\\b1\\fs24 x\\b0\\fs24 bye"},
        {"strong en minusculas no se reescribe", "<strong>x</strong>", "\\fs24 x"},
        {"italica y subrayado", "<EM>a</EM><u>b</u>", "\\i1\\fs24 a\\i0\\ul1\\fs24 b\\ul0"},
        {"nbsp es un blanco, otras entidades quedan", "<p>a&nbsp;b&amp;c</p>",
         "\\fs24 a b&amp;c\r\n\\par "},
        {"llaves y barras se escapan", "<p>{a}\\b</p>", "\\fs24 \\{a\\}\\\\b\r\n\\par "},
        {"saltos de linea y parrafos", "uno<BR>dos<br/>tres", "\\fs24 uno\r\n\\par \\fs24 dos\\fs24 tres"},
        {"CR LF se quita", "<b>a\r\nb</b>", "\\b1\\fs24 ab\\b0"},
        {"letras acentuadas en siete bits", "<p>Canción ñandú €</p>",
         "\\fs24 Canci\\'f3n \\'f1and\\'fa \\'80\r\n\\par "},
        {"caracter fuera de Windows-1252", "<p>Ω</p>", "\\fs24 \\u937?\r\n\\par "},
        {"ejemplo de FONT con cara, tamanio y color",
         "<FONT FACE=\"Arial\" SIZE=\"2\" COLOR=\"#FF0000\">Hola <B>mundo</B></FONT>",
         "\\f2\\cf5\\fs20 Hola \\b1\\fs20 mundo\\b0\\plain\\cf1"},
        {"FONT sin cara cerrada vuelve a la primera cara y el tamanio sobrevive",
         "<FONT FACE=\"Verdana\">a</FONT><FONT SIZE=5>b</FONT><P>c",
         "\\f2\\fs24 a\\plain\\cf1\\fs36 b\\plain\\cf1\\f2\\fs36 c"},
        {"FONT sin cara y sin caras previas usa la 0", "<FONT SIZE=1>a</FONT><I>b",
         "\\fs15 a\\plain\\cf1\\i1\\f0\\fs15 b"},
        {"tamanio que no cabe en 16 bits no cambia", "<FONT SIZE=99999>x", "\\fs24 x"},
        {"color de fondo de estilo leido entero",
         "<SPAN STYLE=\"BACKGROUND-COLOR: #0000FF\">x</SPAN>", "\\highlight5\\fs24 x"},
        {"BGCOLOR en mayusculas es un color nuevo", "<TD BGCOLOR=\"#00ff00\">x", "\\highlight5\\fs24 x"},
        {"vinculo conserva mayusculas y usa el color 4", "<a href=\"http://Ejemplo.com/Ruta\">ver</a>",
         "\\ul1\\cf4<http://Ejemplo.com/Ruta>\\ul0\\fs24 ver"},
        {"HREF sin comillas no escribe nada", "<A HREF=x>ver</A>", "\\fs24 ver"},
        {"estilo se escribe como texto", "<STYLE>p {x}</STYLE>", "\\fs24 p \\{x\\}"},
        {"menor sin mayor es texto", "a <b>x</b> 3 < 4", "\\fs24 a \\b1\\fs24 x\\b0\\fs24  3 \\fs24 < 4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString rtf = convertir(c.html);
        EXPECT_TRUE(rtf.endsWith(u'}'));
        // Comparing as standard strings makes a failure print readable text.
        EXPECT_EQ(cuerpo(rtf).toStdString(), c.cuerpo.toStdString());
    }
}

TEST(HTMLRTFConverterTest, SinEtiquetasSoloLasTablasPorDefecto) {
    EXPECT_EQ(convertir(QString()).toStdString(), (kCabecera + u'}').toStdString());
}

TEST(HTMLRTFConverterTest, TablasDeFuentesYColoresDelEjemplo) {
    const QString rtf = convertir("<FONT FACE=\"Arial\" SIZE=\"2\" COLOR=\"#FF0000\">Hola</FONT>");
    EXPECT_TRUE(rtf.startsWith(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset0 MS "
        "Sans Serif;}{\\f2\\fnil\\fcharset0 ARIAL;}}\r\n"))
        << rtf.toStdString();
    // The new red stands after the default blue, which makes it colour 5.
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n")) << rtf.toStdString();
}

TEST(HTMLRTFConverterTest, ReescribeElTextoDelLlamador) {
    QString html = QStringLiteral("<STRONG>a</STRONG>\r\n<EM>b</EM>&nbsp;");
    // Called directly, since `convertir` would change only its copy. STRONG and EM become B and I,
    // line breaks go, and the non-breaking blank turns into a plain one.
    ConvertirHTMLaRTF(html);
    EXPECT_EQ(html, QStringLiteral("<B>a</B><I>b</I> "));
}

TEST(HTMLRTFConverterTest, DefinicionDeFilaDeTabla) {
    const QString celdas = QStringLiteral("<TR><TD>a</TD><TD>b</TD><TD>c</TD></TR>");
    const QString rtf = convertir("<TABLE BORDER=1>" + celdas + celdas + "</TABLE>");
    // One definition serves both rows of the table, and its cells are those of one row: three at
    // 2952 twips each, ending at 2952, 5904 and 8856. A fourth at 11808 would mean that cells of
    // the second row were counted too.
    EXPECT_EQ(rtf.count("\\trowd"), 1);
    EXPECT_EQ(rtf.count("\\brdrs\\brdrw1 "), 4);
    EXPECT_TRUE(rtf.contains("\\cellx2952")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\cellx5904"));
    EXPECT_TRUE(rtf.contains("\\cellx8856\\pard\\intbl"));
    EXPECT_FALSE(rtf.contains("\\cellx11808"));
    // The blank in the pattern keeps \cellx from being counted, so 6 is two rows of three cells.
    EXPECT_EQ(rtf.count("\\cell "), 6);
    EXPECT_EQ(rtf.count("\\row"), 2);

    // A table with more cells than fit in 16-bit twips keeps its definition.
    QString ancha = QStringLiteral("<TR>");
    for (int i = 0; i < 12; ++i) ancha += QStringLiteral("<TD>x</TD>");
    EXPECT_TRUE(convertir("<TABLE>" + ancha + "</TR></TABLE>").contains("\\cellx35424\\pard"));
}

// Many TABLE tags sharing one end tag: each used to define every cell up to it again. The
// document now defines no more cells than it has TD tags, and the text stays proportional.
TEST(HTMLRTFConverterTest, MuchasTablasConUnCierreNoMultiplicanLasCeldas) {
    QString html = QString(2000, u'x').replace(QStringLiteral("x"), QStringLiteral("<TABLE>")) + QStringLiteral("<TR>");
    for (int i = 0; i < 50; ++i) html += QStringLiteral("<TD>c</TD>");
    html += QStringLiteral("</TR></TABLE>");
    const QString rtf = convertir(html);
    // Every TABLE tag still opens a definition, but the 50 cells are defined once. Repeated for
    // each tag they would be 100,000.
    EXPECT_EQ(rtf.count(QStringLiteral("\\trowd")), 2000);
    EXPECT_EQ(rtf.count(QStringLiteral("\\cellx")), 50);
    EXPECT_LT(rtf.size(), 20 * html.size());
}

// A row of 727,500 cells puts the last cell past 2^31 twips: positions are 64-bit.
TEST(HTMLRTFConverterTest, FilaMuyAnchaSinDesborde) {
    QString html = QStringLiteral("<TABLE><TR>");
    html.reserve(8 + 4 * 727500 + 16);
    for (int i = 0; i < 727500; ++i) html += QLatin1String("<TD>");
    html += QStringLiteral("</TABLE>");
    const QString rtf = ConvertirTabla(html, 0);
    // 727500 cells of 2952 twips end at 2147580000, just above the 32-bit limit of 2147483647.
    // With 32 bits the position would wrap to a negative number, which the next check looks for.
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("\\cellx2147580000\\pard"))) << rtf.right(60).toStdString();
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\cellx-")));
}

TEST(HTMLRTFConverterTest, TablaSinDefinicion) {
    const QString fila = QStringLiteral("<TR><TD>a</TD></TR>");
    // Each of these leaves the table without a row definition: a quoted border, another attribute
    // beginning with BORDER before it, a width beyond 16 bits, no end tag, no TR, and lower case.
    // The cells are still written, so the text is kept.
    for (const QString& html : {"<TABLE BORDER=\"1\">" + fila + "</TABLE>",
                                "<TABLE BORDERCOLOR=red BORDER=1>" + fila + "</TABLE>",
                                "<TABLE WIDTH=99999>" + fila + "</TABLE>",
                                "<TABLE>" + fila, QStringLiteral("<TABLE><TD>a</TD></TABLE>"),
                                "<table>" + fila + "</table>"}) {
        SCOPED_TRACE(html.toStdString());
        const QString rtf = convertir(html);
        EXPECT_TRUE(rtf.contains("\\plain")) << rtf.toStdString();
        EXPECT_FALSE(rtf.contains("\\trowd"));
        EXPECT_TRUE(rtf.contains("\\cell "));
    }
    EXPECT_TRUE(convertir("<TABLE WIDTH=\"100%\" CELLPADDING=2>" + fila + "</TABLE>").contains("\\trowd"));
}

TEST(HTMLRTFConverterTest, Auxiliares) {
    // A lone digit from 1 to 7 goes through the table of HTML sizes; other values are doubled into
    // half points, so 10 gives 20 and 12pt gives 24. "+1" is not taken as size 1 and gives 2. Text
    // without a number gives 0, and 1.25 gives 2.4, twice 1.2.
    const QList<std::pair<QString, QString>> tamanios = {
        {"1", "15"}, {"2", "20"}, {"3", "24"}, {"4", "27"}, {"5", "36"}, {"6", "48"}, {"7", "72"},
        {"10", "20"}, {"+1", "2"}, {"8", "16"}, {"abc", "0"}, {"1.25", "2.4"}, {"12pt", "24"}};
    for (const auto& [html, rtf] : tamanios) EXPECT_EQ(TamanioFuenteRTF(html), rtf) << html.toStdString();

    // Each component reads its own pair of characters, and a pair that is not hexadecimal counts
    // as 0. In "RED" the first pair "RE" gives 0, the lone "D" gives 13 and nothing is left for
    // blue.
    const QList<std::tuple<QString, int, int, int>> colores = {
        {"FF0000", 255, 0, 0}, {"0a0B0c", 10, 11, 12}, {"RED", 0, 13, 0}, {"0000f", 0, 0, 15}, {"", 0, 0, 0}};
    for (const auto& [c, r, g, b] : colores) {
        EXPECT_EQ(ObtenerRojo(c), r) << c.toStdString();
        EXPECT_EQ(ObtenerVerde(c), g) << c.toStdString();
        EXPECT_EQ(ObtenerAzul(c), b) << c.toStdString();
    }
    // Only complete tags in capitals count: the lower-case one and the one without its closing
    // sign are left out.
    EXPECT_EQ(ContarFilas("<TR><tr><TR>x<TR"), 2);
    EXPECT_EQ(ContarCeldas("<TD><TD><TD>"), 3);
    // The first match wins and positions start at 0. A value not found also gives 0, so the result
    // alone does not tell a miss from a match in first place.
    EXPECT_EQ(BuscarEnLista({"a", "b", "b"}, "b"), 1);
    EXPECT_EQ(BuscarEnLista({"a", "b"}, "z"), 0);
    EXPECT_EQ(BuscarEnLista({}, "z"), 0);
}

// The converted body is read by the rich-text box of the task window: text, accents,
// bold and paragraphs must come back.
TEST(HTMLRTFConverterTest, SeLeeConElLectorDeTextoEnriquecido) {
    QTextDocument doc;
    ASSERT_TRUE(RtfReader::read(
        convertir("<P><STRONG>Atención</STRONG> señor {Núñez}</P><P>Segundo párrafo</P>"), &doc));
    // Only the beginning is compared, because the last paragraph's end may leave an empty one
    // behind it. The braces must come back as plain characters.
    EXPECT_TRUE(doc.toPlainText().startsWith("Atención señor {Núñez}\nSegundo párrafo"))
        << doc.toPlainText().toStdString();

    const QTextBlock primero = doc.firstBlock();
    // Gathers the runs of the first paragraph with their weight, to see that bold starts with the
    // STRONG text and ends with it.
    QList<std::pair<QString, bool>> tramos;
    for (auto it = primero.begin(); !it.atEnd(); ++it)
        tramos.append({it.fragment().text(), it.fragment().charFormat().fontWeight() >= QFont::Bold});
    ASSERT_GE(tramos.size(), 2);
    EXPECT_EQ(tramos.at(0), std::make_pair(QStringLiteral("Atención"), true));
    EXPECT_FALSE(tramos.at(1).second);

    // The same document is used again: the reader must replace its content, or the exact
    // comparison below would fail.
    ASSERT_TRUE(RtfReader::read(
        convertir("<FONT FACE=\"Arial\" SIZE=\"2\" COLOR=\"#FF0000\">Hola <B>mundo</B></FONT>"), &doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Hola mundo"));
    const QTextCharFormat formato = doc.firstBlock().begin().fragment().charFormat();
    EXPECT_EQ(formato.foreground().color(), QColor(255, 0, 0));
    // SIZE 2 is written as 20 half points, which the reader gives back as 10 points.
    EXPECT_EQ(formato.font().pointSizeF(), 10.0);
    EXPECT_TRUE(formato.fontFamilies().toStringList().join(",").contains("ARIAL", Qt::CaseInsensitive));
}

}  // namespace
