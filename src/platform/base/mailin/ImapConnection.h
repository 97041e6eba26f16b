#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "errors/ErrorInfo.h"
#include "mailin/ImapAccountSettings.h"

// One logged-in IMAP connection. libcurl makes it: the TCP connection, TLS (from the start or
// by STARTTLS) with the server's certificate verified against the system's CA list or the
// file named by BUZON_CA_FILE, and the login. The commands themselves are then written and
// read here, because libcurl's own IMAP requests can neither fetch without setting \Seen nor
// return the literals of a multi-message FETCH. Failures come back as ErrorInfo with a Spanish
// text; the password never appears in one.
class ImapConnection {
public:
    // The error number of every failure to reach or talk to the mail server, as the mail
    // client's automation reported them.
    static constexpr int ErrorNumber = 440;

    ImapConnection();
    ~ImapConnection();
    ImapConnection(const ImapConnection&) = delete;
    ImapConnection& operator=(const ImapConnection&) = delete;

    ErrorInfo open(const ImapAccountSettings& settings);
    bool isOpen() const;
    void close();

    // Sends `command` (without tag or line end) and collects the untagged responses (each with
    // its literals) until the command's own status line; an answer other than OK is an error.
    // A connection that fails here is closed.
    ErrorInfo run(const QByteArray& command, QList<QByteArray>* untagged = nullptr);

    // Seconds to wait for the server before giving up (connecting, and each read or write).
    void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

    // Asked at least every second while the connection waits for the server (connecting,
    // logging in, each read and write): once it says true the wait ends, the connection is
    // dropped and the failure says the read was stopped. A server that stops answering, or that
    // sends a byte now and then, holds the wait no longer than that. Called on the connection's
    // thread; it must not block.
    void setStopRequested(std::function<bool()> stop) { stop_ = std::move(stop); }
    bool stopRequested() const { return stop_ && stop_(); }

private:
    enum class Wait { Ready, TimedOut, Stopped };
    ErrorInfo failure(const QString& text);
    QString stoppedText() const;
    // Drops the connection without the goodbye libcurl would wait for: after a failure the
    // server is not answering as it should, and a stop must not wait for it either.
    void drop();
    Wait waitSocket(bool forWrite);
    QString waitProblem(Wait w) const;
    bool sendAll(const QByteArray& bytes, QString& problem);
    // Appends what the server sends next to `into`, at most `most` bytes.
    bool receiveMore(QString& problem, QByteArray& into, qsizetype most);
    bool readResponse(QByteArray& response, QString& problem);

    void* curl_ = nullptr;  // CURL*, kept out of the header
    QByteArray buffer_;
    quint32 nextTag_ = 1;
    int timeoutSeconds_ = 60;
    QString server_;
    QString password_;  // only to keep it out of any error text
    std::function<bool()> stop_;
};
