#pragma once
#include <QString>
#include <QStringList>

#include "receipts/TotalesRecibo.h"

// The receipt's twelve report formulas ("Prm_ImporteCpte = '...'" to the TOTAL or Anticipo
// line) from its totals, stored at elements 1 to 12 of `formulas`: element 0 keeps the
// caller's value and anything past 12 is dropped. `tc` chooses the last formula: the receipt
// family ("CB...") prints its TOTAL whatever its sign, the others an Anticipo only when
// something is left unapplied.
void AgregarFormulasRecibo(const QString& tc, const TotalesRecibo& totales, QStringList& formulas);
