#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "reports/DatosReporte.h"
#include "reports/DefinicionReporte.h"

class QPainter;
class QPagedPaintDevice;

// A report laid out in pages: what to draw where, in millimetres from the page's corner. The
// one layout behind the preview, the printer and the PDF file.
struct ItemPagina {
    enum class Tipo { Texto, Imagen, Linea, NumeroPagina };
    Tipo tipo = Tipo::Texto;
    QRectF rect;
    QString texto;  // NumeroPagina: the pattern with {N} and {M}
    int fuente = 0;
    int flags = 0;
    QImage imagen;
};

struct PaginaReporte {
    QList<ItemPagina> items;
};

struct DocumentoReporte {
    QString titulo;
    QSizeF tamano;  // millimetres
    QList<QFont> fuentes;
    QList<PaginaReporte> paginas;
    // The texts of a page as drawn, top to bottom (tests and the preview's search).
    QStringList textos(int pagina) const;
};

// A subreport that the print named, with its rows.
struct SubreporteCompuesto {
    DefinicionReporte definicion;
    DatosReporte datos;
};

// Lays the rows out: report header, page header and footer on every page, group headers and
// footers when a group's value changes, the detail band (or its variant) per row, totals and
// the report footer; a band that does not fit goes to the next page. An 80 mm roll is one
// page as long as its content.
DocumentoReporte Componer(const DefinicionReporte& d, const DatosReporte& datos, const QMap<QString, QString>& formulas,
                          const QList<SubreporteCompuesto>& subreportes = {});

// Draws one page on a painter whose device has the page's size; `puntosPorMm` from the
// device's resolution.
void PintarPagina(QPainter& p, const DocumentoReporte& doc, int pagina, double puntosPorMm);
// Every page on a paged device (a PDF writer, a printer), each page sized as the document.
// False when the device could not be drawn on (a file that cannot be written...).
bool PintarDocumento(const DocumentoReporte& doc, QPagedPaintDevice& device);

// A value as the report shows it (es-AR: decimal comma, dates day first).
QString FormatearValor(const QVariant& v, const QString& formato, int decimales);
