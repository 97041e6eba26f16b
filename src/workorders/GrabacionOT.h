#pragma once
#include <QString>
#include <functional>

#include "workorders/DatosGrabacionOT.h"
#include "workorders/EncabezadoOT.h"

class DataAccess;
class DbFailure;
class QWidget;

struct ResultadoGrabacionOT {
    bool grabada = false;  // the line (and a new order's header and number) committed
    bool nueva = false;    // a new order was numbered
    QString orden;         // the order the line went to
};

// Saves a task line of the order `ordenVentana` (the window's id). On the placeholder order
// the line starts a new order: a number is proposed and the header (`encabezado` for that id),
// the numbering pad's advance and the line are one transaction. Another workstation that
// saved the same number meanwhile makes the header a duplicate: the next number is taken and
// the save tried again, a bounded number of times. Without a number or a header nothing is
// written and the operator is told. A refused statement undoes all, leaves its AUX_ERR row
// and is shown ("Aviso al Operador!").
// After the commit, the line's own task and status give the status row and, for a final
// status, the finishing rules; the order's amounts are recomputed from its lines.
// Every write waits its turn for the database on `ventana` (windows/SaveInTurn), and every box
// comes after the write it reports.
ResultadoGrabacionOT GrabarTareaOT(const QString& ordenVentana, const QString& complemento, const LineaOT& linea,
                                   const std::function<SentenciaSql(const QString& id)>& encabezado,
                                   QWidget* ventana = nullptr);

// Tells a refused save of a work order ("Aviso al Operador!") and leaves its AUX_ERR row with the
// statements of `lote`; a wait given up refused no statement and leaves none. Called once the
// save's write turn is over.
void InformarFalloGrabacion(QWidget* ventana, const DbFailure& falla, const QString& lote);

// Makes sure the placeholder order new task lines start on exists (on the account of
// "CuentaConsunmidorFinal", technician `tecnico`); false, with the user told, when the account
// is not configured or the row cannot be made.
bool AsegurarOrdenProvisoria(const QString& tecnico);
