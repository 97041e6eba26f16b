#pragma once
#include "docpages/GeneradorPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The receipt and payment order page (rows of V_MV_Cpte, C_MV_Cpte for a purchase), written
// from the database to the page file without a window: head, company strip, title, customer
// block, the payment lines of its entry (all but the customer's own account), the documents it
// settles (linked), the total in words, the concept, discounts and withholdings, the history,
// the business unit and the link to its entry. A missing voucher gives the head, company strip,
// title and entry link alone.
//
// Payments (PG, PGFP) settle purchase documents: those are read from C_MV_Cpte; the other types
// from V_MV_Cpte.
class GeneradorRecibo : public GeneradorPagina {
public:
    GeneradorRecibo(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor);

    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, bool EsVenta);
};
