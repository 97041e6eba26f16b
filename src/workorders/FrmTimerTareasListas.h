#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class DataAccess;

// What the task window's quick-load and status lists hold, read without a window: the window
// shows `texto` and keeps `codigo` as the entry's data, so a click never has to cut a code
// off the end of a text.
struct EntradaLista {
    QString texto;
    QString codigo;
    qint64 color = -1;  // a Windows colour value (red in the low byte); -1: the list's own
    QString descripcion;  // a state's description

    static EntradaLista de(const QString& texto, const QString& codigo) {
        EntradaLista e;
        e.texto = texto;
        e.codigo = codigo;
        return e;
    }
};

// The clients with the most work orders of the last two months before `fechaServidor`, then
// the first hundred of the catalogue by name (a client can be in both parts; nameless ones are
// left out).
std::vector<EntradaLista> ClientesCargaRapida(DataAccess& cn, const QDateTime& fechaServidor);
// The tasks enabled for new orders, at most 21, in the order the catalogue gives them.
std::vector<EntradaLista> TareasCargaRapida(DataAccess& cn);
// The states by description. `codigoPrimero`: "   1 - Pendiente" (the status frame); else
// "Pendiente -        1" (the quick-load one).
std::vector<EntradaLista> EstadosTarea(DataAccess& cn, bool codigoPrimero);

// Type-ahead over a list's texts: the first row after `ultima` that begins with `c` (case
// ignored), else the first from the top; never `ultima` itself. Nothing when no row matches.
std::optional<int> BuscarPorInicial(const QStringList& filas, QChar c, std::optional<int> ultima);

// The next service dates of an equipment from its weekly hours and the hours between services;
// texts as the maintenance form holds them.
struct ProximoMantenimiento {
    bool sinFechaUltimo = false;   // no date of the last service: the normal forecast is not made
    QString proximo;               // date text of the next service ("" when not computed)
    QString proximoEspecial;       // likewise for the special service
};
// Throws BuzonError (division by zero) when the weekly hours are 0 and a forecast is due.
ProximoMantenimiento CalcularProximoMantenimiento(const QString& hsSemanales, const QString& hsMantenimiento,
                                                  const QString& fhUltimo, const QString& hsMantenimientoEsp,
                                                  const QString& fhUltimoEsp);
