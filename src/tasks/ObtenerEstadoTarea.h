#pragma once
#include <QString>

// The current state of a task line: the IDESTADO of the newest status row (by
// NROMOV) of the line (task and sequence as given), else of the task, else of
// the whole work order; "" when there is none. A read that fails ends the
// search with "" and shows nothing.
QString ObtenerEstadoTarea(const QString& tc, const QString& idcomprobante, const QString& idtarea, float secuencia);
