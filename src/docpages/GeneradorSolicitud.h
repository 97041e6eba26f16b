#pragma once
#include "docpages/GeneradorPagina.h"
#include "docpages/clsConsCptesVtas.h"

// The purchase request page of the detail window (SOLICITUDPNL and its lines), written from
// the database to the page file without a window: the detail page's head, company strip and
// title, then the request's supplier, date, remarks, user and committed date in the document
// header's grid (its other captions left empty), a "Comprobante FINALIZADO" cell for a finished
// request, and the requested items. It carries no links.
class GeneradorSolicitud : public GeneradorPagina {
public:
    GeneradorSolicitud(DataAccess& db, ErrorReporterFn reporter, const clsConsCptesVtas& escritor);

    // The request is iSucursal + iNumero + iLetra; iTc names the title.
    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra);
};
