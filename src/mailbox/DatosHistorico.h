#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "dataaccess/Recordset.h"
#include "mailbox/lista/ComandosLista.h"

// What the mailbox window (FrmHistorico) reads and writes of the database, on the session's
// main connection: the user's mail account, the technician, the accounts of the filter bar,
// the unread notice, a message of the list and its read mark, and the customers the quick work
// order offers. Values reach the statements bound; failures are raised to the window, which
// decides what the user sees.
class DatosHistorico {
public:
    // The user's mail account (TA_USUARIOS), the server after its preset ("Hotmail", "Gmail",
    // "Otro") is mapped to a host name.
    struct Cuenta {
        QString servidor;
        QString usuario;
        QString password;  // decoded; never shown, logged or stored from here
    };
    // By the session's user row when `cuenta` is empty, else by the row of that address; no row
    // gives an empty account (an empty server stays empty).
    static Cuenta cuentaDeCorreo(const QString& cuenta);
    // The address of the session's user row; none when the user has no row.
    static std::optional<QString> correoDelUsuario();
    // The technician associated with the user (v_ta_tecnicos), "" for none.
    static QString tecnicoDelUsuario(const QString& usuario);
    // The unread notice: a line per account with unread mail, three at most and then "...".
    static QStringList avisosSinLeer();

    // A message of the list: by its number in the table when known, else by its key.
    struct Clave {
        qint64 id = 0;
        QString uidl;
        bool operator==(const Clave&) const = default;
    };
    // The views a message is read from: the messages, and the messages with their orders.
    enum class Vista { Mensajes, MensajesConOrden };
    struct Mensaje {
        QString uidl;
        QString asunto;
        QString de;
        QString para;
        QString cc;
        QString fechaHora;
        QString cuerpo;
        QString status;
        QString tipo;  // "R" received; anything else sent
        bool marcado = false;
        bool leido = false;
    };
    // The message's row, by its number when known, else the first with its key.
    static std::optional<Mensaje> leerMensaje(Vista vista, const Clave& clave);
    // Records that `usuario` read every row with this UIDL (nothing for an empty UIDL).
    static void registrarLeido(const QString& uidl, const QString& usuario);

    // Marks the message deleted in the name of the connection's user.
    static ComandosLista::ResultadoBorrado eliminarMensaje(const ComandosLista::Mensaje& mensaje);

    // The customers (vt_clientes by name), read whole: a read left open holds the connection to
    // the moment it began, and once another workstation writes, every write of this one fails
    // with "database is locked" for as long as the window lives.
    void abrirClientes();
    Recordset& clientes() { return clientes_; }

private:
    Recordset clientes_;
};
