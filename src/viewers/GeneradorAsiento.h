#pragma once
#include "docpages/GeneradorPagina.h"
#include "viewers/clsVavoVuzu_HTM.h"

// The accounting entry page of a voucher (rows of MV_ASIENTOS), written from the database to
// the page file without a window: head, company strip, title, the entry's number, date,
// voucher and concept, its lines with a debit and a credit column, the sums of both, the
// history and the business unit. With an account it shows the one entry that holds a line of
// that account; without, every entry line of the voucher.
//
// "D" lines add to the debit sum, "H" lines to the credit sum, any other mark to neither; an
// amount without value counts as 0, and both sums are always shown.
class GeneradorAsiento : public GeneradorPagina {
public:
    GeneradorAsiento(DataAccess& db, ErrorReporterFn reporter, const clsVavoVuzu_HTM& escritor);

    void Generar(const QString& ruta, const QString& iTc, const QString& iSucursal, const QString& iNumero,
                 const QString& iLetra, const QString& iCuenta = QString());
};
