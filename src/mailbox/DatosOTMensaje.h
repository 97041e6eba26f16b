#pragma once
#include <QDate>
#include <QString>
#include <optional>

class DataAccess;

// The work order a stored message is linked to, without a window: what the message window's
// order strip shows, and what "Generar OT" reads and writes of the message row.
class DatosOTMensaje {
public:
    // The order of message `uidl`: the message row is always there; the header (date) and its
    // technician only when they exist.
    struct Orden {
        QString id;          // "" when the message has no order
        QString color;       // the state's colour as stored (a Windows colour number), trimmed
        QString descEstado;  // the state's name
        QDate fecha;         // the order's date; invalid when there is no header
        QString tecnico;     // the name of the order's technician
    };
    // None when no message has this key.
    static std::optional<Orden> Leer(DataAccess& cn, const QString& uidl);

    // The document the message is linked to, trimmed ("" when none).
    static QString Comprobante(DataAccess& cn, const QString& uidl);
    // The work order the message already made ("" when it made none).
    static QString OrdenPrevia(DataAccess& cn, const QString& uidl);
    // Links the message to order `ot` of account `cuenta`: true when a row of it changed. A
    // refusal raises the database's error.
    static bool Vincular(DataAccess& cn, const QString& uidl, const QString& ot, const QString& cuenta);
};
