#pragma once
#include <QString>

// The company's accounts for the retentions of IVA, Ingresos Brutos and Ganancias and for
// discounts, on collections (`cobranza`) or on payments, from the first row of TA_CUENTASIVA:
// a blank collection or payment column falls back to the general column of the tax, a blank
// discount to the key "CuentaDesCuentosOtorgados" (collections) or "CuentaDesCuentosObtenidos"
// (payments). Without a row: no retention accounts and the "CuentaDesCuentosObtenidos"
// discount. Errors go to the connection's reporter ("CuentaIVADF").
void CuentaIVADF(QString& retencionIva, QString& retencionIngresosBrutos, QString& retencionGanancias,
                 QString& descuento, bool cobranza);
