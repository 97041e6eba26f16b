// The CSS a shown page keeps, read as the engine reads it: the tokens the page maker reads and
// writes back, its output for a style attribute and for a style sheet, case by case, that output
// made again unchanged, and an ordinary newsletter that keeps its look.
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaVista.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/CssTokens.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/SaneadorHtml.h"

namespace {

using PaginaMensaje::Formato;

// The style attribute of the one paragraph of the pane's page made of `estilo` ("" when dropped).
QString estiloMostrado(const QString& estilo) {
    const QString pagina = PaginaMensaje::html(
        Formato::Html, QStringLiteral("<p id=\"c\" style=\"%1\">x</p>").arg(estilo.toHtmlEscaped()), QString());
    static const QRegularExpression atributo(QStringLiteral("<p id=\"c\"(?: style=\"([^\"]*)\")?>x</p>"));
    const QRegularExpressionMatch m = atributo.match(pagina);
    EXPECT_TRUE(m.hasMatch()) << pagina.toStdString();
    return m.captured(1);
}

// The text of the style sheet of the pane's page made of `hoja`.
QString hojaMostrada(const QString& hoja) {
    const QString pagina = PaginaMensaje::html(
        Formato::Html, QStringLiteral("<html><head><style>%1</style></head><body><p>x</p></body></html>").arg(hoja),
        QString());
    static const QRegularExpression estilo(QStringLiteral("<style>(.*)</style>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return estilo.match(pagina).captured(1).trimmed();
}

struct Caso {
    const char* nombre;
    QString css;
    QString queda;
};

// The tokens of `css`, one word each: a name's kind and its value in brackets, a blank "_",
// punctuation as itself.
QString leidos(const QString& css) {
    using CssTokens::Tipo;
    const CssTokens::Lista l = CssTokens::leer(css);
    QStringList r;
    for (const CssTokens::Token& t : l.tokens) {
        const QString v = l.valor(t).toString();
        switch (t.tipo) {
            case Tipo::Ident: r << QStringLiteral("I(%1)").arg(v); break;
            case Tipo::Funcion: r << QStringLiteral("F(%1)").arg(v); break;
            case Tipo::Arroba: r << QStringLiteral("@(%1)").arg(v); break;
            case Tipo::Almohadilla: r << QStringLiteral("%1(%2)").arg(t.marca ? "#id" : "#", v); break;
            case Tipo::Cadena: r << QStringLiteral("S(%1)").arg(v); break;
            case Tipo::CadenaMala: r << QStringLiteral("S!"); break;
            case Tipo::Url: r << QStringLiteral("U(%1)").arg(v); break;
            case Tipo::UrlMala: r << QStringLiteral("U!"); break;
            case Tipo::Delim:
            case Tipo::DelimDoble: r << QStringLiteral("D(%1)").arg(v); break;
            case Tipo::RangoUnicode: r << QStringLiteral("R(%1)").arg(v); break;
            case Tipo::Numero: r << QStringLiteral("N(%1)").arg(v); break;
            case Tipo::Porcentaje: r << QStringLiteral("N(%1)%").arg(v); break;
            case Tipo::Dimension: r << QStringLiteral("N(%1)%2").arg(v, l.unidad(t)); break;
            case Tipo::Blanco: r << QStringLiteral("_"); break;
            case Tipo::Cdo: r << QStringLiteral("<!--"); break;
            case Tipo::Cdc: r << QStringLiteral("-->"); break;
            case Tipo::DosPuntos: r << QStringLiteral(":"); break;
            case Tipo::PuntoYComa: r << QStringLiteral(";"); break;
            case Tipo::Coma: r << QStringLiteral(","); break;
            case Tipo::AbreCorchete: r << QStringLiteral("["); break;
            case Tipo::CierraCorchete: r << QStringLiteral("]"); break;
            case Tipo::AbreParentesis: r << QStringLiteral("("); break;
            case Tipo::CierraParentesis: r << QStringLiteral(")"); break;
            case Tipo::AbreLlave: r << QStringLiteral("{"); break;
            case Tipo::CierraLlave: r << QStringLiteral("}"); break;
        }
    }
    return r.join(QLatin1Char(' '));
}

// CSS read as the engine reads it and written back so that it reads the same: escapes decoded
// once, where the engine decodes them; comments gone without joining what they parted; strings
// that hold what would end a declaration or a block; and, written, no "/" beside "*", no "<",
// a blank wherever two tokens would otherwise read as others.
TEST(CssTokensTest, SeLeeComoElMotorYLoEscritoSeLeeIgual) {
    struct Fila {
        const char* nombre;
        QString css;
        QString tokens;
        QString escrito;
    };
    const Fila filas[] = {
        {"nombres escapados", QStringLiteral("c\\6flor:\\62 lue;will-chang\\45 :x"),
         QStringLiteral("I(color) : I(blue) ; I(will-changE) : I(x)"), QStringLiteral("color:blue;will-changE:x")},
        {"un comentario hecho de escapes es un nombre", QStringLiteral("\\2f\\2f\\2a\\2a\\2f\\2a"),
         QStringLiteral("I(//**/*)"), QStringLiteral("\\2f \\2f \\2a \\2a \\2f \\2a ")},
        {"una cadena con punto y coma y llaves", QStringLiteral("a:\"x;}{b:c\" d"),
         QStringLiteral("I(a) : S(x;}{b:c) _ I(d)"), QStringLiteral("a:'x;}{b:c' d")},
        {"escapes en una cadena", QStringLiteral("'a\\'b\\\\c\\\nd\\3c /style\\3e */'"),
         QStringLiteral("S(a'b\\cd</style>*/)"), QStringLiteral("'a\\27 b\\5c cd\\3c \\2f style\\3e \\2a \\2f '")},
        {"una cadena cortada por un salto", QStringLiteral("'abc\nd'e"), QStringLiteral("S! _ I(d) S(e)"),
         QStringLiteral("''\nd'e'")},
        {"url( sin comillas es un token, con comillas una función",
         QStringLiteral("url( a\\29 b ) u\\72l(x) url( \"y\" ) url(a b) url(a'b)"),
         QStringLiteral("U(a)b) _ U(x) _ F(url) _ S(y) _ ) _ U! _ U!"),
         QStringLiteral("url(a\\29 b) url(x) url( 'y' ) ")},
        {"un comentario parte nombres sin juntarlos", QStringLiteral("a/**/b ur/**/l(x) --/**/> -/**/1"),
         QStringLiteral("I(a) I(b) _ I(ur) F(l) I(x) ) _ I(--) D(>) _ D(-) N(1)"),
         QStringLiteral("a b ur l(x) -- > - 1")},
        {"ni barra junto a estrella", QStringLiteral("//**/*  */"), QStringLiteral("D(/) D(*) _ D(*) D(/)"),
         QStringLiteral("/ * * /")},
        {"números, porcentajes y dimensiones", QStringLiteral("1e3px 1\\65 5 .5% -.5e-2em +1 2n+1"),
         QStringLiteral("N(1e3)px _ N(1)e5 _ N(.5)% _ N(-.5e-2)em _ N(+1) _ N(2)n N(+1)"),
         QStringLiteral("1e3px 1\\65 5 .5% -.5e-2em +1 2n+1")},
        {"almohadillas", QStringLiteral("#1a #a #\\31 x #-"), QStringLiteral("#(1a) _ #id(a) _ #id(1x) _ #(-)"),
         QStringLiteral("#1a #a #\\31 x #-")},
        {"marcas de comentario HTML y \"<\"", QStringLiteral("<!-- a<b -->"),
         QStringLiteral("<!-- _ I(a) D(<) I(b) _ -->"), QStringLiteral(" a b ")},
        {"saltos, NUL y sustitutos solos",
         QStringLiteral("a\r\nb\fc") + QChar(0) + QChar(0xD800) + QStringLiteral(" \\0 \\d800"),
         QStringLiteral("I(a) _ I(b) _ I(c\uFFFD\uFFFD) _ I(\uFFFD\uFFFD)"),
         QStringLiteral("a\nb\nc\uFFFD\uFFFD \uFFFD\uFFFD")},
        {"una barra invertida sola", QStringLiteral("a\\\nb"), QStringLiteral("I(a) D(\\) _ I(b)"),
         QStringLiteral("a\nb")},
        // Qt WebEngine 6.4 reads "u+" and a hex digit or "?" as one unicode-range: a "u" and a "+"
        // that a comment parted are written so that none forms.
        {"rangos unicode, y ninguno formado al escribir", QStringLiteral("U+0-7F u+4?? u/**/+b U/**/+1 u+"),
         QStringLiteral("R(0-7F) _ R(4?\?) _ I(u) D(+) I(b) _ I(U) N(+1) _ I(u) D(+)"),
         QStringLiteral("U+0-7F U+4?? \\75 +b \\55 +1 u+")},
        {"las comparaciones de atributo son un token", QStringLiteral("[a~=b][a|=b][a*=b] a||b ~/**/= |/**/|"),
         QStringLiteral("[ I(a) D(~=) I(b) ] [ I(a) D(|=) I(b) ] [ I(a) D(*=) I(b) ] _ I(a) D(||) I(b) _ D(~) D(=) _ "
                        "D(|) D(|)"),
         QStringLiteral("[a~=b][a|=b][a*=b] a||b ~ = | |")},
        {"letras de cualquier escritura", QStringLiteral(".t\\00ED tulo{font-family:ヒラギノ角ゴ,'メイリオ – '}"),
         QStringLiteral("D(.) I(título) { I(font-family) : I(ヒラギノ角ゴ) , S(メイリオ – ) }"),
         QStringLiteral(".título{font-family:ヒラギノ角ゴ,'メイリオ – '}")},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.nombre);
        EXPECT_EQ(leidos(f.css), f.tokens);
        const QString escrito = CssTokens::escribir(CssTokens::leer(f.css));
        EXPECT_EQ(escrito, f.escrito);
        // Written again, the same: the text read back gives the tokens it was written from.
        EXPECT_EQ(CssTokens::escribir(CssTokens::leer(escrito)), escrito);
    }
}

TEST(CssMostradoTest, UnAtributoDeEstiloGuardaSoloLoQueElCorreoEscribeEnCualquierOrdenYForma) {
    const Caso casos[] = {
        {"el efecto primero: nada lo guarda", QStringLiteral("filter:blur(24px);position:absolute"), {}},
        {"el efecto solo", QStringLiteral("will-change:transform"), {}},
        {"el efecto entre lo que queda", QStringLiteral("color:red;filter:blur(2px);font-size:12px"),
         QStringLiteral("color:red;font-size:12px")},
        {"nombres escapados", QStringLiteral("\\66ilter:blur(2px);will-chang\\65:transform;c\\6flor:blue"),
         QStringLiteral("color:blue")},
        {"comentarios entre declaraciones y dentro de ellas",
         QStringLiteral("/*a*/opacity:/**/.9;/*b*/FONT-WEIGHT:/**/Bold;op/**/acity:.5"),
         QStringLiteral("font-weight:Bold")},
        {"mayúsculas", QStringLiteral("POSITION:FIXED;Mix-Blend-Mode:Multiply;Top:0"), QStringLiteral("top:0")},
        {"prefijos", QStringLiteral("-webkit-transform:rotate(2deg);-MOZ-opacity:.5;-webkit-border-radius:4px"),
         QStringLiteral("-webkit-border-radius:4px")},
        {"lo que hace capas sin estar en ninguna lista",
         QStringLiteral("-webkit-box-reflect:below;-webkit-mask-image:none;mask:none;backface-visibility:hidden;"
                        "translate:0 0 1px;rotate:x 10deg;scale:1 1 2;isolation:isolate;contain:paint;"
                        "clip-path:circle(50%);perspective:9px;z-index:9"),
         {}},
        {"lo que se mueve", QStringLiteral("animation:p 1s;-webkit-transition:all 1s;offset-path:none"), {}},
        {"solo la posición del flujo", QStringLiteral("position:sticky;position:relative;left:2px"),
         QStringLiteral("position:relative;left:2px")},
        {"sin fondo fijo",
         QStringLiteral("background:#fff url(x.png) FIXED;background-attachment:fixed;background-color:#eee"),
         QStringLiteral("background-color:#eee")},
        {"el fondo que se desplaza queda, sin su carga",
         QStringLiteral("background:#fff url(x.png) no-repeat;background-attachment:scroll"),
         QStringLiteral("background:#fff none no-repeat;background-attachment:scroll")},
        {"ninguna función fuera de colores y medidas",
         QStringLiteral("width:expression(alert(1));height:var(--h);margin:env(x);color:rgb(10, 20, 30);"
                        "width:calc(100% - 20px)"),
         QStringLiteral("color:rgb(10, 20, 30);width:calc(100% - 20px)")},
        {"!important", QStringLiteral("color:red !important;mix-blend-mode:multiply!important;padding:0!IMPORTANT"),
         QStringLiteral("color:red !important;padding:0 !important")},
        {"visualización del flujo", QStringLiteral("display:flex;display:-webkit-box;display:table-cell"),
         QStringLiteral("display:table-cell")},
        {"ninguna caja que se desplaza", QStringLiteral("overflow:auto;overflow-y:scroll;overflow-x:hidden"),
         QStringLiteral("overflow-x:hidden")},
        {"propiedades propias", QStringLiteral("--x:1px;margin:0 auto"), QStringLiteral("margin:0 auto")},
        // A brace opens a block, which runs past the ";" to its end, as the engine reads it.
        {"llaves que cerrarían el bloque", QStringLiteral("color:red}p{position:fixed;font-size:9px"), {}},
        {"letras y familias",
         QStringLiteral("font-family:'Segoe UI', Arial, sans-serif;font:italic bold 12px/1.5 Georgia;"
                        "text-decoration:underline;line-height:20px;mso-line-height-rule:exactly"),
         QStringLiteral("font-family:'Segoe UI', Arial, sans-serif;font:italic bold 12px/1.5 Georgia;"
                        "text-decoration:underline;line-height:20px")},
        // Escapes are decoded once, where the engine decodes them, and written back escaped: an
        // escaped slash and star never become a comment that would hide the ";" after them.
        {"un comentario hecho de escapes",
         QStringLiteral("font-family:x\\2f\\2f\\2a\\2a\\2f\\2a;color:red;x:\"*/;position:fixed;opacity:.5\";"
                        "will-change:transform"),
         QStringLiteral("font-family:x\\2f \\2f \\2a \\2a \\2f \\2a ;color:red")},
        {"una comilla escapada no abre una cadena", QStringLiteral("font-family:a\\22;position:fixed;color:red;b:\\22"),
         QStringLiteral("font-family:a\\22 ;color:red")},
        // A string may hold ";", "{" and "}": the declarations in it are text.
        {"una cadena que lleva declaraciones",
         QStringLiteral("font-family:\"a;}position:fixed;opacity:.5{\";color:red"),
         QStringLiteral("font-family:'a;}position:fixed;opacity:.5{';color:red")},
        {"una cadena sin cerrar llega al final", QStringLiteral("color:red;font-family:'x;position:fixed"),
         QStringLiteral("color:red;font-family:'x;position:fixed'")},
        // The parent's value, or the engine's own style sheet's, may be what the list refuses.
        {"inherit y revert no devuelven lo que la lista no admite",
         QStringLiteral("position:inherit;position:revert;position:REVERT-LAYER;overflow:revert;display:inherit;"
                        "overflow-y:inherit;position:initial;display:unset;color:inherit;margin:revert"),
         QStringLiteral("position:initial;display:unset;color:inherit;margin:revert")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(estiloMostrado(c.css), c.queda);
    }
    // What is sent keeps the sender's styles as they were written.
    const QString enviado = SaneadorHtml::sanear(QStringLiteral("<p style=\"filter:blur(24px);position:fixed\">x</p>"));
    EXPECT_TRUE(enviado.contains(QStringLiteral("filter:blur(24px);position:fixed"))) << enviado.toStdString();
}

TEST(CssMostradoTest, UnaHojaDeEstiloGuardaSusReglasConLoQueElCorreoEscribeYSoloMedia) {
    const Caso casos[] = {
        {"@keyframes y lo que se mueve",
         QStringLiteral("@keyframes g{to{transform:rotate(1turn)}} p{color:red;animation:g 1s}"),
         QStringLiteral("p{color:red}")},
        {"reglas @ que cargan o no se conocen",
         QStringLiteral("@import 'x.css'; @font-face{font-family:x;src:url(x)} @charset \"utf-8\";"
                        "@supports (display:grid){p{color:red}} @-webkit-keyframes k{} .a{font-size:12px}"),
         QStringLiteral(".a{font-size:12px}")},
        {"@media guarda lo permitido",
         QStringLiteral("@media screen and (max-width:600px){.c{width:100%!important;position:fixed}"
                        " .d{opacity:.5}}"),
         QStringLiteral("@media screen and (max-width:600px){.c{width:100% !important}\n}")},
        {"@media dentro de @media", QStringLiteral("@media print{@media screen{p{color:red}}} b{color:blue}"),
         QStringLiteral("b{color:blue}")},
        {"la hoja entre marcas de comentario", QStringLiteral("<!-- p{color:red} -->"), QStringLiteral("p{color:red}")},
        {"una regla sin nada que mostrar",
         QStringLiteral("div{-webkit-backdrop-filter:blur(9px);will-change:top}"),
         {}},
        {"nombres escapados y comentarios",
         QStringLiteral("p{\\6f pacity:.5;/**/color:blue;posi/**/tion:fixed} b{WILL-CHANG\\45:transform}"),
         QStringLiteral("p{color:blue}")},
        {"un bloque dentro de las declaraciones", QStringLiteral("p{color:red;{x:y} b{position:fixed}} i{color:green}"),
         QStringLiteral("p{color:red}\ni{color:green}")},
        {"selectores de atributo", QStringLiteral("a[x-apple-data-detectors]{color:inherit !important}"),
         QStringLiteral("a[x-apple-data-detectors]{color:inherit !important}")},
        {"la regla sin cerrar", QStringLiteral("p{color:red"), QStringLiteral("p{color:red}")},
        {"un comentario hecho de escapes",
         QStringLiteral("p{font-family:x\\2f\\2a}b{position:fixed}q{color:red}/*\\2a\\2f*/i{opacity:.5}"
                        " .a\\2f\\2a{color:blue}"),
         QStringLiteral("p{font-family:x\\2f \\2a }\nq{color:red}\n.a\\2f \\2a {color:blue}")},
        {"una cadena que lleva reglas",
         QStringLiteral("p{font-family:\"}b{position:fixed;opacity:.5}@keyframes k{}\";color:red}"),
         QStringLiteral("p{font-family:'}b{position:fixed;opacity:.5}@keyframes k{}';color:red}")},
        {"@media escrita con escapes", QStringLiteral("@m\\65 dia screen{p{color:red;position:fixed}}"),
         QStringLiteral("@media screen{p{color:red}\n}")},
        // Names a comment alone parts are two names side by side to the engine, which drops the
        // rule: a blank would make another selector of them.
        {"selectores que solo un comentario separa",
         QStringLiteral("div/**/p{color:red}[title~/**/=x]{color:red}#a/**/b{color:red}u/**/+b{color:blue}"
                        "u+b{color:red}[title~=x]{color:green}"),
         QStringLiteral("\\75 +b{color:blue}\n[title~=x]{color:green}")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(hojaMostrada(c.css), c.queda);
    }
}

// The hardest shapes shown by the engine itself, in style attributes and in a sheet: a comment
// formed from escapes (read once more, "x\\2f\\2f\\2a\\2a\\2f\\2a" became "x/*", which opened a comment
// that closed inside a kept string and left the declarations after it live) and strings that
// carry declarations and rules. What the engine computes is what was judged: the colour given
// beside each trick applies, and no element is drawn apart or moves.
TEST(CssMostradoTest, ElMotorCalculaLoQueSeJuzgoConComentariosDeEscapesYCadenas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString carpeta = dir.path() + QStringLiteral("/");
    QWidget ventana;
    ventana.resize(600, 400);
    auto* navegador = new NavegadorMensaje(&ventana);
    navegador->resize(600, 400);
    ventana.show();
    const QString cuerpo = QStringLiteral(
        "<style>#c{font-family:x\\2f\\2f\\2a\\2a\\2f\\2a;color:rgb(255,0,0)}"
        "#e{font-family:'*/}#c{position:fixed;opacity:.5;animation:k 1s infinite}@keyframes k{to{opacity:0}}'}"
        "#d{font-family:\"}#d{position:fixed;opacity:.5;filter:blur(2px)}\";color:rgb(255,0,0)}</style>"
        "<p id=a style=\"font-family:x\\2f\\2f\\2a\\2a\\2f\\2a;color:rgb(255,0,0);"
        "font-family:'*/;position:fixed;opacity:.5;will-change:transform'\">a</p>"
        "<p id=b style=\"font-family:'a;}position:fixed;opacity:.5{';color:rgb(255,0,0)\">b</p>"
        "<p id=c>c</p><p id=d>d</p><p id=e>e</p>");
    navegador->setCarpeta(carpeta);
    navegador->mostrarCuerpo(PaginaMensaje::Formato::Html, cuerpo, carpeta + QStringLiteral("CRM_1.html"));
    ASSERT_TRUE(esperarPagina(navegador));
    const QString calculado =
        ejecutarEn(navegador, QStringLiteral("['a', 'b', 'c', 'd'].map(i => { const s = getComputedStyle("
                                             "document.getElementById(i)); return [i, s.color, s.position, "
                                             "s.opacity].join(' '); }).join('; ')"))
            .toString();
    EXPECT_EQ(calculado, QStringLiteral("a rgb(255, 0, 0) static 1; b rgb(255, 0, 0) static 1; "
                                        "c rgb(255, 0, 0) static 1; d rgb(255, 0, 0) static 1"));
    EXPECT_EQ(ejecutarEn(navegador, CuerposHostiles::guionCapasMostradas()).toInt(), 0);
}

// The page maker's output is a fixed point: made again from it, the page is the same, the CSS
// of its sheets and attributes included, whatever shape the CSS came in.
TEST(CssMostradoTest, LaPaginaHechaDeNuevoDeSuPropiaSalidaNoCambia) {
    const QString cuerpos[] = {
        QStringLiteral("<style>p{font-family:\"\\2f\\2f\\2a\\2a\\2f\\2a\";color:red} q{font:9px/1 a\\2f\\2a}*/"
                       " b{position:fixed}@media screen{i{margin:1\\65 5px -.5e-2em;background:#fff u\\72l(x)}}"
                       "<!-- a/**/b,#\\31 x>c[d='e\\27 f']{color:rgb(1,2,3)!important} --></style>"),
        QStringLiteral("<p style=\"font-family:'a;}{position:fixed';top:0/**/;op/**/acity:.1;"
                       "width:calc(1px*/**/2);c\\olor:red;font:'\\\nx' 9px;list-style-type:'%1'\">x</p>")
            .arg(QString(100, QLatin1Char('x'))),
        QStringLiteral("<div style=\"--/**/>:1;a\\:b:c;background:url(a b);color:#0f0 !important;"
                       "font-family:'sin cerrar\">y</div>"),
    };
    for (const QString& cuerpo : cuerpos) {
        SCOPED_TRACE(cuerpo.toStdString());
        for (const SaneadorHtml::Lectura lectura : {SaneadorHtml::Lectura::Entera, SaneadorHtml::Lectura::Acotada}) {
            const QString una = SaneadorHtml::paraMotor(cuerpo, QString(), lectura);
            EXPECT_TRUE(una.contains(QStringLiteral("color:"))) << una.toStdString();
            EXPECT_EQ(SaneadorHtml::paraMotor(una, QString(), lectura), una);
        }
    }
    // At the pane's bound, in any script: a message of Japanese text and font names just under it
    // (whose page, written, passes it) and one past it are each cut once, and their page made again
    // from itself is cut no differently.
    const QString parrafo =
        QStringLiteral("<p style=\"font-family:ヒラギノ角ゴ Pro W3\">日本語のお知らせ & <b>más</b>");
    for (const qsizetype largo : {CotasPagina::kFuente - 2000, CotasPagina::kFuente + 300'000}) {
        const QString cuerpo =
            QStringLiteral("<style>p{font-family:'メイリオ'}</style>") + parrafo.repeated(largo / parrafo.size());
        const QString una = SaneadorHtml::paraMotor(cuerpo, QString(), SaneadorHtml::Lectura::Acotada);
        EXPECT_EQ(una.count(CotasPagina::avisoCorte()), 1);
        EXPECT_LE(una.size(), CotasPagina::kFuente);
        EXPECT_TRUE(una.contains(QStringLiteral("<style>p{font-family:'メイリオ'}")));
        EXPECT_GT(una.count(QStringLiteral("ヒラギノ角ゴ Pro W3\">日本語のお知らせ &amp; <b>más</b></p>")),
                  CotasPagina::kFuente / parrafo.size() * 4 / 5);
        EXPECT_EQ(SaneadorHtml::paraMotor(una, QString(), SaneadorHtml::Lectura::Acotada), una);
    }
}

// An ordinary newsletter: tables, colours, fonts, pictures, widths, a responsive rule, as a
// mailing tool writes it. Shown, it keeps every declaration of its look.
TEST(CssMostradoTest, UnBoletinComunSeMuestraComoLlego) {
    const QString boletin =
        QStringLiteral(
            "<html><head><style type=\"text/css\">body{margin:0;padding:0;-webkit-text-size-adjust:100%}"
            "table{border-collapse:collapse;mso-table-lspace:0pt}"
            ".boton a{background-color:#e4572e;color:#ffffff;text-decoration:none;padding:12px 24px;"
            "border-radius:4px;display:inline-block;font-weight:bold}"
            "@media only screen and (max-width:600px){.contenedor{width:100% !important}}</style></head>"
            "<body bgcolor=\"#f4f4f4\"><table class=\"contenedor\" width=\"600\" align=\"center\" cellpadding=\"0\" "
            "cellspacing=\"0\" style=\"width:600px;max-width:600px;background-color:#ffffff;"
            "border:1px solid #dddddd\"><tr><td style=\"padding:20px 30px;font-family:Arial, Helvetica, sans-serif;"
            "font-size:16px;line-height:24px;color:#333333;text-align:left\">"
            "<img src=\"%1\" width=\"200\" height=\"60\" alt=\"Ferretería\" style=\"display:block;border:0;"
            "height:auto\"><h1 style=\"margin:0 0 10px 0;font-size:24px;color:#1a1a1a\">Ofertas de junio</h1>"
            "<p style=\"margin:0\">Estimado cliente:</p></td></tr><tr><td class=\"boton\" align=\"center\" "
            "style=\"padding:0 30px 30px;vertical-align:top\"><a href=\"https://example.com/ofertas\">Ver ofertas</a>"
            "</td></tr><tr><td style=\"background:#333333;color:#999999;font-size:12px;padding:10px;"
            "text-transform:uppercase;letter-spacing:1px\">Pie</td></tr></table></body></html>")
            .arg(CuerposHostiles::pngEnLinea());
    for (const QString& mostrada :
         {PaginaMensaje::html(Formato::Html, boletin, QString()), PaginaMensaje::htmlEntero(boletin, QString())}) {
        for (const char* queda :
             {"body{margin:0;padding:0;-webkit-text-size-adjust:100%}", "table{border-collapse:collapse}",
              ".boton a{background-color:#e4572e;color:#ffffff;text-decoration:none;padding:12px 24px;"
              "border-radius:4px;display:inline-block;font-weight:bold}",
              "@media only screen and (max-width:600px){.contenedor{width:100% !important}",
              "width:600px;max-width:600px;background-color:#ffffff;border:1px solid #dddddd",
              "padding:20px 30px;font-family:Arial, Helvetica, sans-serif;font-size:16px;line-height:24px;"
              "color:#333333;text-align:left",
              "display:block;border:0;height:auto", "margin:0 0 10px 0;font-size:24px;color:#1a1a1a",
              "padding:0 30px 30px;vertical-align:top",
              "background:#333333;color:#999999;font-size:12px;padding:10px;text-transform:uppercase;"
              "letter-spacing:1px",
              "bgcolor=\"#f4f4f4\"", "width=\"600\"", "cellpadding=\"0\"", "https://example.com/ofertas"})
            EXPECT_TRUE(mostrada.contains(QString::fromUtf8(queda))) << queda;
    }
}

}  // namespace
