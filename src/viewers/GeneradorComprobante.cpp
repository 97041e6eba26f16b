/*
 * Passes the voucher's key, the sales flag and the account on to GenerarPagina, having chosen the
 * Comprobante variant of the detail page in the constructor.
 */
#include "viewers/GeneradorComprobante.h"

// escritor is captured by reference and has to outlive this generator.
GeneradorComprobante::GeneradorComprobante(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor)
    : GeneradorDetalle(
          db, std::move(reporter),
          [&escritor](const QString& titulo, const QDate& hoy) { return escritor.getCabeceraHTML(titulo, false, hoy); },
          Pagina::Comprobante) {}

void GeneradorComprobante::Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                                   const QString& iLetra, bool EsVenta, const QString& Cuenta) {
    GenerarPagina(ruta, iTc, iSucursal, iNumero, iLetra, EsVenta, Cuenta);
}
