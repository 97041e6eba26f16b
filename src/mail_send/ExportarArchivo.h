#pragma once
#include <QString>

// Writes the report `archivoReporte`, printed as a saved report of ours, as the file `destino`
// of the type `formato` (31 PDF). A missing report shows "No se encontró el Reporte: " with the
// path and writes nothing; a failure of the export offers Abort, Retry and Ignore in a box
// titled "ExportarArchivo" (Retry exports again). Returns true only when `destino` was
// written, so the caller never mails a file that is not there.
bool ExportarArchivo(const QString& archivoReporte, const QString& destino, int formato);
