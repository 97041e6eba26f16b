#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "mailout/MailAddress.h"
#include "mailout/OutgoingMessage.h"
#include "mailout/SendResult.h"

// Builds the bytes of a message for SMTP: headers (From, To, Cc, Subject, Date, Message-ID,
// MIME-Version and the extra headers; never Bcc), names and subject encoded as RFC 2047 asks,
// every part encoded for 7-bit transport, every line ended by CRLF and none longer than the 998
// bytes RFC 5321 allows.
//
// Shape: the text and the HTML body as alternatives; the HTML with its inline images as
// multipart/related (each image with its Content-ID); the attachments after the body in
// multipart/mixed. Header texts lose CR and LF before they reach GMime.
class MimeBuilder {
public:
    static SendResult build(const OutgoingMessage& message, const MailAddress& from, const QList<MailAddress>& to,
                            const QList<MailAddress>& cc, QByteArray* wire);

    // Whether a file to attach can be read; the failure names the file. Lets a window report
    // each attachment on its own before the send.
    static SendResult checkFile(const QString& path);
};
