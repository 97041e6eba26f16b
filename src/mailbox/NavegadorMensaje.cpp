#include "mailbox/NavegadorMensaje.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

#include "mailbox/AperturaArchivos.h"

NavegadorMensaje::NavegadorMensaje(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

QVariant NavegadorMensaje::loadResource(int type, const QUrl& name) {
    if (name.isEmpty()) return {};
    const QString scheme = name.scheme().toLower();
    if (type == QTextDocument::ImageResource && scheme == QLatin1String("data")) {
        // Decoded in memory by the document; nothing is fetched.
        return QTextBrowser::loadResource(type, name);
    }
    if (type == QTextDocument::ImageResource && !carpeta_.isEmpty()) {
        QString archivo;
        if (scheme == QLatin1String("cid")) {
            // A picture the message carries: saved under its name (the part before "@").
            archivo = name.path().section(QLatin1Char('@'), 0, 0);
        } else if (scheme.isEmpty() && name.host().isEmpty()) {
            archivo = name.path();
        }
        if (!archivo.isEmpty() && !archivo.startsWith(QLatin1Char('/'))) {
            const QString ruta = carpeta_ + archivo;
            if (AperturaArchivos::dentroDe(ruta, {carpeta_}) && QFileInfo(ruta).isFile()) {
                QFile f(ruta);
                if (f.open(QIODevice::ReadOnly)) return f.readAll();
            }
        }
    }
    rechazados_ << name.toString();
    return {};
}
