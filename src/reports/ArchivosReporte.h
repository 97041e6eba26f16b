#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include "reports/DatosReporte.h"
#include "reports/DocumentoReporte.h"

// The kinds of file a print to a file writes ("PrintFileType"), by the suite's type codes.
namespace TipoArchivoReporte {
constexpr int Guardado = 7;  // a saved report of ours, rendered later (ExportarArchivo)
constexpr int Rtf = 15;
constexpr int Html = 22;
constexpr int Planilla = 25;  // an .xlsx workbook
constexpr int Pdf = 31;
bool conocido(int tipo);
}  // namespace TipoArchivoReporte

// What a saved report carries besides its pages: the request that made it, so the file tells
// what was printed without the database.
struct PedidoGuardado {
    QString reporte;     // the definition's name
    QString seleccion;   // the selection formula
    QMap<QString, QString> formulas;  // the named formulas as printed
};

// The laid-out report written as one kind of file. The texts keep the order of the page (top
// to bottom, left to right), a line of the page being a row of the table, the sheet or the
// text. Raises a BuzonError naming the file when it cannot be written; the file is written
// under another name and moved into place only when complete.
void GuardarHtml(const DocumentoReporte& doc, const QString& archivo);
void GuardarRtf(const DocumentoReporte& doc, const QString& archivo);
void GuardarPlanilla(const DocumentoReporte& doc, const QString& archivo);
// Self-contained: the pages as laid out (fonts, boxes, texts, pictures), the rows read and the
// request, so it renders the same on any machine and at any later time.
void GuardarReporte(const DocumentoReporte& doc, const DatosReporte& datos, const PedidoGuardado& pedido, const QString& archivo);

// Reads a saved report back (outside input: every key and value is checked). Raises a
// BuzonError with a Spanish text naming the file when it is not one.
DocumentoReporte LeerReporteGuardado(const QString& archivo, PedidoGuardado* pedido = nullptr, DatosReporte* datos = nullptr);
DocumentoReporte LeerReporteGuardadoTexto(const QByteArray& texto, const QString& archivo, PedidoGuardado* pedido = nullptr,
                                          DatosReporte* datos = nullptr);

// The texts of a page grouped in lines: items whose tops lie within half a millimetre, each
// line left to right.
QList<QStringList> LineasPagina(const DocumentoReporte& doc, int pagina);
