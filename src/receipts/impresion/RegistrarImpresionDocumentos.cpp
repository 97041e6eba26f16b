/*
 * Fills a Registro::ImpresionDocumentos with the report printer, the print buffers and the voucher
 * printing, then hands it to Registro::registrar. Code that reaches printing through Registro
 * needs this function to have run first. The lambdas capture nothing and fetch the printer,
 * session and connection when called, so later changes to these are seen.
 */
#include "receipts/impresion/RegistrarImpresionDocumentos.h"

#include "core/Registro.h"
#include "core/Sesion.h"
#include "errors/ErrorInfo.h"
#include "printing/buffers/GeneraAuxiliarComprobantes.h"
#include "printing/comprobantes/ImprimirComprobante.h"
#include "printing/comprobantes/ObtenerMailsCuenta.h"
#include "receipts/GeneraAuxiliarRecibo.h"
#include "reports/NombreReporte.h"
#include "reports/ReportPrinter.h"

void RegistrarImpresionDocumentos() {
    Registro::ImpresionDocumentos s;
    s.destinoPantalla = ReportPrinter::ScreenDestination;
    s.destinoArchivo = ReportPrinter::FileDestination;
    s.destino = [] { return ReportPrinter::instance().Destination; };
    s.fijarDestino = [](qint16 d) { ReportPrinter::instance().Destination = d; };
    s.propiedad = [](const QString& nombre, const QString& valor) { ReportPrinter::instance().SetProperty(nombre, valor); };
    s.imprimirReporte = [](const QString& reporte, const QStringList& orden, const QString& seleccion, const QStringList& formulas,
                           const QStringList& subreportes) {
        // QList::value gives an empty string past the end, so a shorter list is fine. Formulas
        // after the fifth and subreports after the third are not passed on.
        ReportPrinter::instance().PrintReport(reporte, orden, seleccion, Sesion::instance().CadenaDSN, formulas.value(0),
                                              formulas.value(1), formulas.value(2), formulas.value(3), formulas.value(4),
                                              subreportes.value(0), subreportes.value(1), subreportes.value(2));
    };
    s.nombreReporte = [](const QString& clave) { return NombreReporte(clave, QString(), nullptr, QString()); };
    s.exportar = [](const QString& guardado, const QString& destino, int tipo) { ReportPrinter::Exportar(guardado, destino, tipo); };
    s.bufferComprobante = [](const QString& tc, const QString& id) {
        // A local copy, so nothing done to the type during generation reaches the caller's tc.
        QString tipo = tc;
        // The id is cut by position: 4 characters of branch, 8 of number, 1 of letter.
        // "000100001234A" gives "0001", "00001234" and "A", so the parts must arrive padded to
        // those widths.
        const ResultadoGeneracion r = GeneraAuxiliarComprobantes(tipo, id.left(4), id.mid(4, 8), id.mid(12, 1), QStringLiteral("0"), 3,
                                                                 {}, {}, {}, {}, {}, {}, {}, false);
        // A refused generation becomes an exception carrying its reason, whereas bufferRecibo
        // hands its result back for the caller to test.
        if (!r.aceptada) throw BuzonError(ErrorNumbers::Generic, r.motivo, QStringLiteral("GeneraAuxiliarComprobantes"));
    };
    s.bufferRecibo = [](const QString& tc, const QString& id, const QString& cuenta, QStringList& formulas, int copias, int items) {
        return GeneraAuxiliarRecibo_PagoCobranza(tc, id.left(4), id.mid(4, 8), id.mid(12, 1), cuenta, formulas, copias, items);
    };
    s.imprimirComprobante = [](const QString& tc, const QString& id, QStringList& orden, QString& seleccion,
                               const QStringList& formulas, qint16& destino, const QString& alcance) {
        // Lives for this call alone, so the caller learns nothing from it; orden, seleccion and
        // destino are the caller's own variables.
        bool esContable = false;
        ImprimirComprobante(tc, id, QStringLiteral("0"), tc, orden, seleccion, formulas, destino, false, QString(), alcance,
                            esContable, true);
    };
    s.mailsCuenta = [](const QString& tc, const QString& cuenta) { return ObtenerMailsCuenta(ConexionPrincipal(), tc, cuenta); };
    Registro::registrar(std::move(s));
}
