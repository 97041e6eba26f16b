#include "mailbox/SaneadorHtml.h"

#include "mailbox/CotasPagina.h"
#include "mailbox/CssSeguro.h"
#include "mailbox/FuenteHtml.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <cctype>
#include <memory>

namespace {

QString nombre(const xmlChar* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n)).toLower(); }

// Elements dropped with everything inside them: their content is code or drawing, not text.
const QSet<QString>& conContenido() {
    static const QSet<QString> s = {QStringLiteral("script"),   QStringLiteral("template"), QStringLiteral("xml"),
                                    QStringLiteral("svg"),      QStringLiteral("math"),     QStringLiteral("noembed"),
                                    QStringLiteral("noframes")};
    return s;
}

// Elements dropped; what the parser put inside them (fallback text, or the rest of the body
// after an element it did not know to be empty) stays, cleaned like the rest.
const QSet<QString>& prohibidos() {
    static const QSet<QString> s = {
        QStringLiteral("script"), QStringLiteral("iframe"),  QStringLiteral("frame"),    QStringLiteral("frameset"),
        QStringLiteral("object"), QStringLiteral("embed"),   QStringLiteral("applet"),   QStringLiteral("meta"),
        QStringLiteral("link"),   QStringLiteral("base"),    QStringLiteral("param"),    QStringLiteral("audio"),
        QStringLiteral("video"),  QStringLiteral("source"),  QStringLiteral("track"),    QStringLiteral("svg"),
        QStringLiteral("math"),   QStringLiteral("template"), QStringLiteral("portal"),  QStringLiteral("noembed"),
        QStringLiteral("noframes"), QStringLiteral("xml"),    QStringLiteral("import"),  QStringLiteral("bgsound"),
    };
    return s;
}

// Attributes that make the viewer load something.
const QSet<QString>& atributosQueCargan() {
    static const QSet<QString> s = {QStringLiteral("src"),     QStringLiteral("background"), QStringLiteral("lowsrc"),
                                    QStringLiteral("dynsrc"),  QStringLiteral("poster"),     QStringLiteral("data")};
    return s;
}

// Attributes dropped whatever their value: they send requests or name other resources.
const QSet<QString>& atributosProhibidos() {
    static const QSet<QString> s = {QStringLiteral("srcset"),   QStringLiteral("action"),   QStringLiteral("formaction"),
                                    QStringLiteral("ping"),     QStringLiteral("codebase"), QStringLiteral("classid"),
                                    QStringLiteral("archive"),  QStringLiteral("longdesc"), QStringLiteral("usemap"),
                                    QStringLiteral("profile"),  QStringLiteral("manifest"), QStringLiteral("xmlns"),
                                    QStringLiteral("http-equiv"), QStringLiteral("xlink:href"), QStringLiteral("href:xlink"),
                                    QStringLiteral("dynsrc"), QStringLiteral("lowsrc")};
    return s;
}

// Attributes kept: those the viewer reads (and the saved page's browser draws with); any other
// is dropped, so a body cannot carry what no one shows.
const QSet<QString>& atributosAdmitidos() {
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const char* n :
             {"href",       "name",   "id",      "class",  "style",       "title",       "alt",         "src",
              "background", "width",  "height",  "align",  "valign",      "dir",         "lang",        "bgcolor",
              "color",      "face",   "size",    "border", "bordercolor", "cellpadding", "cellspacing", "colspan",
              "rowspan",    "nowrap", "span",    "type",   "start",       "value",       "hspace",      "vspace",
              "text",       "link",   "vlink",   "alink",  "clear",       "noshade",     "frame",       "rules",
              "summary",    "scope",  "headers", "abbr",   "compact",     "reversed",    "media"})
            r.insert(QString::fromLatin1(n));
        return r;
    }();
    return s;
}

