#pragma once
#include <QString>

class QWidget;
struct RedaccionDevuelta;
namespace Registro {
struct PedidoRedaccion;
}

// Registers the HTML composer at program start (core/Registro.h): the window by its name and
// the slot its callers open it through.
void RegistrarComposer();

// Opens the composer as the caller asks (see Registro::PedidoRedaccion), filling the window the
// way each caller fills it:
//  - Nuevo: the sender from the login user's row ("email_usuario") or the keys "email_de" and
//    "email_usuario", recipients and subject from "email_Para" and "email_Asunto"; the message
//    answers nothing;
//  - Responder / Reenviar: the answered message's key, its account and attachments folder; the
//    sender and recipients given; the subject "RE:" and the given one; when the answered
//    message is HTML its body is quoted in the editor, under the user's signature (key
//    "EMAIL_FIRMA_" and the user name); a resend is not recorded as a reply;
//  - TicketIniciado: when the user's key "MAILAUTOMATICAOT_" and the user name is set and not
//    "NO", the ticket page is sent to `para` on the window loaded hidden, which then unloads;
//    nothing is recorded. Gives nullptr.
// Gives the window shown (after it closes, for a modal one: nullptr then).
QWidget* AbrirRedaccion(const Registro::PedidoRedaccion& pedido);

// Opens the composer again on a message put back (RedaccionDevuelta): filled from its request
// as before, then the recipients, answer, body and editor's page as the window held them; shown
// as it was shown (modal: returns when it closes).
void ReabrirRedaccion(const RedaccionDevuelta& redaccion);

// The name the ticket-opened notice is signed with.
inline const QString kRemitenteTicket = QStringLiteral("TICKETS | ZIZADUZADAZ");
