// The text a window shows of a page where the browser engine cannot run, and the pictures a
// page names: tags out, style sheets and scripts out, entities read, a line where a block ends;
// any markup read in time linear in its size.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/TiempoCpu.h"
#include "motorweb/TextoPagina.h"

namespace {

TEST(TextoPaginaTest, ElTextoDeUnaPaginaEsElQueSeLee) {
    struct Caso {
        const char* html;
        const char* texto;
    };
    const Caso casos[] = {
        {"<html><head><title>T</title><style>p{color:red}</style></head><body><p>Hola <b>Ana</b></p>"
         "<p>Chau</p></body></html>",
         "Hola Ana\nChau"},
        {"uno<br>dos<BR/>tres", "uno\ndos\ntres"},
        // Cells apart, as a browser copies them.
        {"<table><tr><td>$ 89.900</td><td>Escritorio 120 cm</td></tr><tr><td>c</td></tr></table>",
         "$ 89.900\tEscritorio 120 cm\nc"},
        {"caf&eacute; &amp; t&#233; &#x41; &lt;b&gt; &desconocida; & suelto", "café & té A <b> &desconocida; & suelto"},
        {"<pre>  dos  blancos\n  y linea</pre>", "  dos  blancos\n  y linea"},
        {"a <!-- <p>oculto</p> --> b<script>x='<p>'</script> c", "a b c"},
        {"sin cierre <b", "sin cierre"},
        // A "<" that starts no tag is text, and so is all that follows it.
        {"precio < 100 y 5 <= 6 > 3 <3 fin", "precio < 100 y 5 <= 6 > 3 <3 fin"},
        {"a <", "a <"},
        // A link's target after its words, unless they say it already.
        {"<a href=\"https://tienda.example/ofertas?a=1&amp;b=2\">Ver ofertas</a> hoy",
         "Ver ofertas (https://tienda.example/ofertas?a=1&b=2) hoy"},
        {"<a href='https://x.example'>https://x.example</a> <a href=mailto:ana@x.example>ana@x.example</a> "
         "<a href=#arriba>Arriba</a> <a name=n>sin destino</a>",
         "https://x.example ana@x.example Arriba sin destino"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoPagina::deHtml(QString::fromUtf8(c.html)), QString::fromUtf8(c.texto)) << c.html;
}

// A page file is read in the encoding it was written in: by its mark, else by what its <meta>
// declares, else UTF-8 when it reads so, else Windows-1252 (the pane's pages where every
// character has a byte there). The text of a message shown as it arrived names a charset in its
// headers: that is text, not the page's declaration.
TEST(TextoPaginaTest, UnaPaginaSeLeeEnLaCodificacionEnQueSeEscribio) {
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        const char* texto;
    };
    const QByteArray cp1252 = "lleg\xF3 \x80";
    const QByteArray utf8 = "lleg\xC3\xB3 \xE2\x82\xAC";
    const Caso casos[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, "llegó €"},
        {"UTF-16 with its mark", QByteArray("\xFF\xFEl\0l\0e\0g\0\xF3\0", 12), "llegó"},
        {"UTF-8 without declaring it", utf8, "llegó €"},
        {"Windows-1252 without declaring it", cp1252, "llegó €"},
        {"an unreadable message's text, its headers naming UTF-8",
         "<html><body><pre>Content-Type: text/plain; charset=\"utf-8\"\n\nse muestra tal como " + cp1252 +
             "</pre></body></html>",
         "Content-Type: text/plain; charset=\"utf-8\"\n\nse muestra tal como llegó €"},
        {"a page declaring Windows-1252 whose bytes also read as UTF-8",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\xC3\xB3", "Ã³"},
        {"a page declaring Latin-1 (read as Windows-1252)", "<META CHARSET='ISO-8859-1'>" + cp1252, "llegó €"},
        {"a page declaring UTF-8", "<head><meta charset=utf-8></head>" + utf8, "llegó €"},
        {"the document pages' declaration, which names nothing a reader knows",
         "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - 1; \"\" > " +
             cp1252,
         "llegó €"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoPagina::deHtml(TextoPagina::decodificar(c.bytes)), QString::fromUtf8(c.texto)) << c.nombre;
}

TEST(TextoPaginaTest, LasImagenesDeUnaPaginaSonSusFuentesEnOrden) {
    const QString html = QStringLiteral(
        "<img src=\"logo nuevo.png\"><IMG alt='src=no.png' SRC='b&amp;c.png'><imgx src=no.png>"
        "<img alt=\"a>b\" src=tercera.gif><img><img src=''><p>src=\"no.png\"</p><img\nsrc = \"cuarta.png\"/>");
    EXPECT_EQ(TextoPagina::imagenes(html), (QStringList{"logo nuevo.png", "b&c.png", "tercera.gif", "cuarta.png"}));
}

TEST(TextoPaginaTest, CadaFormaDeMarcadoSeLeeEnTiempoLineal) {
    struct Forma {
        const char* nombre;
        std::function<QString(int)> hacer;  // about n characters
    };
    const Forma formas[] = {
        {"tags without end", [](int n) { return QString(n, u'<'); }},
        {"comments without end", [](int n) { return QStringLiteral("<!--").repeated(n / 4); }},
        {"ampersands", [](int n) { return QString(n, u'&'); }},
        {"styles without end", [](int n) { return QStringLiteral("<style>").repeated(n / 7); }},
        {"pictures without end", [](int n) { return QStringLiteral("<img src='").repeated(n / 10); }},
        {"blanks in pre", [](int n) { return QStringLiteral("<pre>") + QString(n, u' ') + QStringLiteral("<br>"); }},
        {"cells", [](int n) { return QStringLiteral("<td rowspan=500>x</td>").repeated(n / 22); }},
        {"links without end", [](int n) { return QStringLiteral("<a href='https://x.example/'>v").repeated(n / 30); }},
        {"lone <", [](int n) { return QStringLiteral("< 1 <").repeated(n / 5) + QStringLiteral("<b>"); }},
    };
    constexpr int kChico = 64 * 1024;
    for (const Forma& f : formas) {
        qint64 cpu[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString html = f.hacer(i == 0 ? kChico : kChico * int(kVecesTamano));
            const qint64 inicio = cpuUsuarioHiloNs();
            const QString texto = TextoPagina::deHtml(html);
            const QStringList imagenes = TextoPagina::imagenes(html);
            cpu[i] = cpuUsuarioHiloNs() - inicio;
            EXPECT_LE(texto.size() + imagenes.size(), html.size() + 1) << f.nombre;
        }
        EXPECT_FALSE(creceDeMas(cpu[0], cpu[1])) << f.nombre << ": " << cpu[0] << " ns, then " << cpu[1] << " ns";
    }
}

}  // namespace