// The scheme of a URL as a browser would read it: control characters and blanks inside it
// are ignored ("java\tscript:" is javascript:). Empty for a relative reference.
QString esquema(const QString& valor) {
    QString limpio;
    for (const QChar c : valor) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) continue;
        limpio += c;
    }
    // [A-Za-z][A-Za-z0-9+.-]* then ":"; read by hand, so no expression can give up on it.
    const auto letra = [](QChar c) { return c.unicode() < 128 && std::isalpha(c.unicode()); };
    if (limpio.isEmpty() || !letra(limpio.at(0))) return {};
    for (qsizetype i = 1; i < limpio.size(); ++i) {
        const QChar c = limpio.at(i);
        if (c == QLatin1Char(':')) return limpio.left(i).toLower();
        if (!letra(c) && !(c.unicode() < 128 && std::isdigit(c.unicode())) && c != QLatin1Char('+') &&
            c != QLatin1Char('.') && c != QLatin1Char('-'))
            return {};
    }
    return {};
}

// The value as the page will hold it: the writer and the browsers drop control characters
// and surrounding blanks, so a value is checked (and written) without them; otherwise
// "/\x18/host/x" would pass as a relative name and be shown as "//host/x".
QString valorEscrito(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        r += c;
    }
    return r.trimmed();
}

// "//host", "\\host", "/\host": another machine, whatever the scheme it borrows.
bool deOtraMaquina(const QString& v) {
    const auto barra = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    return v.size() >= 2 && barra(v.at(0)) && barra(v.at(1));
}

bool enlaceAdmitido(const QString& valor) {
    const QString e = esquema(valor);
    if (e.isEmpty()) return !deOtraMaquina(valor);
    return e == QLatin1String("http") || e == QLatin1String("https") || e == QLatin1String("mailto");
}

// A name inside the message's folder: not absolute, no way up, no drive, no other machine;
// checked as written and percent-decoded, since the viewer reads it decoded. The writer
// escapes what is not ASCII, so a "%" must begin an escape already here.
bool nombrePropio(const QString& v) {
    // A "%" that escapes nothing is read differently by each decoder: refused.
    for (qsizetype i = v.indexOf(QLatin1Char('%')); i >= 0; i = v.indexOf(QLatin1Char('%'), i + 1)) {
        const auto hex = [&](qsizetype k) {
            return k < v.size() && v.at(k).unicode() < 128 && std::isxdigit(v.at(k).unicode());
        };
        if (!hex(i + 1) || !hex(i + 2)) return false;
    }
    for (const QString& forma : {v, QUrl::fromPercentEncoding(v.toUtf8())}) {
        if (forma.startsWith(QLatin1Char('/')) || forma.startsWith(QLatin1Char('\\')) || forma.contains(QLatin1Char(':')) ||
            forma.contains(QChar(0)))
            return false;
        QString parte;
        for (qsizetype i = 0; i <= forma.size(); ++i) {
            if (i < forma.size() && forma.at(i) != QLatin1Char('/') && forma.at(i) != QLatin1Char('\\')) {
                parte += forma.at(i);
                continue;
            }
            if (parte.trimmed() == QLatin1String("..")) return false;
            parte.clear();
        }
    }
    return true;
}

bool recursoAdmitido(const QString& v) {
    const QString e = esquema(v);
    if (e == QLatin1String("cid")) return true;
    if (e == QLatin1String("data")) {
        static const QRegularExpression imagen(QStringLiteral("^data:image/(png|gif|jpe?g|bmp|webp)[;,]"),
                                               QRegularExpression::CaseInsensitiveOption);
        return imagen.match(v).hasMatch();
    }
    return e.isEmpty() && nombrePropio(v);
}

QString atributo(xmlNodePtr nodo, xmlAttrPtr a) {
    xmlChar* v = xmlNodeListGetString(nodo->doc, a->children, 1);
    const QString r = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return r;
}

