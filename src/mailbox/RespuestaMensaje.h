#pragma once
#include <QString>
#include <functional>

#include "core/Registro.h"

// Answering a stored message and sending it again: the mailbox's "Responder" and "Re-Enviar",
// the message window's "Responder" and the reply that finishing a ticket opens. Each reads the
// message's row, fills the mailbox's hand-over variables and hands the HTML composer the
// sender, the recipient, the subject and the body in its stored format. The composer does the
// rest (editing, sending, recording the reply under UIDLActual).
namespace RespuestaMensaje {

// Where a reply starts: the table of differences between the three is kept here.
enum class Entrada {
    Buzon,    // the mailbox's button: rich-text box hidden, composer modeless
    Responde, // the finished ticket: rich-text box shown and emptied, composer modal
    Ventana,  // the message window's button: rich-text box shown and emptied, composer modal
};

inline const QString kFaltaDe = QStringLiteral("Falta informar De");
inline const QString kFaltaUID = QStringLiteral("Falta informar UID");
// A key whose row is gone (deleted since it was listed): nothing of an earlier message is used.
inline const QString kSinMensaje = QStringLiteral("El mensaje seleccionado ya no está en la base de datos");

// The ticket-finished page for work order `ot` quoting the answered message's HTML body whole,
// made safe, its links kept and its pictures as the editor's page names them
// (PaginaMensaje::htmlEntero, the files of the message's folder `carpeta`).
QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje, const QString& carpeta);

// Answers the message `clave` (the key: trimmed by the buttons, as given by Responde) for the
// account list text `cuentaLista`. An empty key or a key without a row shows a notice and opens
// nothing. With `generaFinTk`, an HTML message is answered with the ticket-finished page.
// An HTML body's page is made off the window's thread: the call returns at once and the
// composer opens when the page is ready (a later reply or resend drops it); any other body
// opens the composer now.
void Responder(const QString& clave, Entrada entrada, const QString& cuentaLista, bool generaFinTk = false,
               const QString& ot = QString());

// "Re-Enviar": the message `clave` sent again to its sender from the account of `cuentaLista`,
// modal, its page made as a reply's; the composer records nothing for it. A row without a key
// (the older send window recorded none) is the row numbered `id`, the one the list chose.
void Reenviar(const QString& clave, const QString& cuentaLista, qint64 id = 0);

// The pieces the reply takes from the row, kept apart to be checked without a composer.
// The recipient: the stored sender read as one address (the bare address), never with a line
// break; a text that is no address stays as it is, made safe for a header.
QString destinatario(const QString& de);
// The sending account of `cuentaLista`: the list's text untrimmed when it names one account,
// else the application user's own address (and display name into `nombre`).
QString cuentaRemitente(const QString& cuentaLista, QString* nombre = nullptr);
// The page of an HTML reply: the signature (the auxiliary text of "EMAIL_FIRMA_" + user when
// that key has a value) directly followed by the body made safe, whole, as the editor's page
// (PaginaMensaje::htmlEntero, the files of the message's folder `carpeta` its only pictures).
QString paginaConFirma(const QString& mensaje, const QString& carpeta);

}  // namespace RespuestaMensaje
