#pragma once
#include <QString>

class DataAccess;

// Prints a voucher as an order ticket on this workstation's serial ticket printer
// ("Comanderas.cfg"): the full ticket, or with `cocina` / `barra` only what the kitchen or
// the bar still has to prepare. Shows its own messages; writes nothing to the database.
namespace ModImprimeEnComandera {

// `destino`: "Comandera : NAME" or "Comandera" (then the printer named Comandera).
void ImprimeEnComandera(const QString& tc, const QString& idComprobante, const QString& destino, bool cocina,
                        bool barra);
// The same on a given connection.
void ImprimeEnComandera(DataAccess& db, const QString& tc, const QString& idComprobante, const QString& destino,
                        bool cocina, bool barra);

}  // namespace ModImprimeEnComandera
