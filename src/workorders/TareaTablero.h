#pragma once
#include <QString>

// What the task board of the mailbox asks of the work-order subsystem.

// Finishes task line `id` of work order `ot`: its real end is the server's date and time, and
// the order gets a status row in the final state for that task, both in one write that waits
// its turn for the database on the active window (windows/SaveInTurn). A refused statement, or a
// wait given up with "Cancelar", undoes both and raises once the lock is let go.
void FinalizarTareaTablero(const QString& id, const QString& ot, const QString& cuenta);

// The board's double click: the task window, filled from task line `id` to edit it (an empty
// or vanished line fills nothing), shown modal. Returns when the window is closed.
void AbrirTareaDelTablero(const QString& id);
