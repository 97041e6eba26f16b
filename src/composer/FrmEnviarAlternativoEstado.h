#pragma once
#include <QString>

#include "mail_send/CuentaEnvio.h"

// The public variables of the HTML composer FrmEnviarAlternativo, which outlive the window:
// its callers set them before they load or drive it, and they keep their values across loads,
// except the flags of one use (EnvioManual, EsTicket, Reenviar, MostrarAntes), which go back to
// false when a send operation is over and when the window unloads: a ticket notice or a reply
// must not turn the next message of the run into one.
struct FrmEnviarAlternativoEstado {
    static FrmEnviarAlternativoEstado& instance();

    QString IdEvento;           // non-blank: a successful send hides the window instead of confirming
    bool esHTML = false;        // the answered message is HTML
    bool NoIncluirLinkZeda = false;
    bool MostrarAntes = false;  // a reply or resend: the window unloads once sent
    QString ArchivoWeb;         // the page a caller shows in the editor
    QString TC;                 // voucher type, voucher and account linked to the answered message
    QString IdComprobante;
    QString Cuenta;
    bool EnvioManual = false;   // the body is the ticket page or the rich-text box, not the editor
    QString Cfg_email_Nombre;   // the sender's display name, read at every load
    bool Enviado = false;       // the outcome of the last message sent
    QString CmbCuenta;          // the caller's account list text; "Todas": every account
    bool Reenviar = false;      // a resend: not recorded as a reply
    bool EsTicket = false;      // the ticket-opened notice: the ticket page, not recorded
    QString lCpteOT;            // the ticket page's work order and message
    QString lMensajeOT;
    QString lCuentaEnviada;     // the recipients of the last successful send
    long TablaX = 0;
    long TablaY = 0;

    // The message this send answers: its mark and its conversation. Blank for a new message,
    // which is then recorded under a key of its own.
    QString UIDLContestado;
    // The attachments folder of the answered message: its pictures may travel in the reply.
    QString CarpetaContestado;

    // The sending account, read at every load (the login user's row, then the company keys).
    ::CuentaEnvio CuentaEnvio;

    // The flags of one use back to false.
    void terminarUso();
    // Back to the values of a fresh process.
    void reiniciar();
};
