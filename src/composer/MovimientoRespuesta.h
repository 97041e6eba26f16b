#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "dataaccess/KeptWrites.h"
#include "mailout/OutgoingMessage.h"

class DataAccess;

// The record of a message sent from the HTML composer in the message table V_MA_EMAILMOV.
struct MovimientoRespuesta {
    QString usuario;              // who answers: the main connection's login user
    QString uidl;                 // the answered message; blank for a new message
    QString cuentaEmail;          // the mail account the sent row belongs to
    QString mensaje;              // the HTML body sent, its pictures named "cid:" + their Content-IDs
    QList<InlineImage> imagenes;  // the pictures that went out with it
    QString dirAdjuntos;          // the attachments root, where the sent row keeps its pictures
    QString de;                   // the window's sender, recipients and subject
    QString para;
    QString asunto;
    // Who sent it and when (the session's user and the server's time at the send), and the sent
    // row's key when it was chosen before (a kept record's). Null: the session's user, the
    // server's time and a key chosen when it is written.
    QString usuarioEnvio{};
    QDateTime fechaHora{};
    QString uidlEnviado{};

    // Marks the answered message (ContestadoPor, trimmed) and inserts the sent row (Status
    // "HTML", Tipo "E", read, the answered message's conversation, the application user, the
    // server's date and time), both in one transaction: neither stays without the other.
    // The sent row's UIDL is the answered UIDL followed by the year of the server's date and
    // the minute and second of the workstation's clock; a new message has no answered UIDL
    // and marks nothing, its stem is "E" and the server's date and time. A UIDL already in the
    // table gets "-2", "-3"... so that no two rows share one. Returns the UIDL stored; a
    // refused statement raises its DbFailure (nothing is stored).
    //
    // The row keeps what went out: each picture is written byte for byte into the sent row's
    // own folder under `dirAdjuntos` (PaginaMensaje::carpetaMensaje, as received mail keeps its
    // files) and the body names it there, so the history shows the message whole and a resend
    // or a reply of it carries its pictures. Without a root the pictures stay inside the body,
    // as data: addresses. A picture that cannot be written raises, and nothing is stored.
    //
    // With a key of its own (uidlEnviado), a row that already holds it was written before:
    // nothing is written again.
    QString grabar() const;
    QString grabar(DataAccess& db) const;

    // The record as a kept write (dataaccess/KeptWrites.h), pictures by their bytes and no
    // folder, and back; and its kind, which the composer registers at start: a record the
    // database could not take when the message went is written later in the run, or by the next.
    static inline const QString kTipoPendiente = QStringLiteral("respuesta");
    QJsonObject aJson() const;
    static MovimientoRespuesta deJson(const QJsonObject& o);
    static KeptWrites::Kind tipoPendiente();
};
