#pragma once
#include "docpages/GeneradorDetalle.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The voucher page of the viewers: one sales or purchase voucher, written from the database to
// the page file without a window. It is the detail page with the differences the voucher
// window has always shown (type names from V_TA_CPTE, no cancelled mark, one remarks cell,
// sales items without rate and net, no payment media, totals headed "TOTAL $:" with the
// internal taxes alone, applications without receipt or date columns, reception reports for
// purchase orders only, no work order and no preparation) and with the voucher's account in
// its links ("_CUENTA_" and "_CABCUENTA_"). The account selects a purchase voucher and the
// applications of that account only when it is given.
class GeneradorComprobante : public GeneradorDetalle {
public:
    GeneradorComprobante(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor);

    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, bool EsVenta, const QString& Cuenta = QString());
};
