#include "mailbox/pagina/SaneadorHtml.h"

#include "mail_send/UrlLeida.h"
#include "mailbox/pagina/CotasPagina.h"
#include "mailbox/pagina/CssMostrado.h"
#include "mailbox/pagina/CssSeguro.h"
#include "mailbox/pagina/CssTokens.h"
#include "mailbox/pagina/FuenteHtml.h"
#include "mailbox/pagina/ImagenesEnLinea.h"
#include "mailbox/pagina/ModoDocumento.h"
#include "mailbox/pagina/ReferenciasPagina.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace {

QString nombre(const xmlChar* n) { return QString::fromUtf8(reinterpret_cast<const char*>(n)).toLower(); }

// Elements dropped with everything inside them: their content is code or drawing, not text.
const QSet<QString>& conContenido() {
    static const QSet<QString> s = {QStringLiteral("script"),  QStringLiteral("template"), QStringLiteral("xml"),
                                    QStringLiteral("svg"),     QStringLiteral("math"),     QStringLiteral("noembed"),
                                    QStringLiteral("noframes")};
    return s;
}

// Elements dropped; what the parser put inside them (fallback text, or the rest of the body
// after an element it did not know to be empty) stays, cleaned like the rest.
const QSet<QString>& prohibidos() {
    static const QSet<QString> s = {
        QStringLiteral("script"),   QStringLiteral("iframe"),   QStringLiteral("frame"),  QStringLiteral("frameset"),
        QStringLiteral("object"),   QStringLiteral("embed"),    QStringLiteral("applet"), QStringLiteral("meta"),
        QStringLiteral("link"),     QStringLiteral("base"),     QStringLiteral("param"),  QStringLiteral("audio"),
        QStringLiteral("video"),    QStringLiteral("source"),   QStringLiteral("track"),  QStringLiteral("svg"),
        QStringLiteral("math"),     QStringLiteral("template"), QStringLiteral("portal"), QStringLiteral("noembed"),
        QStringLiteral("noframes"), QStringLiteral("xml"),      QStringLiteral("import"), QStringLiteral("bgsound"),
    };
    return s;
}

// Attributes that make the viewer load something.
const QSet<QString>& atributosQueCargan() {
    static const QSet<QString> s = {QStringLiteral("src"),    QStringLiteral("background"), QStringLiteral("lowsrc"),
                                    QStringLiteral("dynsrc"), QStringLiteral("poster"),     QStringLiteral("data")};
    return s;
}

