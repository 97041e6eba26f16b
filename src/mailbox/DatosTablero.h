#pragma once
#include <QHash>
#include <QString>

class DataAccess;
class Recordset;

// The statements of the technicians' task board (TableroTareas), without a window: the board
// shows what these read and hands them what the user changed.
class DatosTablero {
public:
    // A task state's colour (a Windows colour value as stored) and name.
    struct Estado {
        QString color;
        QString descripcion;
    };
    // The states by their code as stored (fitted to 4).
    static QHash<QString, Estado> LeerEstados(DataAccess& cn);

    // Opens on `rs` the open tasks of `tecnico` ("Todos" or a technician code) whose work order
    // is dated between the two date texts, each row with its newest state in ESTADOTAREA. The
    // user's configured window (OTULTIMOSDIAS_<user>, 30 days when 0 or missing) replaces the
    // lower date unless it is negative.
    static void AbrirTareas(DataAccess& cn, const QString& tecnico, const QString& desde, const QString& hasta,
                            Recordset& rs);

    // The detail of task line `id` (its line and its work order's header): true when the
    // recordset stands on it.
    static bool LeerDetalle(DataAccess& cn, const QString& id, Recordset& rs);
    // Whether technician `Tecnico` (fitted to 4 here, written back) has an open task.
    static bool TieneTareas(DataAccess& cn, QString& Tecnico);
    // The technicians by their code.
    static void AbrirTecnicos(DataAccess& cn, Recordset& rs);
    // Whether work order `OT` came from a stored message; `UIDL` gets that message's key ("" when
    // none).
    static bool OTTieneMail(DataAccess& cn, const QString& OT, QString& UIDL);

    // The detail panel's save: the long description (RTF) and the task's text of every line of
    // work order `ot`. A refusal raises the database's error.
    static void GuardarDescripcion(DataAccess& cn, const QString& ot, const QString& rtf, const QString& descripcion);
    // "Borrar": task line `id` ends now, without a status row. A refusal raises the database's error.
    static void Cerrar(DataAccess& cn, const QString& id);
};
