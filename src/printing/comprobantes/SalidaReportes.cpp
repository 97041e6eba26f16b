/*
 * Connects voucher printing to the report engine: an adapter passes each call on to the
 * ReportPrinter singleton, and salidaReportes() picks between that adapter and an installed
 * replacement. The adapter keeps no state; destination, formulas and printer live in the singleton
 * and stay there between calls.
 */
#include "printing/comprobantes/SalidaReportes.h"

#include "core/Sesion.h"
#include "reports/NombreReporte.h"
#include "reports/ReportPrinter.h"

namespace {

class SalidaReportPrinter final : public SalidaReportes {
public:
    qint16 Destination() const override { return ReportPrinter::instance().Destination; }
    void setDestination(qint16 destino) override { ReportPrinter::instance().Destination = destino; }
    void SetFormulas(const QStringList& lista) override { ReportPrinter::instance().SetFormulas(lista, 0); }
    void setPrinter(const QString& nombre, const QString& dispositivo, const QString& puerto) override {
        ReportPrinter& r = ReportPrinter::instance();
        r.PrinterName = nombre;
        r.PrinterDevice = dispositivo;
        r.PrinterPort = puerto;
    }
    void setPrintOption(bool opcion) override { ReportPrinter::instance().PrintOption = opcion; }
    void PrintReport(const QString& reporte, const QStringList& orden, const QString& seleccion, const QStringList& formulas,
                     const QStringList& subreportes) override {
        // value(i) yields an empty text past the end of a list, so shorter lists are accepted. The
        // connection string is read from the session at each print.
        ReportPrinter::instance().PrintReport(reporte, orden, seleccion, Sesion::instance().CadenaDSN, formulas.value(0),
                                              formulas.value(1), formulas.value(2), formulas.value(3), formulas.value(4),
                                              subreportes.value(0), subreportes.value(1), subreportes.value(2));
    }
    void ResetAfterPrint(qint16 valor) override { ReportPrinter::instance().ResetAfterPrint(valor); }
    QString NombreReporte(const QString& clave, const QString& estacion, QStringList* copias, const QString& id) override {
        // The leading :: is required: without it the name would resolve to this method, which
        // would call itself without end.
        return ::NombreReporte(clave, estacion, copias, id);
    }
    bool ExisteFormulario(const QString& reporte) const override {
        return !reporte.trimmed().isEmpty() && !ReportPrinter::instance().Ubicar(reporte).isEmpty();
    }
};

// Not owned: whoever installs an object must keep it alive while it is installed and set nullptr
// before destroying it.
SalidaReportes* instalada = nullptr;

}  // namespace

SalidaReportes& salidaReportes() {
    static SalidaReportPrinter propia;
    // The choice is made at each call, so a reference obtained earlier does not follow a later
    // installation.
    return instalada ? *instalada : propia;
}

void setSalidaReportes(SalidaReportes* salida) { instalada = salida; }
