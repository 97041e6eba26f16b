#pragma once
#include <QString>

// Records the use of a voucher number: the pad that issued it (found through
// ValidaNumeracionComprobante, with the "NUM_" sharing applied) moves on to `proximo` (the
// number after the one used, plain digits), never backwards, and the used number is registered
// in V_MV_CTROL_CPTE.
// Script mode writes nothing: `script` receives the statements for the caller's save
// transaction. The advance replaces the caller's text (unless `noAvanzar` or the pad already
// stands beyond); the registration is appended after CR LF. Its key makes the caller's
// transaction fail with a duplicate key when another save already took the number, so two
// workstations that were offered the same number cannot both save it.
// Direct mode advances the pad row at once and registers nothing.
// A branch that is not the pad's default branch for the letter does nothing; a blank letter
// becomes "X" in the caller's variable. A type without any pad is told to the operator.
// Errors go to the connection's reporter ("ConsultaComprobante").
void ConsultaComprobante(const QString& tipo, const QString& sistema, const QString& sucursal, const QString& proximo,
                         QString& letra, bool modoScript, QString& script, bool noAvanzar = false);
