#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// The export of a list (ExportarListViewExcel): a header row with the texts of the list's
// columns wider than 50 twips, each at its display position, then one sheet row per item with
// those columns' texts. A text that reads as a positive amount becomes a number "#,##0.00"; a
// text that reads as a date written day first ("15/03/2024", the first "/" at the third
// character or later) becomes a date "dd/mm/yyyy" (the day; a time after it is not kept);
// anything else stays text, but for a plain whole number ("12", "0"), which is written as a
// number, as the spreadsheet program reads it. The first column is never an amount or a date,
// only text or a whole number. The sheets are "Hoja1" and "Hoja2"; row 2 stays empty, as the
// suite's sheets always had it. Widget-free: the caller describes its list, shows the progress
// and opens the workbook.
struct ColumnaLista {
    QString texto;
    int ancho = 0;     // twips
    int posicion = 0;  // display position, from 1
};

struct ListaExportable {
    std::vector<ColumnaLista> columnas;
    int items = 0;
    // The text of item `item` (from 0) in column `columna` (from 0; 0 is the item's own text).
    std::function<QString(int item, int columna)> texto;
    // Whether item `item` is ticked (only read with soloMarcados).
    std::function<bool(int item)> marcado;
};

struct OpcionesListaExcel {
    QString destino;            // the workbook's file; an older one is replaced only when complete
    bool vistaPrevia = false;   // the sheet is set up landscape for its print preview
    bool soloMarcados = false;  // only the ticked items
    // Sheet columns formatted "dd/mm/yyyy" in advance; negative: none.
    int columnaFecha1 = -1;
    int columnaFecha2 = -1;
    int columnaFecha3 = -1;
    // Called before every item with the items done and the count; true cancels.
    std::function<bool(int hechos, int total)> progreso;
};

enum class FinExportacionLista {
    Completa,   // the workbook is at `destino`
    Cancelada,  // the user cancelled: nothing written, an older file stays
    Fallida,    // the workbook could not be written: an older file stays; `error` says why
};

FinExportacionLista ExportarListViewExcel(const ListaExportable& lista, const OpcionesListaExcel& o,
                                          QString* error = nullptr);

// How a cell's text is classified: an amount greater than 0, a day-first date, or text.
enum class ClaseCelda { Numero, Fecha, Texto };
ClaseCelda ClasificarCelda(const QString& texto, double* numero, QDate* fecha);
