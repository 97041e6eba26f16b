#pragma once
#include <QString>
#include <QStringList>

// Where report definitions are found: the folder of QX000PR.INI [Reportes] Carpeta (relative
// to the data folder; "reportes" there when the key is missing), then the definitions
// installed with the program (share/buzon/reportes beside the executable's folder). A report
// is found by its base name ignoring case: "C:\Sistema\FC-A.rpt", "FC-A.rpt" and "fc-a" all
// name fc-a.json.
namespace CarpetasReportes {

QStringList carpetas();
// The base name of a report name or path ("C:\Sistema\FC-A.rpt" gives "FC-A").
QString nombreBase(const QString& nombreOArchivo);
// The definition file of that report in the folders, or an empty text.
QString buscar(const QString& nombreOArchivo);
// The definition file of that report in one folder only, or an empty text.
QString buscarEn(const QString& carpeta, const QString& nombreOArchivo);
// The folder of the installed definitions; a test can point it elsewhere (empty: the default).
void setCarpetaInstalada(const QString& carpeta);
QString carpetaInstalada();

}  // namespace CarpetasReportes
