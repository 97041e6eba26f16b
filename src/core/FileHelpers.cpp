#include "core/FileHelpers.h"

#include <QFile>
#include <QFileInfo>

#include "commontools/TextTools.h"
#include "workstation/DataFolder.h"
#include "workstation/Workstation.h"

namespace {

bool isNetworkPath(const QString& ruta) { return ruta.startsWith(QStringLiteral("\\\\")); }

// Already absolute: the suite's drive and network paths. A drive letter means nothing on this
// system, so an absolute path is one that starts with "/".
bool isRooted(const QString& ruta) { return ruta.startsWith(QLatin1Char('/')) || isNetworkPath(ruta); }

// A relative path of the suite (backslashes) under the data folder; the levels that exist
// are found ignoring case, as the files were named on Windows.
QString underDataFolder(const QString& ruta) { return DataFolder::file(ruta); }

QString withTrailingSeparator(const QString& ruta) {
    if (isNetworkPath(ruta)) {
        // A network path keeps the separator it was written with.
        return ruta.endsWith(QLatin1Char('\\')) || ruta.endsWith(QLatin1Char('/')) ? ruta : ruta + QLatin1Char('\\');
    }
    return CommonTools::WithBackslash(ruta);
}

}  // namespace

bool PuedeAbrirArchivo(const QString& ruta) {
    if (ruta.isEmpty() || QFileInfo(ruta).isDir()) return false;
    QFile file(ruta);
    const bool opened = file.open(QIODevice::ReadOnly);
    file.close();
    return opened;
}

bool ArchivoExiste(const QString& ruta) {
    QString sinComillas = ruta;
    sinComillas.remove(QLatin1Char('"'));
    return PuedeAbrirArchivo(sinComillas);
}

QString RutaCompleta(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    const bool isFile = ruta.indexOf(QLatin1Char('.')) >= 1;
    const QString absolute = isRooted(ruta) ? ruta : underDataFolder(ruta);
    return isFile ? absolute : withTrailingSeparator(absolute);
}

QString RutaParaShell(const QString& ruta) {
    if (!ruta.contains(QLatin1Char('"')) && ruta.contains(QLatin1Char(' '))) {
        return QLatin1Char('"') + ruta + QLatin1Char('"');
    }
    return ruta;
}

void AbrirArchivoShell(const QString& ruta, bool /*minimizado*/) {
    // The desktop takes the path as one argument: the shell's quotes would become part of it.
    QString sinComillas = ruta;
    sinComillas.remove(QLatin1Char('"'));
    Workstation::ShellOpen(sinComillas);
}
