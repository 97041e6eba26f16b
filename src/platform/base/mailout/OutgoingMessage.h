#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A picture the HTML body shows through "cid:<contentId>", sent as a related part.
struct InlineImage {
    QString path;  // the file to send, or empty when `data` holds the bytes
    QByteArray data;
    QString contentId;  // without angle brackets
    QString mimeType;   // "type/subtype"; empty or malformed: guessed from the name and bytes
    QString fileName;   // empty: the name of `path`; also the part's Content-Location
};

// One message as the windows compose it. Texts are as typed; the sender turns them into
// headers (encoded where needed, CR and LF removed) and the envelope.
struct OutgoingMessage {
    QString fromAddress;  // empty: the account's user
    QString fromName;     // empty: the account's display name
    // Recipient lists as typed: addresses separated by ";" or ",", each either "a@b" or
    // "Name <a@b>"; blanks around them and empty pieces are ignored. Bcc goes only to the
    // envelope, never into a header.
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    QString html;  // HTML body (UTF-8 text); empty: none
    QString text;  // plain-text body; with `html` both go as alternatives
    QList<InlineImage> inlineImages;
    QStringList attachments;  // file paths
    // Further headers (name, value), e.g. priority marks. A name must be a plain header name
    // and not one the builder writes (From, To, Cc, Bcc, Subject, Date, Content-..., ...);
    // values lose CR and LF like every other header text.
    QList<QPair<QByteArray, QString>> extraHeaders;
};
