#pragma once
#include <QString>

// The record of a message sent from the HTML composer in the message table V_MA_EMAILMOV.
struct MovimientoRespuesta {
    QString usuario;      // who answers: the main connection's login user
    QString uidl;         // the answered message; blank for a new message
    QString cuentaEmail;  // the mail account the sent row belongs to
    QString mensaje;      // the HTML body sent
    QString de;           // the window's sender, recipients and subject
    QString para;
    QString asunto;

    // Marks the answered message (ContestadoPor, trimmed) and inserts the sent row (Status
    // "HTML", Tipo "E", read, the answered message's conversation, the application user, the
    // server's date and time), both in one transaction: neither stays without the other.
    // The sent row's UIDL is the answered UIDL followed by the year of the server's date and
    // the minute and second of the workstation's clock; a new message has no answered UIDL
    // and marks nothing, its stem is "E" and the server's date and time. A UIDL already in the
    // table gets "-2", "-3"... so that no two rows share one. Returns the UIDL stored; a
    // refused statement raises its DbFailure (nothing is stored).
    QString grabar() const;
};
