#pragma once
#include <QString>

// Finishes the task lines of a work order: all of them (`idtarea` empty), those
// of one task, or one line (`idtarea` and the line's `id`). Each open line must
// carry what its task requires (V_TA_TAREAS flags) before it gets its time-log
// row (V_MV_DIARIOS) and its end date; then the order is closed when nothing of
// it remains open: header finished, lines in the final state (whole order
// only), an order-level status row, and (whole order only) the equipment's hour
// reading handed to the maintenance schedule. "OTNoFinalizarConTarea" = SI
// keeps the order open when its last line is finished through a task or a line.
// A non-empty `id` skips the annulled/finished checks. `fechafin` empty takes
// the server's date and time; a date without a time is completed with the
// server's time; it receives the end date-time used ("dd/mm/yy hh:mm").
// `silencioso` 0 tells the operator about each selected line that was already
// finished; inside the caller's transaction (a window's write turn) those
// notices are given in `mensaje` instead, for the caller to show once its write
// is over, whatever the result. False with the reason in `mensaje` when the order is missing,
// annulled or finished or a line lacks required data; false after an error the
// operator did not retry or ignore (reported through MostrarError,
// "OtFinalizaTareas"). Each line's time-log row and end date are one
// transaction, and the closing of the order (header, lines' state, status row)
// another: Retry and Ignore act on that whole unit, and a stop keeps the lines
// finished before it and nothing of the unit it stopped in.
bool OtFinalizaTareas(const QString& tc, const QString& idcomprobante, const QString& idcomplemento, QString& mensaje,
                      const QString& idtarea, const QString& id, QString& fechafin, int silencioso);
