#pragma once
#include <QString>

#include "mail_send/CuentaEnvio.h"

// The public variables of the composition window FrmEnviar, which outlive the window: callers
// set them before they load or drive it, and they keep their values across loads. Only what
// the window resets itself starts afresh (EnvioManual and UIDLContestado after every send and
// on unload).
struct FrmEnviarEstado {
    static FrmEnviarEstado& instance();

    QString IdEvento;         // non-blank: the unattended send of a mail event (no boxes on success)
    bool seEnvio = false;     // the outcome of the last send
    bool MostrarAntes = false;  // page mode: the page of ArchivoWeb is shown, the window unloads after sending
    QString ArchivoWeb;       // the page shown in the browser pane
    QString TC;               // the mailed document, recorded with the send
    QString IdComprobante;
    QString Cuenta;
    bool EnvioManual = false;  // the message is typed plain text, converted to HTML
    // The UIDL of the message this send answers, set by a caller that composes a reply; after a
    // successful send that message is marked answered. Blank: the send answers nothing.
    QString UIDLContestado;
    // The attachments root of the mailbox, where the sent row keeps the pictures that went out
    // (set by callers that have it; blank: the row keeps them inside its body).
    QString DirAdjuntos;

    // Resolved at every load of the window.
    ::CuentaEnvio CuentaEnvio;
    // Set by each send: the comment as HTML and where it goes ("Arriba" or "Abajo").
    QString ComentarioHtml;
    QString PosicionComentario;

    // A document's mail: its page, whether the page is shown before sending, and the document
    // recorded with the send.
    void prepararDocumento(bool mostrarAntes, const QString& pagina, const QString& tc, const QString& idComprobante,
                           const QString& cuenta);

    // Back to the values of a fresh process.
    void reiniciar();
};
