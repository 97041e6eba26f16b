#include "HtmlLeido.h"

#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace HtmlLeido {

namespace {
QString texto(const xmlChar* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

void recorrer(xmlNodePtr nodo, const std::function<void(const QString&, const QList<QPair<QString, QString>>&)>& ver) {
    for (xmlNodePtr n = nodo->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        QList<QPair<QString, QString>> atributos;
        for (xmlAttrPtr a = n->properties; a; a = a->next) {
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            atributos.append({texto(a->name).toLower(), v ? texto(v) : QString()});
            xmlFree(v);
        }
        ver(texto(n->name).toLower(), atributos);
        recorrer(n, ver);
    }
}

// A document that hands out nothing and records what it was asked for.
class Documento : public QTextDocument {
public:
    QStringList pedidos;

protected:
    QVariant loadResource(int, const QUrl& name) override {
        pedidos << name.toString(QUrl::FullyDecoded);
        return QString();
    }
};
}  // namespace

void elementos(const QString& html,
               const std::function<void(const QString&, const QList<QPair<QString, QString>>&)>& ver) {
    const QByteArray bytes = html.toUtf8();
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    if (doc) recorrer(reinterpret_cast<xmlNodePtr>(doc.get()), ver);
}

LecturaQt leerConQt(const QString& html) {
    Documento d;
    d.setHtml(html);
    LecturaQt r;
    for (const QTextFormat& f : d.allFormats()) {
        if (f.isImageFormat()) r.recursos << f.toImageFormat().name();
        if (f.hasProperty(QTextFormat::BackgroundImageUrl)) r.recursos << f.stringProperty(QTextFormat::BackgroundImageUrl);
        if (f.isCharFormat() && f.toCharFormat().isAnchor()) r.enlaces << f.toCharFormat().anchorHref();
    }
    r.recursos << d.pedidos;
    return r;
}

}  // namespace HtmlLeido
