/*
 * Judges HTML by rules of its own, reading it with libxml2 and reporting whatever could load, run
 * or lead elsewhere. recorrer() walks the parsed page and hands elements and attributes to
 * callbacks; faltas(), estilos() and fuentesAjenas() are three sets of such callbacks. The
 * attribute values go through recursoPropio(), enlaceAdmitido() and estiloCarga(), which first
 * bring the text to the form a browser would act on. The last two functions prepare material: the
 * text of a page from its bytes and a folder with a picture.
 */
#include "SalidaLimpia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "FuzzSupport.h"
#include "workstation/Windows1252.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <functional>
#include <memory>

namespace SalidaLimpia {

namespace {

// A null pointer gives a null string, so callers can pass the result of xmlNodeGetContent()
// without a check.
QString texto(const xmlChar* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

// As a browser reads a URL: without control characters and blanks.
QString comoLoLee(const QString& v) {
    // The scheme is looked for in this form: with a tab inside "java script:" esquema() would find
    // no scheme at all and take the value for a relative name.
    QString r;
    for (const QChar c : v)
        if (c.unicode() > 0x20 && c.unicode() != 0x7f) r += c;
    return r;
}

// Lower-case scheme without its colon, or an empty string when there is none. A drive letter
// counts as one: "C:/x.png" gives "c".
QString esquema(const QString& v) {
    static const QRegularExpression forma(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto m = forma.match(v);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A CSS text as its parser reads it: comments dropped, escapes decoded.
QString cssLeido(const QString& css) {
    QString r;
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css.at(i) == QLatin1Char('/') && i + 1 < css.size() && css.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = css.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment swallows the rest of the text.
            if (fin < 0) break;
            i = fin + 1;
        } else if (css.at(i) == QLatin1Char('\\') && i + 1 < css.size()) {
            // After the loop below, j is one past the last hex digit, with six digits at most. In
            // "\75 rl(" the digits are 75, the letter u, and the result is "url(".
            qsizetype j = i + 1;
            while (j < css.size() && j - i <= 6 && css.at(j).unicode() < 128 && std::isxdigit(css.at(j).unicode())) ++j;
            if (j > i + 1) {
                const char32_t c = QStringView(css).mid(i + 1, j - i - 1).toUInt(nullptr, 16);
                // Zero, surrogates and values beyond Unicode become the replacement character, as
                // CSS prescribes.
                r += c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? QString(QChar(0xFFFD))
                                                                            : QString::fromUcs4(&c, 1);
                // One blank after the digits belongs to the escape and is dropped with it.
                if (j < css.size() && css.at(j).isSpace()) ++j;
                i = j - 1;
            } else {
                // A backslash before any other character stands for that character; before a line
                // break both vanish.
                if (css.at(j) != QLatin1Char('\n')) r += css.at(j);
                i = j;
            }
        } else {
            r += css.at(i);
        }
    }
    return r;
}

// Names are in lower case because the lookup is exact and recorrer() lowers what it hands over.
const QSet<QString>& elementosProhibidos() {
    static const QSet<QString> s = {
        QStringLiteral("script"), QStringLiteral("iframe"), QStringLiteral("frame"),  QStringLiteral("frameset"),
        QStringLiteral("object"), QStringLiteral("embed"),  QStringLiteral("applet"), QStringLiteral("meta"),
        QStringLiteral("link"),   QStringLiteral("base"),   QStringLiteral("svg"),    QStringLiteral("math"),
        QStringLiteral("portal"), QStringLiteral("audio"),  QStringLiteral("video"),  QStringLiteral("source"),
        QStringLiteral("track"),  QStringLiteral("param"),  QStringLiteral("bgsound")};
    return s;
}

// Attributes that load what they name.
const QSet<QString>& cargan() {
    static const QSet<QString> s = {QStringLiteral("src"),    QStringLiteral("background"), QStringLiteral("lowsrc"),
                                    QStringLiteral("dynsrc"), QStringLiteral("poster"),     QStringLiteral("data")};
    return s;
}

// Attributes that send a request or name another resource whatever their value.
const QSet<QString>& nunca() {
    static const QSet<QString> s = {
        QStringLiteral("srcset"),  QStringLiteral("action"),     QStringLiteral("formaction"),
        QStringLiteral("ping"),    QStringLiteral("codebase"),   QStringLiteral("classid"),
        QStringLiteral("archive"), QStringLiteral("http-equiv"), QStringLiteral("xlink:href")};
    return s;
}

}  // namespace

bool recursoPropio(const QString& valor) {
    const QString v = comoLoLee(valor);
    if (v.isEmpty()) return true;
    const QString e = esquema(v);
    if (e == QLatin1String("cid")) return true;
    // The type must be followed by ";" or ",", so a longer name that merely begins like a listed
    // one is refused; SVG is not in the list.
    static const QRegularExpression imagen(QStringLiteral("^data:image/(png|gif|jpe?g|bmp|webp)[;,]"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (e == QLatin1String("data")) return imagen.match(v).hasMatch();
    if (!e.isEmpty()) return false;
    // Decoders differ on a "%" that escapes nothing: such a name cannot be judged.
    static const QRegularExpression escapeRoto(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (escapeRoto.match(v).hasMatch()) return false;
    // The name is judged both as written and decoded: "%2e%2e/x" looks harmless as written, but
    // decodes to "../x".
    for (const QString& forma : {v, QUrl::fromPercentEncoding(v.toUtf8())}) {
        if (forma.startsWith(QLatin1Char('/')) || forma.startsWith(QLatin1Char('\\')) ||
            forma.contains(QLatin1Char(':')))
            return false;
        static const QRegularExpression separador(QStringLiteral("[/\\\\]"));
        // Only a whole part counts: "a..b.png" passes, while "a/../b.png" is refused even though
        // it would end in the same folder.
        for (const QString& parte : forma.split(separador))
            if (parte == QLatin1String("..")) return false;
    }
    return true;
}

bool enlaceAdmitido(const QString& valor) {
    const QString v = comoLoLee(valor);
    const QString e = esquema(v);
    static const QRegularExpression otraMaquina(QStringLiteral("^[/\\\\]{2}"));
    // Without a scheme a link is relative, such as "#fin" or "otra.html", and passes. Two leading
    // slashes of either kind name another host and are refused.
    if (e.isEmpty()) return !otraMaquina.match(v).hasMatch();
    return e == QLatin1String("http") || e == QLatin1String("https") || e == QLatin1String("mailto");
}

bool estiloCarga(const QString& css) {
    // Searched anywhere in the decoded text, so it errs towards reporting: a longer word that ends
    // in one of the function names matches too.
    static const QRegularExpression carga(
        QStringLiteral(
            "(url|image|image-set|cross-fade|element|src|expression)[ \\t\\n\\r\\f]*\\(|@import|-moz-binding|"
            "behavior|javascript:|vbscript:"),
        QRegularExpression::CaseInsensitiveOption);
    return carga.match(cssLeido(css)).hasMatch();
}

namespace {

// Every element of `html` as libxml2's HTML parser reads it, in document order: `elemento` with
// its name (lower case) and node, then `atributo` with each of its attributes' name (lower case)
// and value. Iterative, so a deep page is read whole.
void recorrer(const QString& html, const std::function<void(const QString&, const xmlNode*)>& elemento,
              const std::function<void(const QString&, const QString&, const QString&)>& atributo) {
    const QByteArray bytes = html.toUtf8();
    // The deleter frees the whole tree on every way out, so nodes handed to the callbacks must not
    // be kept. NONET stops the parser from fetching anything.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    // No callback runs in this case, and the callers return an empty list.
    if (!doc) return;
    // libxml2 gives documents and nodes the same leading fields, so the document can serve as the
    // node where the climb ends.
    const xmlNode* raiz = reinterpret_cast<xmlNode*>(doc.get());
    const xmlNode* n = raiz->children;
    while (n) {
        if (n->type == XML_ELEMENT_NODE) {
            const QString nombre = texto(n->name).toLower();
            elemento(nombre, n);
            for (const xmlAttr* a = n->properties; a; a = a->next) {
                // The text is a fresh copy that must be freed here; an attribute without a value
                // gives null and is passed on as an empty string.
                xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
                atributo(nombre, texto(a->name).toLower(), v ? texto(v) : QString());
                xmlFree(v);
            }
            if (n->children) {
                n = n->children;
                continue;
            }
        }
        while (n && n != raiz && !n->next) n = n->parent;
        // The line above climbs until a node has a sibling. In "<p><b>x</b></p><i>" it goes from
        // the text x through b to p, and i comes next; reaching the root ends the walk.
        n = n && n != raiz ? n->next : nullptr;
    }
}

}  // namespace

// One entry for each broken rule, with the offending text cut to 200 characters; an empty list
// means that none was found.
QStringList faltas(const QString& html) {
    QStringList r;
    recorrer(
        html,
        [&](const QString& nombre, const xmlNode* n) {
            if (elementosProhibidos().contains(nombre)) r << QStringLiteral("<%1>").arg(nombre);
            if (nombre == QLatin1String("style")) {
                xmlChar* hoja = xmlNodeGetContent(n);
                if (estiloCarga(texto(hoja))) r << QStringLiteral("<style>%1").arg(texto(hoja).left(200));
                xmlFree(hoja);
            }
        },
        [&](const QString& nombre, const QString& atributo, const QString& valor) {
            // Names that begin with "on" are event handlers and are reported whatever their value,
            // as are those in nunca(); the other attributes depend on their value.
            const bool falta = atributo.startsWith(QLatin1String("on")) || nunca().contains(atributo) ||
                               (cargan().contains(atributo) && !recursoPropio(valor)) ||
                               (atributo == QLatin1String("href") && !enlaceAdmitido(valor)) ||
                               (atributo == QLatin1String("style") && estiloCarga(valor));
            if (falta) r << QStringLiteral("<%1 %2=\"%3\">").arg(nombre, atributo, valor.left(200));
        });
    return r;
}

QStringList estilos(const QString& html) {
    QStringList r;
    recorrer(
        html,
        [&](const QString& nombre, const xmlNode* n) {
            if (nombre != QLatin1String("style")) return;
            xmlChar* hoja = xmlNodeGetContent(n);
            // The prefix tells a whole style sheet from the value of a style attribute, which is
            // added bare.
            r << QStringLiteral("<style>") + texto(hoja);
            xmlFree(hoja);
        },
        [&](const QString&, const QString& atributo, const QString& valor) {
            if (atributo == QLatin1String("style")) r << valor;
        });
    return r;
}

// Stricter than faltas(): besides being allowed, a source must be an embedded picture or an
// existing file in `carpeta`. The folder is joined to the name as it is, so it must end in a
// slash.
QStringList fuentesAjenas(const QString& html, const QString& carpeta) {
    QStringList r;
    recorrer(
        html, [](const QString&, const xmlNode*) {},
        [&](const QString& nombre, const QString& atributo, const QString& valor) {
            if (!cargan().contains(atributo)) return;
            const QString v = comoLoLee(valor);
            if (esquema(v) == QLatin1String("data") && recursoPropio(v)) return;
            const QString archivo = QUrl::fromPercentEncoding(v.toUtf8());
            // "?" and "#" are looked for before decoding, where they start a query or a fragment;
            // written as "%23" the sign is part of the file name. An empty value names no file and
            // is reported.
            const bool propio = esquema(v).isEmpty() && recursoPropio(v) && !v.contains(QLatin1Char('?')) &&
                                !v.contains(QLatin1Char('#')) && !archivo.isEmpty() &&
                                QFileInfo(carpeta + archivo).isFile();
            if (!propio) r << QStringLiteral("<%1 %2=\"%3\">").arg(nombre, atributo, valor.left(200));
        });
    return r;
}

QString textoDePagina(const QByteArray& bytes) {
    // The three bytes of the mark are dropped, not decoded; without the mark the page is taken as
    // Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return Windows1252::decode(bytes);
}

QString carpetaConFoto() {
    // Built on the first call only. Fuzz::emptyFolder() clears the folder that holds this one, so
    // calling it later takes the files away while the path returned here stays the same.
    static const QString carpeta = [] {
        const QString c = Fuzz::emptyFolder() + QStringLiteral("/mensaje/");
        QDir().mkpath(c);
        QFile foto(c + QStringLiteral("foto.png"));
        if (foto.open(QIODevice::WriteOnly))
            foto.write(
                QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9a"
                                       "wAAAABJRU5ErkJggg=="));
        QFile nota(c + QStringLiteral("nota.txt"));
        if (nota.open(QIODevice::WriteOnly)) nota.write("nota");
        return c;
    }();
    return carpeta;
}

}  // namespace SalidaLimpia
