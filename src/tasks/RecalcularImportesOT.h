#pragma once
#include <QString>

// Brings a work order's header (V_MV_CPTE, type "OT", id = sucursal + numero +
// letra) in line with its task lines after a save: IMPORTESERVICIOS the sum of
// the lines' valorHora_S_Iva, comentarios the description of the last line
// read, then IMPORTE_S_IVA, IMPORTEIVA (at the stored ALICIVA), NETOGRAVADO and
// IMPORTE. An order without lines is left as it is. With "OTAgendar" = SI the
// order's calendar reminders are deleted. The writes go in one transaction
// (joining the caller's when one is open): a statement the database rejects is
// shown (OK only) and nothing of the recompute is kept. A failing read of the
// lines reaches the caller.
void RecalcularImportesOT(const QString& sucursal, const QString& numero, const QString& letra);
