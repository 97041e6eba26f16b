#pragma once
#include <QString>
#include <QStringList>

// Rebuilds the station's print buffer (AUX_MV_CPTE rows of USUARIO = SeccionIni) for one
// collection receipt ("CB", "CBCT", "CBFP") or payment order ("PG", "PGFP", "OPG"; "IBR",
// "IVA" and "GAN" print the same way): each body row pairs a voucher the receipt was applied
// to with one payment line of its accounting entry, then the applied credits, blank rows up to
// `Items` (-1: none), and the copies 2 to `CopiasPorPagina`; last it appends the receipt's
// report formulas to `formulas` (elements 1 to 12).
//
// `sucursal`, `numero`, `letra` are the three parts of the receipt's IDCOMPROBANTE; `cuenta`
// restricts the look-ups of a payment order to its account (blank: no filter).
//
// The whole rebuild is one transaction. A statement the database refuses is reported
// (MostrarError, "GeneraAuxiliarRecibo_PagoCobranza") and ends the operation; any other
// failure offers Abort, Retry and Ignore. Returns true only when the buffer and the formulas
// are complete: on any other way out nothing is changed (the buffer is rolled back and
// `formulas` is untouched) and the caller must not print. A receipt with neither
// applications nor entry lines leaves the station with no rows and `formulas` untouched, and
// is complete.
bool GeneraAuxiliarRecibo_PagoCobranza(const QString& tc, const QString& sucursal, const QString& numero,
                                       const QString& letra, const QString& cuenta, QStringList& formulas,
                                       qint32 CopiasPorPagina, qint32 Items);
