// The page maker's page read by the engine itself, against the engine's reading of what the sender
// wrote: a sheet in any script of text (written in UTF-8, never as entities), the tokens a comment
// parted, the document's mode, and the elements whose defaults in the engine's own style sheet
// place, scroll or move.
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "fixtures/CuerposHostiles.h"
#include "fixtures/EsperaVista.h"
#include "mailbox/PaginaSinPreparar.h"
#include "mailbox/pagina/NavegadorMensaje.h"
#include "mailbox/pagina/PaginaMensaje.h"
#include "mailbox/pagina/SaneadorHtml.h"

namespace {

class PaginaEnElMotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        carpeta = dir.path() + QStringLiteral("/");
        ventana.resize(800, 600);
        navegador = new NavegadorMensaje(&ventana);
        navegador->resize(800, 600);
        navegador->setCarpeta(carpeta);
        ventana.show();
    }
    // The body as the page maker makes it for the pane, shown.
    bool mostrar(const QString& cuerpo) {
        const int antes = navegador->pedidos();
        navegador->mostrarCuerpo(PaginaMensaje::Formato::Html, cuerpo,
                                 carpeta + QStringLiteral("CRM_%1.html").arg(++paginas));
        return esperarPaginaPedida(navegador, antes);
    }
    // The body as the sender wrote it, shown as it is (its file's bytes as the page maker's).
    bool mostrarFuente(const QString& cuerpo) {
        const int antes = navegador->pedidos();
        PaginaSinPreparar::mostrarHtml(*navegador, cuerpo);
        return esperarPaginaPedida(navegador, antes);
    }
    QString ejecutar(const QString& guion) { return ejecutarEn(navegador, guion).toString(); }

    QTemporaryDir dir;
    QString carpeta;
    QWidget ventana;
    NavegadorMensaje* navegador = nullptr;
    int paginas = 0;
};

// What the engine computes for each element of `ids`: its font, colour, marker and weight.
QString calculado(const QStringList& ids) {
    return QStringLiteral(
               "%1.map(i => { const s = getComputedStyle(document.getElementById(i)); return [i, "
               "s.fontFamily, s.color, s.listStyleType, s.fontWeight].join(' / '); }).join('\\n')")
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact)));
}

// A sheet with Japanese font names, bare and quoted, a class in Spanish and a marker of its own,
// in a page that needs UTF-8 and in one Windows-1252 holds; and rules the engine drops or keeps
// only by how a comment parts their tokens. The page maker's page computes what the sender's
// page computes, rule by rule.
TEST_F(PaginaEnElMotorTest, LaHojaEnCualquierEscrituraYConComentariosSeLeeComoLaDelRemitente) {
    const QString comun = QStringLiteral(
        ".título{color:rgb(0, 128, 0)}ul.m{list-style-type:'– '}"
        "div/**/p{color:rgb(255, 0, 0)}u/**/+b{color:rgb(0, 0, 255)}u+b{font-weight:100}"
        "[title~/**/=x]{color:rgb(255, 0, 0)}[title~=x]{font-weight:700}");
    const QString japones = QStringLiteral("#j{font-family:ヒラギノ角ゴ Pro W3,'メイリオ',sans-serif}");
    const QString cuerpo = QStringLiteral(
        "<html><head><style>%1</style></head><body><p id=\"j\">日本語のお知らせ</p>"
        "<p id=\"t\" class=\"título\">Título</p><ul class=\"m\"><li id=\"li\">uno</li></ul>"
        "<div><p id=\"d\">d</p></div><u>u</u><b id=\"ub\">b</b><span id=\"x\" title=\"y x\">x</span></body></html>");
    const QStringList ids = {QStringLiteral("j"), QStringLiteral("t"),  QStringLiteral("li"),
                             QStringLiteral("d"), QStringLiteral("ub"), QStringLiteral("x")};
    for (const QString& hoja : {japones + comun, comun}) {
        SCOPED_TRACE(hoja.toStdString());
        ASSERT_TRUE(mostrarFuente(cuerpo.arg(hoja)));
        const QString delRemitente = ejecutar(calculado(ids));
        ASSERT_TRUE(mostrar(cuerpo.arg(hoja)));
        const QString mostrado = ejecutar(calculado(ids));
        EXPECT_EQ(mostrado, delRemitente);
        const QStringList filas = mostrado.split(u'\n');
        ASSERT_EQ(filas.size(), ids.size()) << mostrado.toStdString();
        if (hoja.contains(japones)) {
            EXPECT_TRUE(filas[0].startsWith(QStringLiteral("j / \"ヒラギノ角ゴ Pro W3\", メイリオ, sans-serif /")))
                << filas[0].toStdString();
        }
        EXPECT_TRUE(filas[1].contains(QStringLiteral("/ rgb(0, 128, 0) /"))) << filas[1].toStdString();
        EXPECT_TRUE(filas[2].contains(QStringLiteral("/ \"– \" /"))) << filas[2].toStdString();
        EXPECT_TRUE(filas[3].contains(QStringLiteral("/ rgb(0, 0, 0) /"))) << "div/**/p is dropped";
        EXPECT_TRUE(filas[4].contains(QStringLiteral("/ rgb(0, 0, 255) /"))) << "u/**/+b is u + b";
        EXPECT_TRUE(filas[4].endsWith(QStringLiteral("/ 700"))) << "u+b is a unicode-range, dropped";
        EXPECT_TRUE(filas[5].startsWith(QStringLiteral("x / ")) &&
                    filas[5].endsWith(QStringLiteral("rgb(0, 0, 0) / disc / 700")))
            << filas[5].toStdString();
    }
}

