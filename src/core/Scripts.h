#pragma once
#include <QString>
#include <QStringList>

#include "errors/ErrorInfo.h"

class DbErrors;
struct DbError;

// Runs a script (statements indexed from 0; blank ones skipped) on the main connection as one
// transaction: every statement runs, then the whole is committed, or rolled back when any
// failed. A failure sets `huboError` and `errorNativo` (the first error's native number), puts
// one line per error ("2627 : description" CR LF) into `mensaje`, writes an AUX_ERR row with
// the batch text, and with `mostrarMensaje` shows the text in a box "Aviso al Operador!".
// `ignorar2627` / `ignorar547` expect that failure: no box, and `mensaje` holds the plain
// description (the rollback and the AUX_ERR row still happen). `textoEjecutado` receives the
// batch as the suite writes it ("BEGIN TRANSACTION ", CR CR, CR before each statement, CR).
// A script of blank elements sends nothing and changes no output but `huboError`.
void GActualizarDatoScript(const QStringList& sentencias, bool& huboError, int& errorNativo, bool ignorar2627,
                           bool ignorar547, QString& textoEjecutado, QString& mensaje, bool mostrarMensaje);

// The operator's text of a connection's errors: one "number : description" CR LF line per
// error, leaving out SQL Server's closing notice ("The statement has been terminated").
QString ComponerMensajeErrores(const DbErrors& errores);

// Appends one AUX_ERR row (process, workstation clock to the minute, number, description cut to
// 250 characters, the failed text, computer, user). An empty `proceso` becomes the executable
// name, also in the caller's variable. Inside a transaction the row is written when its
// outermost guard ends, committed or not, so a rollback never takes it. Never fails to its caller.
void GrabarErrorAux(const QString& sql, QString& proceso, int numeroError, const QString& descripcion);

// Appends one row to the voucher audit V_MV_CPTEACCIONES: action "ER" with `esError`, else "A"
// with `esAlta`, else "M" with `esModificacion`, else "B"; the server's date and time. A blank
// `idComplemento` becomes "0", also in the caller's variable. Silent on failure.
void RegistrarAccionCpte(const QString& tc, const QString& idComprobante, QString& idComplemento, bool esAlta,
                         bool esModificacion, const QString& usuarioSistema, const QString& cuenta, bool esError);

// Turns a failed save of a data-entry window into a message the operator understands: a
// conversion (3421 or native 1010), null (515) or duplicate-key (2627) failure shows its own box
// and answers 0 (the native ones also clear the connection's error list); any other error goes
// to MostrarError ("Actualizar Datos") and its answer 3, 4 or 5 comes back, else 0.
int ErrorActualizarDatos(const ErrorInfo& objetoError, const QString& campo);
