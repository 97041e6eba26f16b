#pragma once
#include <QString>
#include <QStringList>

#include "docpages/clsConsCptesVtas.h"
#include "errors/StepRunner.h"

class DataAccess;
class Recordset;

// Writes the detail page of one sales or purchase document, from the database to the page
// file, without any window: the head, the company strip, the title, the header, the items,
// tasks, notes and payment media, the totals and the closing tags.
//
// Every line is one step under the program's error contract (routine "Generar"): Retry writes
// the line again, Ignore goes on with the next, any other answer leaves, and the page keeps
// what was written until then. The page is built in memory and saved at the end in one piece
// (Windows-1252, CR LF); the old page is removed first, so a failure never leaves the page of
// another document in its place. Values from the database are HTML-escaped: the page is mailed
// to customers. The dates come from Clock, which tests fix.
class GeneradorDetalle {
public:
    GeneradorDetalle(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor);

    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, bool EsVenta);

    // The lines of the last page, as they were saved (for the window and the benchmarks).
    const QStringList& lineas() const { return lineas_; }

private:
    struct Contexto;
    bool linea(const std::function<QString()>& texto);
    bool cabecera(Contexto& c);
    bool insumos(Contexto& c);
    bool tareas(Contexto& c);
    bool observaciones(Contexto& c);
    bool mediosDePago(Contexto& c);
    bool totales(Contexto& c);
    // A block of rows: opening line, one line per row, closing line; nothing without rows.
    bool bloque(Contexto& c, const QString& sql, const QVariantList& valores, const QString& apertura,
                const std::function<QString(Recordset&)>& fila, bool siempre);

    DataAccess& db_;
    StepRunner runner_;
    const clsConsCptesVtas& escritor_;
    QStringList lineas_;
};

// The text of a value on a page: as CommonTools.NullToText writes it, HTML-escaped.
QString TextoPagina(const QVariant& valor);
