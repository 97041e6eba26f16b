#pragma once
#include <QString>

// Writes the style sheet "Style_VavoVUZU.css" of the mailed pages into `carpeta`, replacing
// the file of that name: the fixed rules of the pages and one row class per classification of
// TA_CLASIFICACIONES that has a colour (".TableRowClasificacion" + code). Lines end in CR LF.
// Nothing is trapped: a file that cannot be written or a table that cannot be read raises a
// BuzonError for the caller. An empty table gives the fixed rules only.
void GenerarHojaEstilos(const QString& carpeta);