// The document's mode is the sender's: a newsletter made for standards mode keeps the body's
// letter in its tables' text (quirks mode gives tables their own), one for limited quirks keeps
// its pictures in table cells without the gap under them, and mail without a doctype, or with an
// old one, keeps the look of quirks mail.
TEST_F(PaginaEnElMotorTest, UnBoletinEnModoEstandarGuardaLaLetraDelCuerpoEnSusTablasYCadaModoElSuyo) {
    struct Fila {
        const char* doctype;
        const char* calculado;  // the mode, then the table text's size, weight and line height
    };
    const Fila filas[] = {
        {"<!DOCTYPE html>", "CSS1Compat 13px 700 20px"},
        {"<!-- boletín -->\n<!doctype HTML PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
         "CSS1Compat 13px 700 20px"},
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "BackCompat 16px 400 normal"},
        {"", "BackCompat 16px 400 normal"},
    };
    const QString guion = QStringLiteral(
        "(s => [document.compatMode, s.fontSize, s.fontWeight, s.lineHeight, "
        "document.getElementById('f').getBoundingClientRect().height].join(' '))"
        "(getComputedStyle(document.getElementById('c')))");
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.doctype);
        const QString cuerpo =
            QString::fromUtf8(f.doctype) +
            QStringLiteral(
                "<html><head><style>body{font-size:13px;font-weight:bold;line-height:20px}</style></head>"
                "<body><table><tr><td id=\"c\">Ofertas de junio</td></tr><tr><td id=\"f\">"
                "<img src=\"%1\" width=\"20\" height=\"20\"></td></tr></table></body></html>")
                .arg(CuerposHostiles::pngEnLinea());
        ASSERT_TRUE(mostrarFuente(cuerpo));
        const QString delRemitente = ejecutar(guion);
        ASSERT_TRUE(mostrar(cuerpo));
        const QString mostrado = ejecutar(guion);
        EXPECT_EQ(mostrado, delRemitente);
        EXPECT_TRUE(mostrado.startsWith(QString::fromUtf8(f.calculado))) << mostrado.toStdString();
    }
}

