#include "mailin/MailItem.h"

#include <utility>

#include "mailin/MailText.h"
#include "mailin/MimeParser.h"
#include "mailin/RawParts.h"
#include "mime/GObjectPtr.h"

struct MailItem::Data {
    QDateTime receivedTime;
    QString entryId;
    QString conversationId;
    ParsedMessage message;  // headers from the listing; bodies and attachments once fetched
    ContentFetcher fetcher;
    qint64 size = 0;
    bool fetched = false;
    bool unusable = false;
    QString unusableReason;
};

MailItem::MailItem() : d_(std::make_shared<Data>()) {}

MailItem::MailItem(QDateTime receivedTime, QString entryId, QString conversationId, const ParsedMessage& headers,
                   ContentFetcher fetcher, qint64 size)
    : d_(std::make_shared<Data>()) {
    d_->size = size;
    d_->receivedTime = std::move(receivedTime);
    d_->entryId = std::move(entryId);
    d_->conversationId = std::move(conversationId);
    d_->message = headers;
    d_->fetcher = std::move(fetcher);
    // Whether the message can be read is the whole message's to say: a listing that found none
    // of its fields may belong to a message that is read well.
}

QDateTime MailItem::receivedTime() const { return d_->receivedTime; }
QString MailItem::subject() const { return d_->message.subject; }
QString MailItem::entryId() const { return d_->entryId; }
QString MailItem::senderAddress() const { return d_->message.senderAddress; }
QString MailItem::senderName() const { return d_->message.senderName; }
QString MailItem::to() const { return d_->message.to; }
QString MailItem::cc() const { return d_->message.cc; }
QString MailItem::conversationId() const { return d_->conversationId; }
qint64 MailItem::size() const { return d_->size; }
bool MailItem::contentFetched() const { return d_->fetched; }
bool MailItem::isUnusable() const { return d_->unusable; }
QString MailItem::unusableReason() const { return d_->unusableReason; }

ErrorInfo MailItem::fetchContent() const {
    if (d_->fetched) return {};
    if (!d_->fetcher) {
        d_->fetched = true;
        return {};
    }
    QByteArray raw;
    ErrorInfo error = d_->fetcher(raw);
    if (error.number != 0) return error;
    setContent(raw);
    return {};
}

namespace {

// Whether a message read well holds text its parts did not give: a body of more than blanks
// whose parts yield no text and no file (a boundary the parts do not use, a header the parser
// could not take) would otherwise be stored empty.
bool partsLostText(const QByteArray& raw, const ParsedMessage& parsed) {
    if (!parsed.htmlBody.trimmed().isEmpty() || !parsed.textBody.trimmed().isEmpty() || !parsed.attachments.isEmpty())
        return false;
    return !RawParts::content(QByteArrayView(raw)).trimmed().isEmpty();
}

}  // namespace

void MailItem::setContent(const QByteArray& raw) const {
    if (d_->fetched) return;
    ParsedMessage full = MimeParser::parse(raw);
    if (full.usable && partsLostText(raw, full)) {
        full.usable = false;
        full.problem = QStringLiteral("sus partes no dieron ningún texto ni archivo");
    }
    if (full.usable) {
        d_->message.htmlBody = std::move(full.htmlBody);
        d_->message.textBody = std::move(full.textBody);
        d_->message.attachments = std::move(full.attachments);
    } else {
        d_->unusable = true;
        d_->unusableReason = full.problem;
        d_->message.textBody = unixLineEnds(MailText::decode(raw, nullptr));
    }
    d_->fetched = true;
    d_->fetcher = nullptr;  // lets the connection go once every item has its content
}

qint64 MailItem::contentBytes() const {
    if (!d_->fetched) return 0;
    qint64 bytes = (d_->message.htmlBody.size() + d_->message.textBody.size()) * qint64(sizeof(QChar));
    for (const MailAttachment& a : std::as_const(d_->message.attachments)) bytes += a.size();
    return bytes;
}

void MailItem::releaseContent() const {
    if (!d_->fetched) return;
    d_->message.htmlBody = QString();
    d_->message.textBody = QString();
    d_->message.attachments = QList<MailAttachment>();
}

QString MailItem::htmlBody() const {
    fetchContent();
    return d_->message.htmlBody;
}

QString MailItem::textBody() const {
    fetchContent();
    return d_->message.textBody;
}

QList<MailAttachment> MailItem::attachments() const {
    fetchContent();
    return d_->message.attachments;
}
