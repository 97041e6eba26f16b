#pragma once
#include <QDate>
#include <QString>
#include <functional>

class DataAccess;

// The spreadsheet export of a query (the grid's "Excel" button and any caller with a query):
// one sheet row per record, the cell's format chosen from the field's type and value, alternate
// rows shaded, a styled header row under an optional title and subtitle, and bold sums under
// chosen columns. Widget-free: the caller shows the progress and opens the result.
//
// The two roads the suite had for this differ only in small things, which the options carry.

// The A1 name of a 0-based column: "A" to "Z", "AA" to "ZZ", "AAA" to "XFD" (16383); an empty
// text past the sheet's last column. A negative index raises std::out_of_range.
QString LetraColumna(int indice);

struct OpcionesExportacion {
    QString sql;
    QString titulo;           // ElTitulo
    QString subtitulo;        // ElTitulo1
    QString destino;          // the workbook's file; it replaces an older one only when complete
    QString camposTotaliza;   // field names separated by ","
    QDate fecha;              // the date beside the title (the server's or the workstation's)
    // The grid's own road compares "ID", "FhUltimoCosto" and the totals' names ignoring case;
    // the query road compares them exactly.
    bool ignorarMayusculas = false;
    // The query road never applied the last column's width.
    bool aplicarUltimoAncho = false;
    // The rows of the query when the caller knows them (for the progress); -1 when not.
    qint64 total = -1;
    // Called before every record with the records done and the count; true cancels.
    std::function<bool(qint64 hechos, qint64 total)> progreso;
};

enum class ResultadoExportacion {
    SinFilas,   // the query gave no row (or failed to open): nothing written, nothing touched
    Completa,   // the workbook is at `destino`
    Cancelada,  // the user cancelled: no workbook written, an older file stays
    Fallida,    // the workbook could not be written: an older file stays; `error` says why
};

ResultadoExportacion ExportarConsulta(DataAccess& db, const OpcionesExportacion& o, QString* error = nullptr);