// Every HTML element the engine knows (and the attributes that change what its style sheet gives
// it), as a script builds it: its name and attributes, as JSON.
QString variantesDeElementos() {
    QJsonArray r;
    const auto agregar = [&](const QString& nombre, const QJsonObject& atributos = {}) {
        r.append(QJsonArray{nombre, atributos});
    };
    for (const char* n :
         {"a",         "abbr",   "acronym",  "address",  "applet",   "area",     "article",    "aside",    "audio",
          "b",         "base",   "basefont", "bdi",      "bdo",      "bgsound",  "big",        "blink",    "blockquote",
          "body",      "br",     "button",   "canvas",   "caption",  "center",   "cite",       "code",     "col",
          "colgroup",  "data",   "datalist", "dd",       "del",      "details",  "dfn",        "dialog",   "dir",
          "div",       "dl",     "dt",       "em",       "embed",    "fieldset", "figcaption", "figure",   "font",
          "footer",    "form",   "frame",    "frameset", "h1",       "h2",       "h3",         "h4",       "h5",
          "h6",        "head",   "header",   "hgroup",   "hr",       "html",     "i",          "iframe",   "image",
          "img",       "input",  "ins",      "isindex",  "kbd",      "keygen",   "label",      "layer",    "legend",
          "li",        "link",   "listing",  "main",     "map",      "mark",     "marquee",    "menu",     "menuitem",
          "meta",      "meter",  "multicol", "nav",      "nextid",   "nobr",     "noembed",    "noframes", "nolayer",
          "noscript",  "object", "ol",       "optgroup", "option",   "output",   "p",          "param",    "picture",
          "plaintext", "portal", "pre",      "progress", "q",        "rb",       "rp",         "rt",       "rtc",
          "ruby",      "s",      "samp",     "script",   "search",   "section",  "select",     "slot",     "small",
          "source",    "spacer", "span",     "strike",   "strong",   "style",    "sub",        "summary",  "sup",
          "table",     "tbody",  "td",       "template", "textarea", "tfoot",    "th",         "thead",    "time",
          "title",     "tr",     "track",    "tt",       "u",        "ul",       "var",        "video",    "wbr",
          "xmp"})
        agregar(QString::fromLatin1(n));
    for (const char* tipo :
         {"text",  "search", "email",          "url",   "tel",  "password", "number", "range", "color",
          "date",  "time",   "datetime-local", "month", "week", "checkbox", "radio",  "file",  "submit",
          "reset", "button", "image",          "hidden"})
        agregar(QStringLiteral("input"), {{QStringLiteral("type"), QString::fromLatin1(tipo)}});
    agregar(QStringLiteral("dialog"), {{QStringLiteral("open"), QString()}});
    agregar(QStringLiteral("dialog"),
            {{QStringLiteral("open"), QString()}, {QStringLiteral("style"), QStringLiteral("display:block")}});
    agregar(QStringLiteral("dialog"), {{QStringLiteral("style"), QStringLiteral("display:block")}});
    agregar(QStringLiteral("select"), {{QStringLiteral("size"), QStringLiteral("3")}});
    agregar(QStringLiteral("select"), {{QStringLiteral("multiple"), QString()}});
    agregar(QStringLiteral("progress"), {{QStringLiteral("value"), QStringLiteral("0.5")}});
    agregar(QStringLiteral("meter"), {{QStringLiteral("value"), QStringLiteral("0.5")}});
    agregar(QStringLiteral("details"), {{QStringLiteral("open"), QString()}});
    agregar(QStringLiteral("marquee"), {{QStringLiteral("behavior"), QStringLiteral("alternate")}});
    return QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact));
}

// A script's function: what the engine gives an element that places it apart, makes it a
// scrolling box or moves it ("" for none): its computed position, overflow and animation, the
// animations running in it, and a bar without a value in its native look (the engine's theme
// animates it).
const char* const kQueMueve =
    "const mueve = e => { const s = getComputedStyle(e); const r = [];"
    " if (s.position !== 'static' && s.position !== 'relative') r.push('position:' + s.position);"
    " for (const o of [s.overflowX, s.overflowY]) if (['auto', 'scroll', 'overlay'].includes(o))"
    " r.push('overflow:' + o);"
    " if (s.animationName && s.animationName !== 'none') r.push('animation:' + s.animationName);"
    " const a = e.getAnimations({subtree: true}).length; if (a) r.push('animaciones:' + a);"
    " if (e.matches('progress:indeterminate') && s.appearance !== 'none') r.push('barra indeterminada');"
    " return r.join(','); };";

