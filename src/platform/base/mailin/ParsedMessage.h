#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "mailin/MailAttachment.h"

// What the parser reads out of a message, every text already decoded to Unicode.
struct ParsedMessage {
    bool usable = false;
    QString problem;  // why the message cannot be read, when it is not usable

    QString subject;
    QString senderAddress;
    QString senderName;  // the display name, or the address when the sender gave none
    QString to;          // "Name <address>; address; ..."
    QString cc;
    QString messageId;   // without "<>"
    QString inReplyTo;   // the first message id of In-Reply-To, without "<>"
    QStringList references;  // the message ids of References, oldest first

    // Filled only when the whole message was parsed, not just its headers.
    QString htmlBody;  // the page the reader sees; "" when the body is plain text alone
    QString textBody;  // every plain-text part of the body, the plain form of a page too
    QList<MailAttachment> attachments;
};
