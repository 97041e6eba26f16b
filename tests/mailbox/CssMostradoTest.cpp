// The CSS a shown page keeps, read as the engine reads it: the page maker's output for a style
// attribute and for a style sheet, case by case, and an ordinary newsletter that keeps its look.
#include <gtest/gtest.h>
#include <QRegularExpression>

#include "fixtures/CuerposHostiles.h"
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
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(hojaMostrada(c.css), c.queda);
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