// The engine's own style sheet gives some elements what the shown page's list refuses: found by
// building every element in the engine and reading its computed style, they are the elements
// the page maker renames; and the page made of a body holding them all, with `inherit` and
// `revert` asking for what the engine would give, has nothing placed apart, scrolling or moving.
TEST_F(PaginaEnElMotorTest, LoQueElMotorDaACadaElementoNoColocaDesplazaNiMueveNadaDeLaPagina) {
    ASSERT_TRUE(mostrarFuente(QStringLiteral("<html><body></body></html>")));
    ejecutar(QStringLiteral("for (const [nombre, atributos] of %1) { const e = document.createElement(nombre);"
                            " for (const [k, v] of Object.entries(atributos)) e.setAttribute(k, v);"
                            " if (nombre === 'select') for (let i = 0; i < 5; ++i)"
                            " e.appendChild(document.createElement('option')).textContent = 'opción ' + i;"
                            " else e.textContent = 'texto';"
                            " const caja = document.createElement('div'); caja.dataset.variante = nombre + ' ' +"
                            " JSON.stringify(atributos); caja.appendChild(e); document.body.appendChild(caja); }")
                 .arg(variantesDeElementos()));
    // Read once the engine has laid them out and started what moves.
    QTest::qWait(500);
    const QString tabla = ejecutar(QString::fromLatin1(kQueMueve) +
                                   QStringLiteral("Array.from(document.querySelectorAll('[data-variante]'), c =>"
                                                  " [c.dataset.variante, mueve(c.firstChild)]).filter(x => x[1])"
                                                  ".map(x => x.join(' ')).join('\\n')"));
    QStringList renombrados;
    for (const QString& fila : tabla.split(u'\n', Qt::SkipEmptyParts)) {
        const QString nombre = fila.section(u' ', 0, 0);
        EXPECT_NE(SaneadorHtml::elementoMostrado(nombre), nombre) << fila.toStdString();
        renombrados << nombre;
    }
    for (const char* nombre : {"dialog", "textarea", "select", "progress"})
        EXPECT_TRUE(renombrados.contains(QString::fromLatin1(nombre))) << nombre << "\n" << tabla.toStdString();
    // Besides those the table finds: a marquee moves by the engine's own code, which no computed
    // style shows, and a meter is a bar the engine's theme draws, as a progress bar's.
    for (const char* nombre : {"marquee", "meter"})
        EXPECT_NE(SaneadorHtml::elementoMostrado(QString::fromLatin1(nombre)), QString::fromLatin1(nombre));

    // The same elements written by a sender (all but <plaintext>, which makes the rest text), and
    // the keywords that would bring back what the engine gives them.
    QString cuerpo;
    for (const QJsonValue& v : QJsonDocument::fromJson(variantesDeElementos().toUtf8()).array()) {
        const QString nombre = v.toArray().at(0).toString();
        if (nombre == QLatin1String("plaintext")) continue;
        QString atributos;
        const QJsonObject a = v.toArray().at(1).toObject();
        for (auto it = a.begin(); it != a.end(); ++it)
            atributos += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value().toString());
        const QString dentro = nombre == QLatin1String("select")
                                   ? QStringLiteral("<option>uno<option>dos<option>tres<option>cuatro")
                                   : QStringLiteral("texto");
        cuerpo += QStringLiteral("<%1%2>%3</%1>\n").arg(nombre, atributos, dentro);
    }
    cuerpo += QStringLiteral(
        "<dialog open style=\"display:block\"><p style=\"position:inherit\">hereda</p></dialog>"
        "<dialog open style=\"display:block;position:revert\">revierte</dialog>"
        "<style>dialog{display:block;position:revert-layer}textarea{overflow:revert}</style>"
        "<textarea style=\"overflow:revert\">texto</textarea><select size=\"3\" style=\"overflow:inherit\">"
        "<option>uno<option>dos<option>tres<option>cuatro</select>");
    ASSERT_TRUE(mostrar(cuerpo));
    EXPECT_EQ(ejecutar(QString::fromLatin1(kQueMueve) +
                       QStringLiteral("Array.from(document.querySelectorAll('*'), e => [e.localName, mueve(e)])"
                                      ".filter(x => x[1]).map(x => x.join(' ')).join('\\n')")),
              QString());
    EXPECT_EQ(ejecutarEn(navegador, CuerposHostiles::guionCapasMostradas()).toInt(), 0);
    EXPECT_TRUE(textoDe(navegador).contains(QStringLiteral("revierte")));
}

}  // namespace
