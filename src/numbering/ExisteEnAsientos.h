#pragma once
#include <QString>

// Whether the accounting entries (MV_ASIENTOS) hold the voucher type, branch, number and
// letter, booked to `cuenta` when that is not blank. On a hit `asiento` receives the operating
// month and the entry number ("03 - 000127"). Purchase orders ("OC") are never booked: false
// without reading. Errors reach the caller.
bool ExisteEnAsientos(const QString& tipo, const QString& sucursal, const QString& numero, const QString& letra,
                      QString& asiento, const QString& cuenta = QString(), bool sinBloqueo = true);
