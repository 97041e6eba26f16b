#pragma once
#include <QString>

#include "workorders/EncabezadoOT.h"

class FrmHistorico;

// The mailbox window's own task save, beside the task window's: one task line of a work order
// from the window's work-order fields (the hidden members of its text-box array, see
// mailbox/OrdenRapida.h) and the task board's technician. Nothing in the program calls it yet.
namespace TareaOTHistorico {

// Prepares the window for a new task: its date and time, then, without `GenerarOTReal`, the
// placeholder work order (created for the final-consumer account when missing, tried twice at
// most) with the default task. With `GenerarOTReal` it only gives, in `Script`, the header row
// of the new order `IdComprobante` for the customer of the window. Without a technician on the
// board it says "Seleccione un tecnico" and gives nothing.
void Nuevo(FrmHistorico& w, bool GenerarOTReal, const QString& IdComprobante = QString(),
           SentenciaSql* Script = nullptr);

// Saves the task of the window's fields. On the placeholder order, a customer other than the
// placeholder's own account gets a new order: its number, header and numbering statements and
// the task line are one transaction; a save that could get no number or no header commits
// nothing. The status row, the finishing of a final status, the amounts and the reminder
// ("OTAgendar", dated on the task's date at its hour) follow as writes of their own, only after
// a commit. With `Limpiar` the window is made ready for the next task. True when nothing was
// committed (the window's HuboError says the same).
bool GrabarTareaOT(FrmHistorico& w, bool Limpiar);

}  // namespace TareaOTHistorico
