#pragma once
#include <QString>

// The code itself when MA_CUENTAS has it as a retention account of the kind (IVA "RI",
// Ganancias "RG", Ingresos Brutos "RB", other "RO"), compared unchanged; "" otherwise and for
// an empty code. Errors reach the caller.
QString CuentaRetencionRI(const QString& codigo);
QString CuentaRetencionRG(const QString& codigo);
QString CuentaRetencionRB(const QString& codigo);
QString CuentaRetencionRO(const QString& codigo);
