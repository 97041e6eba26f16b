#include "reports/RegistrarReports.h"

#include "core/Registro.h"
#include "core/Sesion.h"
#include "reports/NombreReporte.h"
#include "reports/ReportPrinter.h"

void ImprimirReporteCodigo(const QString& codigo) {
    ReportPrinter& impresor = ReportPrinter::instance();
    // A request that fails still ends: the next one must not inherit its formulas or printer.
    struct Reinicio {
        ReportPrinter& r;
        ~Reinicio() { r.ResetAfterPrint(10); }
    } reinicio{impresor};
    const QString archivo = NombreReporte(codigo, QString(), nullptr, QString());
    impresor.PrintReport(archivo, {QString()}, QString(), Sesion::instance().CadenaDSN);
}

void RegistrarReports() { Registro::registrar(Registro::ImpresorReportes{ImprimirReporteCodigo}); }
