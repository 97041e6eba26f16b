#pragma once
#include <QString>

// The next line sequence of a voucher in one of its child tables (`tabla`, e.g.
// V_MV_CPTETAREAS): the largest `secuencia` of the voucher's lines plus 1, 1
// when it has none. 0 when the read cannot run (also for a table name that is
// no plain name); nothing is shown. Asked inside the transaction that writes the
// line, the number is the line's until that transaction ends.
float ProximaSecuencia(const QString& tc, const QString& idcomprobante, const QString& tabla);
