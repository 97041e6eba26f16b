#pragma once
#include <QString>

// The cash box of the run in the cash-box table, on the main connection. The table keeps its
// codes in the fixed-width form ("   1"): both calls look the box up that way, or every first
// status bar would add it again. Errors reach the caller.

// Adds the box as "CAJA <caja>" when the table gives it no description, in its turn for the
// database (at once when no other workstation writes).
void RegistrarCaja(const QString& caja);

// The box's description ("" when it has none).
QString DescripcionCaja(const QString& caja);