void limpiarAtributos(xmlNodePtr nodo) {
    xmlAttrPtr a = nodo->properties;
    while (a) {
        xmlAttrPtr siguiente = a->next;
        QString n = nombre(a->name);
        if (a->ns && a->ns->prefix) n = nombre(a->ns->prefix) + QLatin1Char(':') + n;
        bool quitar =
            n.startsWith(QLatin1String("on")) || atributosProhibidos().contains(n) || !atributosAdmitidos().contains(n);
        if (!quitar) {
            const QString valor = atributo(nodo, a);
            const bool esEnlace = n == QLatin1String("href");
            if (esEnlace || atributosQueCargan().contains(n)) {
                const QString escrito = valorEscrito(valor);
                quitar = esEnlace ? !enlaceAdmitido(escrito) : !recursoAdmitido(escrito);
                if (!quitar && escrito != valor)
                    xmlSetProp(nodo, a->name, reinterpret_cast<const xmlChar*>(escrito.toUtf8().constData()));
            } else if (n == QLatin1String("style")) {
                const QString limpio = SaneadorHtml::sanearCss(valor);
                if (limpio.trimmed().isEmpty()) {
                    quitar = true;
                } else if (limpio != valor) {
                    xmlSetProp(nodo, a->name, reinterpret_cast<const xmlChar*>(limpio.toUtf8().constData()));
                }
            }
        }
        if (quitar) xmlRemoveProp(a);
        a = siguiente;
    }
    // A picture that is not shown keeps no size: the viewer draws a small neutral mark in its
    // place, never a large empty frame.
    if (nombre(nodo->name) == QLatin1String("img") && !xmlHasProp(nodo, reinterpret_cast<const xmlChar*>("src"))) {
        for (const char* medida : {"width", "height", "style"})
            if (xmlAttrPtr m = xmlHasProp(nodo, reinterpret_cast<const xmlChar*>(medida))) xmlRemoveProp(m);
    }
}

// The node after `n` in document order once `n`'s own children are passed over, within `raiz`.
xmlNodePtr despues(xmlNodePtr n, xmlNodePtr raiz) {
    while (n && n != raiz && !n->next) n = n->parent;
    return n && n != raiz ? n->next : nullptr;
}

// Iterative: the depth of a hostile body must not become the depth of this program's stack.
void limpiar(xmlNodePtr raiz) {
    xmlNodePtr n = raiz->children;
    while (n) {
        xmlNodePtr siguiente = despues(n, raiz);
        bool quitar = false;
        switch (n->type) {
            case XML_ELEMENT_NODE: {
                const QString nombreElemento = nombre(n->name);
                if (conContenido().contains(nombreElemento) || nombreElemento.contains(QLatin1Char(':'))) {
                    quitar = true;
                } else if (prohibidos().contains(nombreElemento)) {
                    // What the parser put inside takes its place and is cleaned in turn.
                    xmlNodePtr primero = n->children;
                    while (xmlNodePtr c = n->children) {
                        xmlUnlinkNode(c);
                        xmlAddPrevSibling(n, c);
                    }
                    if (primero) siguiente = primero;
                    quitar = true;
                } else if (nombreElemento == QLatin1String("style")) {
                    xmlChar* contenido = xmlNodeGetContent(n);
                    const QString css =
                        SaneadorHtml::sanearCss(QString::fromUtf8(reinterpret_cast<const char*>(contenido)));
                    xmlFree(contenido);
                    while (xmlNodePtr c = n->children) {
                        xmlUnlinkNode(c);
                        xmlFreeNode(c);
                    }
                    // A text node, so nothing in it is read as markup or entities.
                    xmlAddChild(n, xmlNewText(reinterpret_cast<const xmlChar*>(css.toUtf8().constData())));
                    limpiarAtributos(n);
                } else {
                    limpiarAtributos(n);
                    if (n->children) siguiente = n->children;
                }
                break;
            }
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
            case XML_ENTITY_REF_NODE: break;
            default: quitar = true;  // comments (conditional ones too), processing instructions
        }
        if (quitar) {
            xmlUnlinkNode(n);
            xmlFreeNode(n);
        }
        n = siguiente;
    }
}

// Appends a character as the page's writer and readers will see it: a control character is
// dropped (they drop it, so it must not split a word the check looks for: "u\x07rl(" is
// written as url(), and a line break or tab becomes a blank.
// A code a CSS parser would not take as a character (none, a surrogate, past Unicode) is read
// as U+FFFD, as a parser reads it: never a lone surrogate, which no expression can search.
void agregar(QString& r, char32_t c) {
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        r += QLatin1Char(' ');
    } else if (c >= 0x20 && c != 0x7f) {
        r += QString::fromUcs4(&c, 1);
    }
}

