#pragma once
#include <QString>

class Recordset;

// Lookups of single rows of the company database: whether a row or an account exists, and
// the first final task state.

// The code of the first final task state (V_TA_STATUS.tipo "F"); "" when there is none.
QString CodigoEstadoF();

// Whether `tabla` has a row whose `campo` equals `valor` (key types: 8 text, compared trimmed
// in the column; 7 date; 3, 4, 5 numbers, the leading number of the text; others as given), or
// one that meets `condicion` when that is not empty (then written by the caller with SqlValue;
// key, field and type are ignored). With `rs` the recordset stays open on the first match,
// read-only with `soloLectura`, editable otherwise. Table and field names must be plain names.
// Errors are shown in a box "Aviso al Operador" (Abort, Retry, Ignore); nothing is logged.
bool ExisteRegistro(const QString& tabla, const QString& valor, const QString& campo, Recordset* rs = nullptr,
                    int tipoClave = 8, const QString& condicion = QString(), bool soloLectura = true);

// Whether MA_CUENTAS has the account `codigo`. The search goes by Codigo and then by
// CodigoOpcional; with `porCodigoOpcional` it goes by CodigoOpcional and then by Codigo. A match
// of the first search, or a CodigoOpcional match of the second, puts the row's Codigo into
// `codigo`; a CodigoOpcional match of the second search also sets `porCodigoOpcional`. `rs`
// (when given) stays open on the row of the last search. Errors reach the caller.
bool ExisteCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& porCodigoOpcional);
