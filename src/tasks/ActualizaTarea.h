#pragma once
#include <QString>

// What the task window holds for a task line being edited.
struct ValoresTarea {
    QString detalleRtf;  // the rich-text detail as RTF
    QString idtecnico;
    QString idtecnico2;
    QString idtarea;
    QString tiempoEstimado;  // "hh:mm" as typed
    QString descripcion;
    QString codigoEstado;
    QString cuenta;
    QString nombreCuenta;  // the caption of the account label
    QString idLinea;       // ID of the edited line; empty: every line of the order
};

// Writes an edited task line back: the line's values (with the server's date
// and time as its real end when the state is of kind "F"), the order header's
// account and the task's status row, all in one transaction. A statement the
// database refuses on the way is shown (OK only) and nothing of the three is
// kept. An empty order id does nothing. Gives false when nothing was kept, or
// when the state is unknown to V_TA_STATUS (no status row).
//
// Inside the caller's transaction (a window's write turn) it shows nothing: a
// refusal is raised as a DbFailure, and an unknown state writes no status row
// and is left for the caller to tell (AvisarEstadoInexistente) once its write
// is over.
bool ActualizaTarea(const QString& IdComprobante, const ValoresTarea& valores);
