/*
 * Turns a folder name from the settings into a local path, tests its form and creates the levels
 * that are missing. CrearRutaCompleta converts the separators through RutaLocal but does not call
 * RutaValida, so a caller that wants the test makes it first.
 */
#include "mail_send/CrearRutaCompleta.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "dialogs/Dialogs.h"

QString RutaLocal(const QString& ruta) { return QString(ruta).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Backslashes are converted before the root test, so "\srv\mail" counts as absolute, while
// "C:\mail" becomes "C:/mail" and is refused.
bool RutaValida(const QString& ruta) {
    const QString local = RutaLocal(ruta.trimmed());
    if (!local.startsWith(QLatin1Char('/'))) return false;
    for (const QChar c : local) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    return true;
}

bool CrearRutaCompleta(const QString& ruta) {
    const QStringList partes = RutaLocal(ruta).split(QLatin1Char('/'));
    // "/srv/mail" splits into an empty part, "srv" and "mail", so the path grows as "/", "/srv/",
    // "/srv/mail/".
    QString camino = partes.value(0) + QLatin1Char('/');
    for (int i = 1; i < partes.size(); ++i) {
        if (partes.at(i).isEmpty()) continue;  // doubled or trailing separators
        camino += partes.at(i) + QLatin1Char('/');
        if (QFileInfo(camino).isDir()) continue;
        // The system's own reason decides the message the operator gets.
        if (::mkdir(QFile::encodeName(camino).constData(), 0777) == 0) continue;
        // Saved at once, since building the texts below may change errno.
        const int numero = errno;
        QString texto;
        switch (numero) {
        case EACCES: case EPERM: case EROFS: texto = QStringLiteral("Permiso denegado para crear la carpeta: ") + camino; break;
        case ENOTDIR: case EEXIST: case ENAMETOOLONG: case EINVAL: case ELOOP: texto = QStringLiteral("Ruta inválida: ") + camino; break;
        case ENOENT: texto = QStringLiteral("Parte de la ruta no encontrada: ") + camino; break;
        default: texto = QStringLiteral("Error al crear la carpeta: ") + QString::fromLocal8Bit(std::strerror(numero)); break;
        }
        Dialogs::MsgBox(texto, Dialogs::Critical | Dialogs::OKOnly, QCoreApplication::applicationName());
        return false;
    }
    return true;
}
