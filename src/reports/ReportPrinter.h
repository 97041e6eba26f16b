#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "reports/DocumentoReporte.h"

// The preview is a window: declared only, so that the logic that prints (and runs statements)
// through this header includes no widget.
class VistaPreviaReporte;

// The program's report printer, in place of the suite's report component: one object per
// process. A print request sets the formulas, the destination and the printer, prints one or
// more reports and ends with ResetAfterPrint. Reports are definitions of ours (see
// CarpetasReportes, docs/reportes.md) laid out once and drawn on the preview, a printer or a
// PDF file. Every failure raises a BuzonError with a Spanish text; nothing is printed then.
class ReportPrinter {
public:
    static ReportPrinter& instance();

    static constexpr qint16 ScreenDestination = 0;
    static constexpr qint16 PrinterDestination = 1;
    static constexpr qint16 FileDestination = 2;
    static constexpr qint16 MailDestination = 3;
    static constexpr int PdfFileType = 31;
    // The other kinds of file: 7 a saved report of ours, 15 RTF, 22 HTML, 25 a workbook (see
    // ArchivosReporte.h).

    // The preview until a caller sets another one.
    qint16 Destination = ScreenDestination;
    // The CUPS queue by name; none: the default printer. A queue that CUPS does not know is
    // an error, never a print elsewhere. The port is kept for the callers and not used.
    QString PrinterName;
    QString PrinterDevice;
    QString PrinterPort;
    bool PrintOption = false;
    // A folder searched before the usual ones when set.
    QString ReportsFolder;

    // Named formulas ("NOMBRE = 'valor'") for every print until the reset.
    void SetFormulas(const QStringList& lista, qint16 = 0);
    // "PrintFileName" (a path) and "PrintFileType" (31 PDF, 22 HTML, 15 RTF, 25 workbook, 7 saved).
    void SetProperty(const QString& nombre, const QVariant& valor);

    // Prints one report at the current destination. The connection text is not used (it
    // would carry a password): the report reads the session's main connection. Each of the
    // five formulas replaces a list entry of its name; the subreports named are printed
    // after the report's rows.
    void PrintReport(const QString& reportFile, const QStringList& sortFields = {}, const QString& selectionFormula = {},
                     const QString& connectionText = {}, const QString& formula1 = {}, const QString& formula2 = {},
                     const QString& formula3 = {}, const QString& formula4 = {}, const QString& formula5 = {},
                     const QString& subreport1 = {}, const QString& subreport2 = {}, const QString& subreport3 = {});
    // Ends a request: formulas, printer, file properties and destination back to their start.
    void ResetAfterPrint(qint16 = 0);

    // The report laid out as PrintReport would print it (the preview and the bench use it).
    DocumentoReporte Preparar(const QString& reportFile, const QStringList& sortFields, const QString& selectionFormula,
                              const QStringList& formulasExtra, const QStringList& subreportes,
                              DatosReporte* filas = nullptr, QMap<QString, QString>* formulasUsadas = nullptr) const;
    // The definition file of a report name or path, or an empty text.
    QString Ubicar(const QString& reportFile) const;

    // The last preview opened (tests).
    VistaPreviaReporte* ultimaVista() const;

    // Draws a laid-out report on a printer by queue name (empty: the default printer), or as a
    // PDF file.
    static void Imprimir(const DocumentoReporte& doc, const QString& impresora);
    static void GuardarPdf(const DocumentoReporte& doc, const QString& archivo);
    // A saved report (type 7) written again as a file of another type (31 PDF...). Raises a
    // BuzonError when the saved report cannot be read or the file cannot be written.
    static void Exportar(const QString& guardado, const QString& destino, int tipo);

private:
    ReportPrinter() = default;
    QStringList formulas_;
    QString printFileName_;
    int printFileType_ = 0;
    QPointer<VistaPreviaReporte> ultimaVista_;
};
