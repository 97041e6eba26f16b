/*
 * Finds a report's definition file by trying one folder after another, the configured one before
 * the installed one, so a definition in the first hides one of the same name in the second. A name
 * or path is first cut down to its base name, then matched as that base plus .json. The installed
 * folder is shared state: once set, it serves the searches that follow.
 */
#include "reports/CarpetasReportes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace CarpetasReportes {

namespace {
QString& instalada() {
    static QString c;
    return c;
}
}  // namespace

void setCarpetaInstalada(const QString& carpeta) { instalada() = carpeta; }

QString carpetaInstalada() {
    if (!instalada().isEmpty()) return instalada();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/buzon/reportes"));
}

QStringList carpetas() {
    QString propia = IniFile(DataFolder::file(QStringLiteral("QX000PR.INI")))
                         .read(QStringLiteral("Reportes"), QStringLiteral("Carpeta"), QStringLiteral("reportes"))
                         .trimmed();
    propia.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The default given to read covers a missing key; this covers a key that is there but blank.
    if (propia.isEmpty()) propia = QStringLiteral("reportes");
    if (QDir::isRelativePath(propia)) propia = DataFolder::path() + QLatin1Char('/') + propia;
    return {QDir::cleanPath(propia), carpetaInstalada()};
}

QString nombreBase(const QString& nombreOArchivo) {
    QString t = nombreOArchivo.trimmed();
    t.remove(QLatin1Char('"'));
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    t = t.mid(t.lastIndexOf(QLatin1Char('/')) + 1);
    // The endings are tried once each, in this order: FC.json.rpt loses both and gives FC, while
    // FC.rpt.json loses only .json and gives FC.rpt.
    for (const char* ext : {".rpt", ".json"}) {
        if (t.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) t.chop(static_cast<qsizetype>(qstrlen(ext)));
    }
    return t.trimmed();
}

QString buscarEn(const QString& carpeta, const QString& nombreOArchivo) {
    const QString base = nombreBase(nombreOArchivo);
    // Without a base the search would be for a file named just .json.
    if (base.isEmpty() || carpeta.trimmed().isEmpty()) return QString();
    QString dir = carpeta;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString encontrado = DataFolder::findIgnoringCase(dir, base + QStringLiteral(".json"));
    // A file that is there but cannot be read counts as missing.
    if (encontrado.isEmpty() || !QFileInfo(encontrado).isFile() || !QFileInfo(encontrado).isReadable()) return QString();
    return encontrado;
}

QString buscar(const QString& nombreOArchivo) {
    for (const QString& c : carpetas()) {
        const QString f = buscarEn(c, nombreOArchivo);
        if (!f.isEmpty()) return f;
    }
    return QString();
}

}  // namespace CarpetasReportes
