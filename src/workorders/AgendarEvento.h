#pragma once
#include <QString>

// Adds one calendar reminder (a CalendarEvents row) for a voucher: filed under the main
// connection's login user, starting and ending at `fechaHora`, reminding 15 minutes before,
// tied to the voucher (`tc`, `idComprobante`), the maintenance code (fitted to 25) and the
// account. With `soloArmar` the INSERT is only built, into `sqlArmado`, for the caller's own
// transaction. A `fechaHora` that is no date raises a BuzonError before anything is built; a
// failing INSERT raises the database's error (a DbFailure with the engine's number and text).
void AgendarEvento(const QString& asunto, const QString& cuerpo, const QString& fechaHora, const QString& tc,
                   const QString& idComprobante, const QString& mantenimiento, const QString& cuenta,
                   bool soloArmar, QString& sqlArmado);
