#pragma once
#include <QString>
#include <vector>

class DataAccess;

// What the mailbox's list commands write: finishing ticked messages with their work orders,
// deleting a message, and the deleted-by and read-by marks. Widget-free; the window asks the
// questions and shows what these return.
namespace ComandosLista {

// A message of the list as the commands need it: its number in the table (0 when the row does
// not know it), its key and the work order linked on the row.
struct Mensaje {
    qint64 id = 0;
    QString uidl;
    QString ot;
};

// Finishes the messages (ESTADO "FINALIZADO", LEIDO 1 on every row with the key) and the work
// order each one is linked to (FINALIZADA 1 on its header, found with the account of the
// message). All of them or none: the first failure rolls everything back and is raised.
void FinalizarMensajes(DataAccess& db, const std::vector<Mensaje>& mensajes);

enum class ResultadoBorrado { Borrado, NoEncontrado };
// Marks deleted the first row (by date) of the message in its own account, and writes the
// deleting user on every row of that key and account, in one transaction. A failure is raised.
ResultadoBorrado EliminarMensaje(DataAccess& db, const Mensaje& mensaje, const QString& usuario);

// The deleted-by and read-by marks of every row with the key in that account.
void ActualizaEliminado(DataAccess& db, const QString& usuario, const QString& uidl, const QString& cuentaEmail);
void ActualizaLeido(DataAccess& db, const QString& usuario, const QString& uidl, const QString& cuentaEmail);

// The conversation of message `uidl` when another message shares it; empty when the message is
// alone in its conversation or has none. Untouched (false) for an empty key.
bool TieneConversacion(DataAccess& db, const QString& uidl, QString& idConversacion);

// The sender of a message by its key, for "Agregar Contacto": false when no row has the key.
struct Remitente {
    QString de;
    QString nombreDe;
};
bool LeerRemitente(DataAccess& db, const QString& uidl, Remitente& r);

}  // namespace ComandosLista
