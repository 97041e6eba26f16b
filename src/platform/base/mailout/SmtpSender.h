#pragma once
#include "mailout/OutgoingMessage.h"
#include "mailout/SendResult.h"
#include "mailout/SmtpAccount.h"

// Sends one message through an SMTP server with libcurl, synchronously (run it off the
// window's thread to keep the window painting).
//
// The envelope sender is the account's user when that is an address, else the message's
// sender; the envelope recipients are To, Cc and Bcc together. Everything is checked before
// the connection is opened (server, port, sender, recipients, files), so a bad address never
// reaches the server. Every failure comes back with a number of SmtpErrors and a Spanish text.
class SmtpSender {
public:
    SendResult send(const SmtpAccount& account, const OutgoingMessage& message);
};
