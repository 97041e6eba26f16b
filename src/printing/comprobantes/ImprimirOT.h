#pragma once
#include <QString>

// The task window's "Imprimir OT": fills the print buffer with the work order and only the
// given task, then prints it at the report engine's current destination with the order's own
// report and copies. The window passes its fields' texts (task, number, branch, letter,
// complement). A buffer run refused for its arguments shows why and prints nothing.
void ImprimirOT(const QString& idTarea, const QString& numero, const QString& sucursal, const QString& letra,
                const QString& idComplemento);
