#pragma once
#include "docpages/GeneradorPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The stock document page (a reception report and the like, rows of V_MV_STOCK), written from
// the database to the page file without a window: head, company strip, title, date and
// warehouse, a cancelled banner, the items (IMPORTE shows the sale price as stored), the
// documents it applies and that apply it, a purchase order's reception reports, the history,
// the business unit and the link to its accounting entry.
class GeneradorStock : public GeneradorPagina {
public:
    GeneradorStock(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor);

    // `EsVenta` chooses only the history's filter: the document row's complement for sales.
    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, bool EsVenta);
};
