#include "mailbox/NavegadorMensaje.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include "mailbox/AperturaArchivos.h"

NavegadorMensaje::NavegadorMensaje(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

QImage NavegadorMensaje::marcaRechazo() {
    static const QImage marca = [] {
        QImage m(12, 12, QImage::Format_ARGB32_Premultiplied);
        m.fill(QColor(0xE6, 0xE6, 0xE6));
        QPainter p(&m);
        p.setPen(QColor(0xB4, 0xB4, 0xB4));
        p.drawRect(0, 0, 11, 11);
        return m;
    }();
    return marca;
}

QByteArray NavegadorMensaje::leerPropio(const QUrl& name) const {
    if (carpeta_.isEmpty()) return {};
    const QString scheme = name.scheme().toLower();
    QStringList candidatos;
    if (scheme == QLatin1String("cid")) {
        // A part saved before its references were written as names: the mail client's form
        // names the file before the "@"; failing that, the whole identifier.
        const QString id = name.path();
        candidatos << id.section(QLatin1Char('@'), 0, 0) << id;
    } else if (scheme.isEmpty() && name.host().isEmpty()) {
        candidatos << name.path();
    }
    for (const QString& archivo : std::as_const(candidatos)) {
        if (archivo.isEmpty() || archivo.startsWith(QLatin1Char('/')) || archivo.startsWith(QLatin1Char('\\'))) continue;
        const QString ruta = carpeta_ + archivo;
        const QFileInfo info(ruta);
        // Only a plain file of the folder: a device, a pipe or a link out would never end, or
        // read what is not the message's.
        if (!info.isFile() || info.size() > kMaximoImagen || !AperturaArchivos::dentroDe(ruta, {carpeta_})) continue;
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly)) return f.read(kMaximoImagen);
    }
    return {};
}

namespace {
// An inline data picture, decoded here: nothing is fetched, and nothing is left for the
// document to try on its own.
QByteArray datosEnLinea(const QUrl& name) {
    const QByteArray url = name.toEncoded();
    const qsizetype coma = url.indexOf(',');
    if (coma < 0) return {};
    const QByteArray cabecera = url.left(coma).toLower();
    const QByteArray datos = QByteArray::fromPercentEncoding(url.mid(coma + 1));
    return cabecera.endsWith(";base64") ? QByteArray::fromBase64(datos) : datos;
}
}  // namespace

QVariant NavegadorMensaje::loadResource(int type, const QUrl& name) {
    if (name.isEmpty()) return type == QTextDocument::ImageResource ? QVariant(marcaRechazo()) : QVariant(QString());
    if (type == QTextDocument::ImageResource) {
        const bool enLinea = name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
        const QByteArray bytes = enLinea ? datosEnLinea(name) : leerPropio(name);
        if (!bytes.isEmpty() && bytes.size() <= kMaximoImagen) {
            const QImage imagen = QImage::fromData(bytes);
            if (!imagen.isNull()) return imagen;
        }
    }
    rechazados_ << name.toString();
    return type == QTextDocument::ImageResource ? QVariant(marcaRechazo()) : QVariant(QString());
}
