/*
 * Lets QTextDocument parse the HTML, then collects names and links from the formats it built and
 * adds the resources it requested.
 */
#include "HtmlLeido.h"

#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>


namespace HtmlLeido {

namespace {
// A document that hands out nothing and records what it was asked for.
class Documento : public QTextDocument {
public:
    QStringList pedidos;

protected:
    QVariant loadResource(int, const QUrl& name) override {
        pedidos << name.toString(QUrl::FullyDecoded);
        // The base class is not called, since it could read local files.
        return QString();
    }
};
}  // namespace

LecturaQt leerConQt(const QString& html) {
    Documento d;
    d.setHtml(html);
    LecturaQt r;
    // Covers block, table and frame formats too, where backgrounds can sit.
    for (const QTextFormat& f : d.allFormats()) {
        if (f.isImageFormat()) r.recursos << f.toImageFormat().name();
        if (f.hasProperty(QTextFormat::BackgroundImageUrl)) r.recursos << f.stringProperty(QTextFormat::BackgroundImageUrl);
        if (f.isCharFormat() && f.toCharFormat().isAnchor()) r.enlaces << f.toCharFormat().anchorHref();
    }
    r.recursos << d.pedidos;
    return r;
}

}  // namespace HtmlLeido
