#pragma once
#include <QString>

// Appends one row to a work order's status history V_MV_STATUS, in a
// transaction of its own or inside the caller's. `nromov` 0 asks for the next
// movement number of the session's business unit, taken inside that
// transaction (the number used is written back); a number taken meanwhile by
// another workstation is taken again, up to six tries, after which nothing is
// written and nothing is said. An empty `observaciones` receives the state's
// description; an unknown state writes nothing and is told to the operator (on
// its own transaction) or raised as a BuzonError (inside the caller's, whose
// write is then undone: no box may stand while it holds the lock); a blank
// state writes nothing. An empty `fechahora` receives the server's date
// and time ("dd/mm/yy hh:mm"); the row stores it as a date. SECUENCIA stores
// `secuencia` + 1. Read failures reach the caller as BuzonError. A failed insert
// leaves its AUX_ERR row; on its own transaction it is shown (OK only), inside
// the caller's it has undone the caller's writes too and is raised to the
// caller as a DbFailure. A number taken meanwhile is retried inside the caller's
// transaction too, under a savepoint that keeps the caller's writes.
void GrabarEstado(double& nromov, const QString& idcomprobante, const QString& idtarea, const QString& estado,
                  const QString& cuenta, QString& observaciones, const QString& tc, float secuencia,
                  QString& fechahora);

// The notice of a state V_TA_STATUS does not hold, for a caller that tells it once its own
// write is over.
void AvisarEstadoInexistente();
