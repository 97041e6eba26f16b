#pragma once
#include <QString>

// Does an account of MA_CUENTAS belong to a payment medium? Each finds the account by its
// main code (`codigo`) or its alternative code (`codigoOpcional`) and answers by the account's
// MedioDePago (and TipoVista for banks). Errors reach the caller.

// Cash or a retention ("EF", "RI", "RG", "RB", "RO"). The code is preferred; an alternative
// code is looked up by CodigoOpcional and then by Codigo. `descripcion` is emptied first and
// receives the account's description when it is found.
bool ValidaCuentaEfectivoRetencion(const QString& codigoOpcional, QString& descripcion, const QString& codigo);

// A bank account ("BC" paying by "CH"), a bank credit ("DC") or a bank debit ("DB"). The
// alternative code is preferred. A found account, yes or no, hands back its description and its
// main code in `codigo`. An empty lookup code answers no (the credit form looks it up anyway).
bool ValidaCuentaBanco(const QString& codigoOpcional, QString& codigo, QString& descripcion);
bool ValidaCuentaDC(const QString& codigoOpcional, QString& codigo, QString& descripcion);
bool ValidaCuentaDB(const QString& codigoOpcional, QString& codigo, QString& descripcion);

// A cheque ("CH") or a card ("TJ"). The code is preferred. `descripcion` is left as it came
// when no account is found.
bool ValidaCuentaCheque(const QString& codigoOpcional, QString& descripcion, const QString& codigo);
bool ValidaCuentaTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& codigo);
