#include "mailbox/AdjuntosMensaje.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <memory>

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
    const QByteArray ruta = QFile::encodeName(carpeta);
    // The directory read as the system gives it, each entry's type from the entry itself: a
    // folder of tens of thousands of parts is listed without a file information per entry.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(ruta.constData()), ::closedir);
    if (!dir) return r;
    while (const dirent* e = ::readdir(dir.get())) {
        // Hidden files (".", ".." among them) are left out, as the strip always did.
        if (e->d_name[0] == '.') continue;
        bool archivo = e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // A link counts as what it leads to: a file is shown, a folder or nothing is not.
            struct stat datos {};
            archivo = ::stat((ruta + '/' + e->d_name).constData(), &datos) == 0 && S_ISREG(datos.st_mode);
        }
        if (!archivo) continue;
        const QString nombre = QFile::decodeName(e->d_name);
        const QString ext = extension(nombre);
        if (ext.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0 ||
            ext.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0 ||
            ext.compare(QLatin1String(".css"), Qt::CaseInsensitive) == 0)
            continue;
        r << nombre;
    }
    // By name, as QDir::Name sorts: character by character, capitals first.
    std::sort(r.begin(), r.end());
    return r;
}

}  // namespace AdjuntosMensaje
