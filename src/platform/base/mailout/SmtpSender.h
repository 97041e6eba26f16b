#pragma once
#include <atomic>
#include <mutex>

#include "mailout/OutgoingMessage.h"
#include "mailout/SendResult.h"
#include "mailout/SmtpAccount.h"

struct curl_sockaddr;

// Sends one message through an SMTP server with libcurl, synchronously (run it off the
// window's thread to keep the window painting).
//
// The envelope sender is the account's user when that is an address, else the message's
// sender; the envelope recipients are To, Cc and Bcc together. Everything is checked before
// the connection is opened (server, port, sender, recipients, files), so a bad address never
// reaches the server. Every failure comes back with a number of SmtpErrors and a Spanish text.
//
// Once the last byte of the message has gone, a missing answer (the wait passing, the connection
// dropping, a stop) is MaybeDelivered: the server may have taken it, and the caller must not
// count it as not sent.
class SmtpSender {
public:
    // A stop asked from another thread: the conversation ends at once, also while it waits for
    // the server's answer (its connection is shut down: libcurl looks at its progress only once
    // the server says something), as Stopped, or MaybeDelivered after the last byte.
    class Stop {
    public:
        void request();
        bool requested() const { return requested_; }

    private:
        friend class SmtpSender;
        std::atomic_bool requested_ = false;
        std::mutex mutex_;
        int socket_ = -1;  // the connection's, while it is open
    };

    SendResult send(const SmtpAccount& account, const OutgoingMessage& message, Stop* stop = nullptr);

private:
    static int openSocket(void* stop, int purpose, curl_sockaddr* address);
    static int closeSocket(void* stop, int socket);
};
