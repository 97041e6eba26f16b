#pragma once
#include <QDateTime>
#include <QString>

#include "workorders/EncabezadoOT.h"

class DataAccess;

// The statements of a work order's save (GrabacionOT), without a window: the save runs each in
// its turn for the database and tells what they raise once the turn is over.

// One task line as the task window hands it to the save.
struct LineaOT {
    QString idtarea;         // as typed; stored fitted to 4 characters
    QString descripcion;     // trimmed when stored
    QString tiempoEstimado;  // "hh:mm" as typed; stored in minutes
    QString detalleRtf;
    QString idtecnico;
    QString idtecnico2;
    QDateTime fechaEstInicio;
    int prioridad = 2;  // 1 high, 2 medium, 3 low, 4 none of them
    QString codigoEstado;
    QString cuenta;          // the account field as it stands
    QString idTareaEditada;  // ID of a stored line to overwrite; empty: a new line
};

// A new order's header row and its numbering statements, inside the caller's transaction; each
// is added to `lote`, the text logged should a statement fail. An empty header or numbering is
// skipped. The numbering comes as one batch text: its failure raised as a DbFailure, like a
// bound statement's, so the caller's transaction undoes it with the rest.
void EscribirCabeceraYNumeracion(DataAccess& cn, const SentenciaSql& cabecera, const QString& numeracion,
                                 QString& lote);

// The customer's name of an account (VT_CLIENTES), empty when there is none.
QString RazonSocialCliente(const QString& cuenta);

// Whether the placeholder order new task lines start on is stored.
bool ExisteOrdenProvisoria(DataAccess& cn);
void EjecutarSentencia(DataAccess& cn, const SentenciaSql& s);

// Writes the line to order `orden` (a new line after the order's last, or over the line it
// edits); gives the sequence a new line took (0 for an edited one). Each statement is added to
// `lote`.
float EscribirLineaOT(DataAccess& cn, const QString& orden, const QString& complemento, const LineaOT& linea,
                      QString& lote);
// The sequence of stored line `id`.
float SecuenciaDeLinea(DataAccess& cn, const QString& id);
// The kind of state `estado` (V_TA_STATUS.TIPO), trimmed and upper-cased.
QString TipoDeEstado(DataAccess& cn, const QString& estado);

// The board's finish of task line `linea` of order `ot`: its real end now, and a status row in
// the final state for its task.
void EscribirFinDeTarea(DataAccess& cn, qint64 linea, const QString& ot, const QString& cuenta);
