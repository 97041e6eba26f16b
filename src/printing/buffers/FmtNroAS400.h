#pragma once
#include <QString>

// Fixed-digit number texts and the tax agency's codes that the electronic-invoice QR data
// needs. Nothing here touches a file or the database.

// `numero` (written with the program's decimal separator) as at least `enteros` integer
// digits, zero-filled and never cut, followed by exactly `decimales` decimal digits, cut
// (not rounded) or zero-filled, with no separator: "1234,5" with 13 and 2 gives
// "000000000123450". A negative value starts with "-".
QString FormatearNroFijo(const QString& numero, int enteros, int decimales);

// The agency's code of a voucher type ("FC", "ND", "NC") and letter ("A", "B", "C", "M"),
// the electronic credit invoice codes when `esCreditoElectronico`; 0 when the pair has no
// code (a voucher that is no electronic voucher).
qint16 FmtNroAux1(const QString& tc, const QString& letra, bool esCreditoElectronico);

// The agency's code of a receiver's document type: "CUIT" 80, "CUIL" 86, "CDI" 87, "LE" 89,
// "LC" 90, "PAS"/"PASAPORTE" 94, "DNI" 96; a type already stored as its code comes back as
// that number; anything else is 99 (consumer not identified).
qint16 FmtNroAux2(const QString& tipoDocumento);
