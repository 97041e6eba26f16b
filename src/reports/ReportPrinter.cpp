/*
 * Holds the settings of the current print request in one process-wide object and turns a report
 * name into a printed page, a file, a mail attachment or a preview. Callers fill in the public
 * fields, SetFormulas and SetProperty first, then call PrintReport, which checks the destination,
 * has Preparar read and lay out the report, and sends the document to one output. The settings
 * persist between prints, so a request must end with ResetAfterPrint. Ubicar is the shared file
 * search, also used by NombreReporte.
 */
#include "reports/ReportPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/Registro.h"
#include "core/Sesion.h"
#include "errors/ErrorInfo.h"
#include "reports/ArchivosReporte.h"
#include "reports/CarpetasReportes.h"
#include "reports/FallaReporte.h"
#include "reports/FormulasNombradas.h"
#include "reports/VistaPreviaReporte.h"
#include "workstation/ProcessState.h"
#include "workstation/Workstation.h"

namespace {
}  // namespace

ReportPrinter& ReportPrinter::instance() {
    static ReportPrinter r;
    // The static flag registers the reset callback once, however often instance() is called. The
    // callback assigns a fresh object to r, so references already held stay valid but see default
    // settings.
    static const bool added = (ProcessState::onReset([] { r = ReportPrinter(); }), true);
    (void)added;
    return r;
}

VistaPreviaReporte* ReportPrinter::ultimaVista() const { return ultimaVista_; }

// Replaces the whole earlier list and does not add to it. The number is ignored.
void ReportPrinter::SetFormulas(const QStringList& lista, qint16) { formulas_ = lista; }

