#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "errors/ErrorInfo.h"
#include "mailin/MailAttachment.h"
#include "mailin/ParsedMessage.h"

// One message of an inbox as the intake takes it. The listing fills the received time and the
// header fields; the bodies and the attachments are fetched from the server the first time
// one of them is asked for, once, and kept. Copies share that state.
class MailItem {
public:
    // Fetches the whole message (its raw bytes) from wherever the item came from.
    using ContentFetcher = std::function<ErrorInfo(QByteArray& message)>;

    MailItem();
    MailItem(QDateTime receivedTime, QString entryId, QString conversationId, const ParsedMessage& headers,
             ContentFetcher fetcher, qint64 size = 0);

    QDateTime receivedTime() const;   // when the server received it, in local time
    QString subject() const;
    QString entryId() const;          // see MailIdentifiers::entryId
    QString senderAddress() const;
    QString senderName() const;
    QString to() const;
    QString cc() const;
    QString conversationId() const;   // see MailIdentifiers::conversationId
    qint64 size() const;              // the whole message's bytes as the server counts them; 0 unknown

    // Fetches and parses the whole message unless that was done already. On failure (the server
    // could not be reached) nothing is kept, so a later call tries again; a message that arrives
    // but cannot be read makes the item unusable and counts as fetched, its text kept as it came.
    ErrorInfo fetchContent() const;
    bool contentFetched() const;
    // Takes the whole message fetched by other means (many messages in one request) and parses
    // it, as fetchContent would have. Nothing happens when the content is already there.
    void setContent(const QByteArray& message) const;

    // These fetch the content when needed; when that fails they are empty (fetchContent() gives
    // the reason).
    QString htmlBody() const;         // "" when the message has no HTML part
    QString textBody() const;         // "" when it has no plain-text part; an unusable one's whole text
    QList<MailAttachment> attachments() const;

    // The bytes the fetched content holds: its bodies and its attachments (0 before the fetch).
    qint64 contentBytes() const;
    // Lets the fetched content go once it was stored: the bodies and attachments are empty from
    // then on, and never fetched again. The headers of the listing stay.
    void releaseContent() const;

    // A message the parser cannot read: its text is kept as it came (textBody), to be stored so.
    bool isUnusable() const;
    QString unusableReason() const;

private:
    struct Data;
    std::shared_ptr<Data> d_;
};
