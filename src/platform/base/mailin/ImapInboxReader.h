#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "errors/ErrorInfo.h"
#include "mailin/ImapAccountSettings.h"
#include "mailin/MailItem.h"
#include "workstation/MemoriaAjena.h"

// Reads one company account's inbox over IMAP, in place of the local mail client. The inbox is
// opened read-only (EXAMINE) and messages are fetched with BODY.PEEK: mail the intake takes stays
// unread for the people who read the account elsewhere.
//
//   ImapInboxReader reader(ImapAccountSettings::load(cuenta));
//   if (auto e = reader.open(); e.number) ...           // e.description is the Spanish text
//   QList<MailItem> items;
//   reader.list(desde, hasta, items);                     // headers only
//   items[0].attachments();                               // the whole message, fetched once
//   reader.fetchContents(items.mid(0, 50));               // or many in one request
//
// Items keep what they need to fetch their content later, even after the reader is gone
// (they reconnect when the connection was closed meanwhile). Failures come back as ErrorInfo
// with number ImapConnection::ErrorNumber (440) and never hold the password.
class ImapInboxReader {
public:
    explicit ImapInboxReader(ImapAccountSettings settings);
    ~ImapInboxReader();
    ImapInboxReader(const ImapInboxReader&) = delete;
    ImapInboxReader& operator=(const ImapInboxReader&) = delete;

    // Connects and opens the account's inbox. The mail client's name of the folder,
    // "Bandeja de entrada", and "INBOX" both name it; any other folder is refused.
    ErrorInfo open(const QString& folder = QStringLiteral("Bandeja de entrada"));

    // The items the server received from `from` to `to`, both included (an invalid bound leaves
    // that side open), oldest first, without their bodies. Opens the inbox first when needed.
    ErrorInfo list(const QDateTime& from, const QDateTime& to, QList<MailItem>& items);

    // Fetches the whole content of many listed items with one command (UID FETCH of their UID
    // set, BODY.PEEK: the mail stays unread), instead of one round trip per message. Items
    // already fetched, or not listed by this reader, are left as they are. An item the server
    // does not return (it no longer has it, or cannot read it) stays unfetched and the others
    // get their content: with `notReturned` it is put there and is no failure, without it it
    // is named in the error.
    // What the fetch holds is declared in `memory` (MemoriaAjena) before it grows, so that the
    // memory budget of the pages shown meanwhile does not charge it to them: the sizes the server
    // listed for the messages asked for, as the request goes; then what really came; and each
    // message's parse while it runs (GMime holds about three times the message at its peak).
    // When it returns, whatever way, what stays declared there is what the fetched items hold
    // (MailItem::contentBytes); without `memory` nothing stays declared.
    ErrorInfo fetchContents(const QList<MailItem>& items, QList<MailItem>* notReturned = nullptr,
                            MemoriaAjena::Reserva* memory = nullptr);

    quint32 uidValidity() const;
    void close();

    // Seconds to wait for the server before giving up; 60 unless set.
    void setTimeoutSeconds(int seconds);
    // Looked at at least every second while the reader waits for the server: true ends the wait
    // and the request in hand fails (see ImapConnection::setStopRequested). What a stopped
    // listing or fetch had received is dropped: no item gets half a message.
    void setStopRequested(std::function<bool()> stop);

private:
    class Session;
    std::shared_ptr<Session> session_;
};