// Attributes dropped whatever their value: they send requests or name other resources.
const QSet<QString>& atributosProhibidos() {
    static const QSet<QString> s = {
        QStringLiteral("srcset"),     QStringLiteral("action"),     QStringLiteral("formaction"),
        QStringLiteral("ping"),       QStringLiteral("codebase"),   QStringLiteral("classid"),
        QStringLiteral("archive"),    QStringLiteral("longdesc"),   QStringLiteral("usemap"),
        QStringLiteral("profile"),    QStringLiteral("manifest"),   QStringLiteral("xmlns"),
        QStringLiteral("http-equiv"), QStringLiteral("xlink:href"), QStringLiteral("href:xlink"),
        QStringLiteral("dynsrc"),     QStringLiteral("lowsrc")};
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

using UrlLeida::esquema;

bool enlaceAdmitido(const QString& valor) {
    const QString e = esquema(valor);
    if (e.isEmpty()) return !UrlLeida::deOtraMaquina(valor);
    return e == QLatin1String("http") || e == QLatin1String("https") || e == QLatin1String("mailto");
}

bool recursoAdmitido(const QString& v) {
    const QString e = esquema(v);
    if (e == QLatin1String("cid")) return true;
    if (e == QLatin1String("data")) {
        static const QRegularExpression imagen(QStringLiteral("^data:image/(png|gif|jpe?g|bmp|webp)[;,]"),
                                               QRegularExpression::CaseInsensitiveOption);
        return imagen.match(v).hasMatch();
    }
    return e.isEmpty() && UrlLeida::nombrePropio(v);
}

QString atributo(xmlNodePtr nodo, xmlAttrPtr a) {
    xmlChar* v = xmlNodeListGetString(nodo->doc, a->children, 1);
    const QString r = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return r;
}

QString sanearCss(const QString& css, bool paraMotor, bool hoja);

void ponerValor(xmlNodePtr nodo, xmlAttrPtr a, const QString& valor) {
    xmlSetProp(nodo, a->name, reinterpret_cast<const xmlChar*>(valor.toUtf8().constData()));
}

void limpiarAtributos(xmlNodePtr nodo, ReferenciasPagina* motor) {
    QString avisoImagen;  // why the pane leaves out the picture of an img, if it does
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
                QString escrito = UrlLeida::valorEscrito(valor);
                // A name of the folder on the engine's page is judged by the file it names, however
                // it is spelled ("a/../foto.png"); what is sent keeps only names that need no
                // resolving.
                const bool deLaCarpeta = motor && !esEnlace && esquema(escrito).isEmpty();
                quitar = esEnlace ? !enlaceAdmitido(escrito) : !deLaCarpeta && !recursoAdmitido(escrito);
                // The page the engine is given names each picture as the engine will read it,
                // checked here like any other source: nothing rewrites the page after the walk.
                if (!quitar && !esEnlace && motor) {
                    QString aviso;
                    escrito = motor->fuente(escrito, &aviso);
                    quitar = escrito.isEmpty();
                    if (quitar && n == QLatin1String("src")) avisoImagen = aviso;
                }
                if (!quitar && escrito != valor) ponerValor(nodo, a, escrito);
            } else if (n == QLatin1String("style")) {
                const QString limpio = sanearCss(valor, motor != nullptr, false);
                if (limpio.trimmed().isEmpty()) {
                    quitar = true;
                } else if (limpio != valor) {
                    ponerValor(nodo, a, limpio);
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
        // A picture of the message's own that the pane leaves out says so, and why, in its place.
        if (!avisoImagen.isEmpty()) CotasPagina::avisarImagen(nodo, avisoImagen);
    }
}

// The node after `n` in document order once `n`'s own children are passed over, within `raiz`.
xmlNodePtr despues(xmlNodePtr n, xmlNodePtr raiz) {
    while (n && n != raiz && !n->next) n = n->parent;
    return n && n != raiz ? n->next : nullptr;
}

// Iterative: the depth of a hostile body must not become the depth of this program's stack.
void limpiar(xmlNodePtr raiz, ReferenciasPagina* motor) {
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
                        sanearCss(QString::fromUtf8(reinterpret_cast<const char*>(contenido)), motor != nullptr, true);
                    xmlFree(contenido);
                    while (xmlNodePtr c = n->children) {
                        xmlUnlinkNode(c);
                        xmlFreeNode(c);
                    }
                    // A text node, so nothing in it is read as markup or entities.
                    xmlAddChild(n, xmlNewText(reinterpret_cast<const xmlChar*>(css.toUtf8().constData())));
                    limpiarAtributos(n, motor);
                } else {
                    // A shown page never moves nor scrolls, whatever the engine's own style sheet
                    // gives an element.
                    if (motor) {
                        const QString mostrado = SaneadorHtml::elementoMostrado(nombreElemento);
                        if (mostrado != nombreElemento)
                            xmlNodeSetName(n, reinterpret_cast<const xmlChar*>(mostrado.toLatin1().constData()));
                    }
                    limpiarAtributos(n, motor);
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

using Documento = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// `fuente` as libxml2's HTML parser reads it (null when it cannot); `detenido` is set when the
// parser stopped at elements nested CotasPagina::kProfundidad deep (past them its search for
// an end tag would grow with the depth): the rest is left out, as past kFuente.
Documento leer(const QByteArray& fuente, bool* detenido) {
    // The encoding is ours (the text is already Unicode): a <meta charset> in the body must not
    // change how it is read. Nothing is fetched while parsing (NONET).
    const int opciones = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD;
    std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> lector(htmlNewParserCtxt(), htmlFreeParserCtxt);
    if (!lector) return Documento(nullptr, xmlFreeDoc);
    Documento doc(htmlCtxtReadMemory(lector.get(), fuente.constData(), static_cast<int>(fuente.size()), nullptr,
                                     "UTF-8", opciones),
                  xmlFreeDoc);
    *detenido = lector->disableSAX != 0;
    return doc;
}

// The document as HTML in UTF-8. Written through an output of its own encoding: given none,
// libxml2 writes every character past ASCII as an entity, inside <style> too, where HTML never
// reads entities (a font name in Japanese became "&#12498;...", a marker "\u2013" "&ndash;").
QByteArray escrito(xmlDocPtr doc) {
    xmlOutputBufferPtr salida = xmlAllocOutputBuffer(xmlFindCharEncodingHandler("UTF-8"));
    if (!salida) throw std::bad_alloc();
    htmlDocContentDumpFormatOutput(salida, doc, "UTF-8", 0);
    xmlOutputBufferFlush(salida);
    xmlBufPtr hecho = salida->conv ? salida->conv : salida->buffer;
    const QByteArray r(reinterpret_cast<const char*>(xmlBufContent(hecho)), static_cast<qsizetype>(xmlBufUse(hecho)));
    xmlOutputBufferClose(salida);
    return r;
}

// `hoja`: a style sheet, else a style attribute. The text is read once into the tokens the
// engine reads (CssTokens); what is kept is written back from them. The page the engine shows
// keeps only the CSS mail is written with (CssMostrado); what is sent keeps every token but the
// loads (CssSeguro).
QString sanearCss(const QString& css, bool paraMotor, bool hoja) {
    const CssTokens::Lista tokens = CssTokens::leer(css);
    const QString r = !paraMotor ? CssTokens::escribir(CssSeguro::sinCargas(tokens))
                      : hoja     ? CssMostrado::hoja(tokens)
                                 : CssMostrado::declaraciones(tokens);
    // Read again and checked: whatever the pass above missed or formed drops the whole text,
    // never keeps it.
    return CssSeguro::cargaAlgo(CssTokens::leer(r)) ? QString() : r;
}

// The cleaning of `html` read to `cota` characters (the pane's page, `acotada`) or whole, for what
// is sent (`carpeta` null) or for the engine's page. The body's inline pictures are set apart
// first, so neither the parser nor the pane's bound reads their data.
QString limpio(const QString& html, const QString* carpeta, bool acotada, qsizetype cota) {
    const ImagenesEnLinea enLinea(html, acotada, cota);
    std::optional<ReferenciasPagina> referencias;
    // The editor's page (read whole) shows the quote as it will go: no text of the pane's in it.
    if (carpeta) referencias.emplace(*carpeta, enLinea, acotada);
    ReferenciasPagina* motor = referencias ? &*referencias : nullptr;
    bool detenido = false;
    const Documento doc = leer(FuenteHtml::sinAtributosDeMas(enLinea.fuente().toUtf8()), &detenido);
    if (!doc) return SaneadorHtml::textoComoHtml(html);
    limpiar(reinterpret_cast<xmlNodePtr>(doc.get()), motor);
    // The last pass: the page written is read back as its reader reads it and cleaned again, so
    // nothing the writing formed (text read as markup, a reference decoded once more) stays.
    bool detenidoAlReleer = false;
    const Documento releido = leer(escrito(doc.get()), &detenidoAlReleer);
    if (!releido) return SaneadorHtml::textoComoHtml(html);
    limpiar(reinterpret_cast<xmlNodePtr>(releido.get()), motor);
    if (enLinea.cortada() || detenido || detenidoAlReleer)
        CotasPagina::avisarCorte(reinterpret_cast<xmlNodePtr>(releido.get()));
    // The mode the source selects, written ahead in a plain form of the page maker's own.
    return ModoDocumento::declaracion(ModoDocumento::deFuente(html)) +
           enLinea.devolver(QString::fromUtf8(escrito(releido.get())));
}

// The cleaning as above. The pane's page is read again, as it is, wherever it is shown (the
// message window, a second pane) and made again from itself: so that it is never cut
// differently there, it holds no more text and markup than the pane reads. Writing adds to
// what was read (end tags the source left implied, quotes, references for "<" and "&"): a page
// past the bound is made again from a source read shorter, in the proportion the writing grew
// it, and by more each time the shorter read does not bring it under (what the cleaner dropped
// at its end).
QString limpio(const QString& html, const QString* carpeta, bool acotada) {
    qsizetype cota = CotasPagina::kFuente;
    for (qsizetype margen = 1024;; margen *= 4) {
        QString pagina = limpio(html, carpeta, acotada, cota);
        if (!acotada) return pagina;
        const qsizetype leido = ImagenesEnLinea(pagina, false).texto();
        if (leido <= CotasPagina::kFuente || cota == 0) return pagina;
        const qsizetype proporcional = static_cast<qsizetype>(double(cota) * CotasPagina::kFuente / double(leido));
        cota = std::max<qsizetype>(0, std::min(proporcional, cota - (leido - CotasPagina::kFuente)) - margen);
    }
}

}  // namespace

namespace SaneadorHtml {

QString sanearCss(const QString& css) { return ::sanearCss(css, false, false); }

QString sanear(const QString& html) { return limpio(html, nullptr, false); }

QString paraMotor(const QString& html, const QString& carpeta, Lectura lectura) {
    return limpio(html, &carpeta, lectura == Lectura::Acotada);
}

QString elementoMostrado(const QString& nombre) {
    // What each is shown as: a block for the blocks, the text of a list or a bar where it stood,
    // a textarea's text with its lines.
    static const QHash<QString, QString> quietos = {
        {QStringLiteral("marquee"), QStringLiteral("div")},   {QStringLiteral("dialog"), QStringLiteral("div")},
        {QStringLiteral("textarea"), QStringLiteral("pre")},  {QStringLiteral("select"), QStringLiteral("span")},
        {QStringLiteral("progress"), QStringLiteral("span")}, {QStringLiteral("meter"), QStringLiteral("span")},
    };
    return quietos.value(nombre, nombre);
}

bool pareceHtml(const QString& texto) {
    static const QRegularExpression etiqueta(
        QStringLiteral("<(!doctype|html|head|body|div|p|br|table|tr|td|span|font|b|i|u|a|img|ul|ol|li|h[1-6]|center|"
                       "strong|em|blockquote|pre|style|meta|title|hr)[\\s>/]"),
        QRegularExpression::CaseInsensitiveOption);
    return etiqueta.match(texto).hasMatch();
}

QString textoComoHtml(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return QStringLiteral("<html><body><pre style=\"white-space: pre-wrap; font-family: Calibri\">") +
           t.toHtmlEscaped() + QStringLiteral("</pre></body></html>");
}

}  // namespace SaneadorHtml