void ReportPrinter::SetProperty(const QString& nombre, const QVariant& valor) {
    if (nombre.compare(QLatin1String("PrintFileName"), Qt::CaseInsensitive) == 0) {
        printFileName_ = valor.toString();
    } else if (nombre.compare(QLatin1String("PrintFileType"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        printFileType_ = valor.toString().trimmed().toInt(&ok);
        // Text that is not a number leaves 0, the same as no type set. Nothing is reported until
        // PrintReport checks the type.
        if (!ok) printFileType_ = 0;
    } else {
        fallaReporte(QStringLiteral("El reporte no tiene la propiedad %1").arg(nombre));
    }
}

// ReportsFolder and the last preview are left as they are, so a folder set by a caller goes on
// applying to later requests.
void ReportPrinter::ResetAfterPrint(qint16) {
    formulas_.clear();
    printFileName_.clear();
    printFileType_ = 0;
    PrinterName.clear();
    PrinterDevice.clear();
    PrinterPort.clear();
    PrintOption = false;
    Destination = ScreenDestination;
}

QString ReportPrinter::Ubicar(const QString& reportFile) const {
    // A definition named by an absolute path whose folder exists on this machine is looked up
    // in that folder only (a unit's own forms folder); any other name (a Windows path from
    // TA_REPORTES, a relative or bare name) by its base name in the report folders, never
    // against the current folder.
    QString ruta = reportFile.trimmed();
    // Quotes have to go first: a quoted path does not start like an absolute one and would be
    // searched by base name.
    ruta.remove(QLatin1Char('"'));
    if (QDir::isAbsolutePath(ruta)) {
        const QFileInfo fi(ruta);
        if (fi.absoluteDir().exists()) return CarpetasReportes::buscarEn(fi.absolutePath(), fi.fileName());
    }
    // A match here hides a report of the same name in the usual folders; without a match the
    // search goes on to those.
    if (!ReportsFolder.trimmed().isEmpty()) {
        if (const QString f = CarpetasReportes::buscarEn(ReportsFolder, ruta); !f.isEmpty()) return f;
    }
    return CarpetasReportes::buscar(ruta);
}

DocumentoReporte ReportPrinter::Preparar(const QString& reportFile, const QStringList& sortFields, const QString& selectionFormula,
                                         const QStringList& formulasExtra, const QStringList& subreportes,
                                         DatosReporte* filas, QMap<QString, QString>* formulasUsadas) const {
    const QString archivo = Ubicar(reportFile);
    if (archivo.isEmpty()) {
        fallaReporte(QStringLiteral("No se encuentra el reporte %1 en las carpetas de reportes (%2)")
                         .arg(reportFile, CarpetasReportes::carpetas().join(QStringLiteral(", "))),
                     ErrorNumbers::FileNotFound);
    }
    // Gives LeerDefinicion the same search rules as this object, ReportsFolder included.
    auto buscar = [this](const QString& nombre) { return Ubicar(nombre); };
    const DefinicionReporte d = LeerDefinicion(archivo, buscar);
    DataAccess& db = ConexionPrincipal();
    const DatosReporte datos = LeerDatosReporte(db, d, selectionFormula, sortFields);

    QList<SubreporteCompuesto> subs;
    for (const QString& nombre : subreportes) {
        // PrintReport passes all three subreport names, and the ones not used arrive blank.
        if (nombre.trimmed().isEmpty()) continue;
        const SubreporteReporte* sr = nullptr;
        for (const SubreporteReporte& s : d.subreportes) {
            if (s.nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) sr = &s;
        }
        // Relies on fallaReporte raising, because sr is dereferenced right after this.
        if (!sr)
            fallaReporte(QStringLiteral("El reporte %1 no tiene el subreporte %2")
                             .arg(d.nombre.isEmpty() ? reportFile : d.nombre, nombre));
        const QString subArchivo = Ubicar(sr->reporte);
        if (subArchivo.isEmpty())
            fallaReporte(QStringLiteral("No se encuentra el subreporte %1").arg(sr->reporte),
                         ErrorNumbers::FileNotFound);
        SubreporteCompuesto sc{LeerDefinicion(subArchivo, buscar), {}};
        QList<QPair<CampoReporte, QVariant>> enlaces;
        // Each link pairs a field of the main report with one of the subreport. The value comes
        // from the first main row only, so a subreport is read once and not per row. With no rows,
        // or a field the data lacks, the link carries a null value.
        for (const auto& e : sr->enlaces) {
            const int i = datos.indice(e.first);
            enlaces.append({e.second, datos.filas.isEmpty() || i < 0 ? QVariant() : datos.filas.front()[i]});
        }
        sc.datos = LeerDatosReporte(db, sc.definicion, QString(), {}, enlaces);
        subs.append(std::move(sc));
    }
    // Later sources win: if the definition sets EMPRESA to A, SetFormulas to B and formula1 to C,
    // the report shows C.
    const QMap<QString, QString> formulas = CombinarFormulas(d.formulas, formulas_, formulasExtra);
    // Handed back for the saved-report type, which stores the rows and formulas along with the
    // document.
    if (filas) *filas = datos;
    if (formulasUsadas) *formulasUsadas = formulas;
    return Componer(d, datos, formulas, subs);
}

void ReportPrinter::PrintReport(const QString& reportFile, const QStringList& sortFields, const QString& selectionFormula,
                                const QString& /*connectionText*/, const QString& formula1, const QString& formula2,
                                const QString& formula3, const QString& formula4, const QString& formula5, const QString& subreport1,
                                const QString& subreport2, const QString& subreport3) {
    // Checked before anything is read, so a request for a kind of output we do not make
    // fails at once.
    if (Destination == FileDestination) {
        if (!TipoArchivoReporte::conocido(printFileType_))
            fallaReporte(QStringLiteral("El tipo de archivo %1 no está disponible: PDF (31), HTML (22), RTF (15), "
                                        "planilla (25) o reporte (7)")
                             .arg(printFileType_));
        if (printFileName_.trimmed().isEmpty())
            fallaReporte(QStringLiteral("Falta el nombre del archivo del reporte (PrintFileName)"));
    } else if (Destination == MailDestination) {
        // This check is what allows the mail case below to call adjuntar without testing it again.
        if (!Registro::correoReporte().adjuntar)
            fallaReporte(QStringLiteral("El envío de reportes por correo no está en este programa"));
    } else if (Destination != ScreenDestination && Destination != PrinterDestination) {
        fallaReporte(QStringLiteral("El destino %1 del reporte no está disponible").arg(Destination));
    }
    DatosReporte filas;
    QMap<QString, QString> formulas;
    // Unused formula arguments are blank, and LeerFormulaNombrada drops them. An error raised in
    // here leaves before any output is started.
    const DocumentoReporte doc = Preparar(reportFile, sortFields, selectionFormula, {formula1, formula2, formula3, formula4, formula5},
                                          {subreport1, subreport2, subreport3}, &filas, &formulas);
    switch (Destination) {
    case PrinterDestination:
        Imprimir(doc, PrinterName);
        break;
    case FileDestination:
        switch (printFileType_) {
        case TipoArchivoReporte::Html: GuardarHtml(doc, printFileName_); break;
        case TipoArchivoReporte::Rtf: GuardarRtf(doc, printFileName_); break;
        case TipoArchivoReporte::Planilla: GuardarPlanilla(doc, printFileName_); break;
        case TipoArchivoReporte::Guardado:
            GuardarReporte(doc, filas, PedidoGuardado{QFileInfo(Ubicar(reportFile)).completeBaseName(), selectionFormula, formulas},
                           printFileName_);
            break;
        // PDF has no case of its own. A new type accepted by TipoArchivoReporte::conocido needs a
        // case here, or it would be written as a PDF.
        default: GuardarPdf(doc, printFileName_); break;
        }
        break;
    case MailDestination: {
        // The suite's mail destination hands the report to the mail program as an attachment:
        // here a PDF in the private temporary folder, attached in the composition window.
        const QString nombre = QFileInfo(Ubicar(reportFile)).completeBaseName();
        // No separator is added, so TempFolder() has to end in one. The name depends only on the
        // report, so mailing the same report again uses the same path.
        const QString pdf = Workstation::TempFolder() + (nombre.isEmpty() ? QStringLiteral("reporte") : nombre) + QStringLiteral(".pdf");
        GuardarPdf(doc, pdf);
        Registro::correoReporte().adjuntar(pdf, doc.titulo);
        break;
    }
    default: {
        // show() does not wait, so PrintReport returns with the window still open and the caller
        // may reset the request meanwhile. ultimaVista_ is a QPointer: it does not own the window
        // and turns null when the window is destroyed.
        auto* vista = new VistaPreviaReporte(doc, PrinterName);
        vista->show();
        ultimaVista_ = vista;
        break;
    }
    }
}

// Works from the saved file alone and uses none of the current request's settings. Unlike
// PrintReport, it has no default output: a type without a case, the saved type included, raises.
void ReportPrinter::Exportar(const QString& guardado, const QString& destino, int tipo) {
    const DocumentoReporte doc = LeerReporteGuardado(guardado);
    switch (tipo) {
    case TipoArchivoReporte::Html: GuardarHtml(doc, destino); break;
    case TipoArchivoReporte::Rtf: GuardarRtf(doc, destino); break;
    case TipoArchivoReporte::Planilla: GuardarPlanilla(doc, destino); break;
    case TipoArchivoReporte::Pdf: GuardarPdf(doc, destino); break;
    default: fallaReporte(QStringLiteral("El tipo de archivo %1 no está disponible para exportar").arg(tipo));
    }
}

void ReportPrinter::Imprimir(const DocumentoReporte& doc, const QString& impresora) {
    const QString nombre = impresora.trimmed();
    const QPrinterInfo info = nombre.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nombre);
    // Qt returns a null info for an unknown name and also when there is no default printer; the
    // two messages tell these cases apart.
    if (info.isNull()) {
        fallaReporte(nombre.isEmpty()
                         ? QStringLiteral("No hay una impresora predeterminada")
                         : QStringLiteral("La impresora %1 no existe en el sistema de impresión").arg(nombre));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    // Puts the origin at the corner of the paper instead of the printable area, so the printer's
    // own margins do not shift the layout.
    printer.setFullPage(true);
    printer.setDocName(doc.titulo);
    printer.setCreator(QStringLiteral("buzon"));
    // Painting can end normally while the printer reports an error, so both are checked.
    if (!PintarDocumento(doc, printer) || printer.printerState() == QPrinter::Error)
        fallaReporte(QStringLiteral("La impresora %1 no aceptó el reporte").arg(info.printerName()));
}

void ReportPrinter::GuardarPdf(const DocumentoReporte& doc, const QString& archivo) {
    const QString ruta = QDir::fromNativeSeparators(archivo.trimmed());
    QPdfWriter pdf(ruta);
    pdf.setTitle(doc.titulo);
    pdf.setCreator(QStringLiteral("buzon"));
    pdf.setResolution(600);
    // QPdfWriter opens the file when painting begins, so a path that cannot be written shows up
    // here and not at construction.
    if (!PintarDocumento(doc, pdf)) {
        fallaReporte(QStringLiteral("No se pudo escribir el archivo %1").arg(ruta), ErrorNumbers::FileNotFound);
    }
}
