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
// and time as its real end when the state is of kind "F") and the order
// header's account, both in one transaction; then the task's status row. A
// rejected statement is shown (OK only), nothing of the two is kept and no
// status row is written. An empty order id does nothing.
void ActualizaTarea(const QString& IdComprobante, const ValoresTarea& valores);