// CSS escapes decoded, comments and control characters dropped, so what is checked is what a
// parser would read.
QString desescapar(const QString& css) {
    QString r;
    r.reserve(css.size());
    for (int i = 0; i < css.size(); ++i) {
        const QChar c = css.at(i);
        if (c == QLatin1Char('/') && i + 1 < css.size() && css.at(i + 1) == QLatin1Char('*')) {
            const int fin = css.indexOf(QLatin1String("*/"), i + 2);
            if (fin < 0) break;
            // Dropped without a trace: "ur/**/l(" is then seen, and taken out, as url(.
            i = fin + 1;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            if (c.isHighSurrogate() && i + 1 < css.size() && css.at(i + 1).isLowSurrogate()) {
                r += c;
                r += css.at(++i);
            } else {
                agregar(r, c.unicode());
            }
            continue;
        }
        if (i + 1 >= css.size()) break;
        int j = i + 1;
        QString hex;
        while (j < css.size() && hex.size() < 6 && isxdigit(css.at(j).toLatin1()) && css.at(j).unicode() < 128) {
            hex += css.at(j);
            ++j;
        }
        if (!hex.isEmpty()) {
            const char32_t codigo = hex.toUInt(nullptr, 16);
            agregar(r, codigo);
            if (j < css.size() && css.at(j).isSpace()) ++j;
            i = j - 1;
        } else {
            // A backslash before a line break continues the line; before anything else it is
            // that character.
            const QChar escapado = css.at(j);
            if (escapado.isHighSurrogate() && j + 1 < css.size() && css.at(j + 1).isLowSurrogate()) {
                r += escapado;
                r += css.at(++j);
            } else if (escapado != QLatin1Char('\n') && escapado != QLatin1Char('\f') &&
                       escapado != QLatin1Char('\r')) {
                agregar(r, escapado.unicode());
            }
            i = j;
        }
    }
    return r;
}

}  // namespace

namespace SaneadorHtml {

QString sanearCss(const QString& css) {
    const QString r = CssSeguro::sinCargas(desescapar(css));
    // Read by hand and checked again: whatever the pass above missed or formed drops the whole
    // text, never keeps it.
    return CssSeguro::cargaAlgo(r) ? QString() : r;
}

QString sanear(const QString& html) {
    const QByteArray entrada = FuenteHtml::sinAtributosDeMas(CotasPagina::comienzo(html).toUtf8());
    // The encoding is ours (the text is already Unicode): a <meta charset> in the body must not
    // change how it is read. Nothing is fetched while parsing (NONET).
    const int opciones = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD;
    std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> lector(htmlNewParserCtxt(), htmlFreeParserCtxt);
    if (!lector) return textoComoHtml(html);
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlCtxtReadMemory(lector.get(), entrada.constData(), static_cast<int>(entrada.size()), nullptr, "UTF-8",
                           opciones),
        xmlFreeDoc);
    if (!doc) return textoComoHtml(html);
    // libxml2 stops reading at elements nested CotasPagina::kProfundidad deep (past them its
    // search for an end tag would grow with the depth): the rest is left out, as past kFuente.
    const bool cortada = html.size() > CotasPagina::kFuente || lector->disableSAX;
    limpiar(reinterpret_cast<xmlNodePtr>(doc.get()));
    if (cortada) CotasPagina::avisarCorte(reinterpret_cast<xmlNodePtr>(doc.get()));
    xmlChar* salida = nullptr;
    int largo = 0;
    htmlDocDumpMemoryFormat(doc.get(), &salida, &largo, 0);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(salida), largo);
    xmlFree(salida);
    return r;
}

bool pareceHtml(const QString& texto) {
    static const QRegularExpression etiqueta(
        QStringLiteral("<(!doctype|html|head|body|div|p|br|table|tr|td|span|font|b|i|u|a|img|ul|ol|li|h[1-6]|center|"
                       "strong|em|blockquote|pre|style|meta|title|hr)[\\s>/]"),
        QRegularExpression::CaseInsensitiveOption);
    return etiqueta.match(texto).hasMatch();
}

QString textoComoHtml(const QString& texto) {
    QString t = CotasPagina::textoAcotado(texto);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return QStringLiteral("<html><body><pre style=\"white-space: pre-wrap; font-family: Calibri\">") +
           t.toHtmlEscaped() + QStringLiteral("</pre></body></html>");
}

}  // namespace SaneadorHtml
