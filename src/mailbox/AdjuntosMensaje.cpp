#include "mailbox/AdjuntosMensaje.h"

#include <QDir>

namespace AdjuntosMensaje {

QString extension(const QString& nombre) {
    const int punto = nombre.indexOf(QLatin1Char('.'));
    return punto < 0 ? QString() : nombre.mid(punto);
}

int ObtieneIcono(QString& ext) {
    ext.remove(QLatin1Char('.'));
    const QString e = ext.toUpper();
    if (e == QLatin1String("DOC") || e == QLatin1String("DOCX") || e == QLatin1String("RTF")) return 1;
    if (e == QLatin1String("XLS") || e == QLatin1String("XLSX")) return 2;
    if (e == QLatin1String("JPG") || e == QLatin1String("GIF") || e == QLatin1String("PNG") || e == QLatin1String("BMP"))
        return 3;
    if (e == QLatin1String("PDF")) return 4;
    if (e == QLatin1String("TXT")) return 6;
    if (e == QLatin1String("RAR") || e == QLatin1String("ZIP")) return 7;
    return 5;
}

QStringList listar(const QString& carpeta) {
    QStringList r;
    if (carpeta.isEmpty()) return r;
    const QDir dir(carpeta);
    if (!dir.exists()) return r;
    for (const QString& nombre : dir.entryList(QDir::Files, QDir::Name)) {
        const QString ext = extension(nombre);
        if (ext.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0 ||
            ext.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0 ||
            ext.compare(QLatin1String(".css"), Qt::CaseInsensitive) == 0)
            continue;
        r << nombre;
    }
    return r;
}

}  // namespace AdjuntosMensaje
