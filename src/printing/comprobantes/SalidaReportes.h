#pragma once
#include <QString>
#include <QStringList>

// What the voucher printing needs of the report engine: the choice of report files, the
// request's formulas, destination and printer, the prints and the reset. The program uses the
// process-wide ReportPrinter behind it; tests put a recorder in its place, where only the
// calls matter.
class SalidaReportes {
public:
    virtual ~SalidaReportes() = default;

    virtual qint16 Destination() const = 0;
    virtual void setDestination(qint16 destino) = 0;
    virtual void SetFormulas(const QStringList& lista) = 0;
    // Name, device and port, in the order the suite's component received them.
    virtual void setPrinter(const QString& nombre, const QString& dispositivo, const QString& puerto) = 0;
    virtual void setPrintOption(bool opcion) = 0;
    // `formulas`: the five per-print formulas (an empty text carries nothing); `subreportes`:
    // three names, empty when none.
    virtual void PrintReport(const QString& reporte, const QStringList& orden, const QString& seleccion,
                             const QStringList& formulas, const QStringList& subreportes) = 0;
    virtual void ResetAfterPrint(qint16 valor) = 0;

    // The report file of a report key (copies 1 to 4 in `copias` when given).
    virtual QString NombreReporte(const QString& clave, const QString& estacion, QStringList* copias,
                                  const QString& idComprobante) = 0;
    // True when the report a path or name names can be found.
    virtual bool ExisteFormulario(const QString& reporte) const = 0;
};

// The one the printing uses: ReportPrinter unless a test installed another (nullptr restores
// it). The caller keeps ownership of what it installs.
SalidaReportes& salidaReportes();
void setSalidaReportes(SalidaReportes* salida);
