/*
 * Builds both keys from shortened SHA-256 hashes of normalised text, the item's with its two
 * numbers appended in clear, so equal input gives an equal key on each run.
 */
#include "mailin/MailIdentifiers.h"

#include <QCryptographicHash>

namespace {

QByteArray sha256(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// Strips one pair of angle brackets and the blanks around and inside it, so "<a@b>" and "a@b" hash
// alike; "<>" becomes empty and the next candidate is tried.
QString bareId(QString id) {
    id = id.trimmed();
    if (id.startsWith(u'<')) id.remove(0, 1);
    if (id.endsWith(u'>')) id.chop(1);
    return id.trimmed();
}

}  // namespace

namespace MailIdentifiers {

QString entryId(const QString& account, quint32 uidValidity, quint32 uid) {
    // Account names are compared ignoring case everywhere in the mailbox.
    const QString accountKey = QString::fromLatin1(sha256(account.trimmed().toLower()).left(8).toHex());
    return QStringLiteral("%1-%2-%3").arg(accountKey).arg(uidValidity).arg(uid);
}

QString conversationId(const QStringList& references, const QString& inReplyTo, const QString& messageId,
                       const QString& fallback) {
    QString root;
    for (const QString& candidate : {references.isEmpty() ? QString() : references.front(), inReplyTo, messageId}) {
        root = bareId(candidate);
        if (!root.isEmpty()) break;
    }
    // The prefixes keep a fallback from hashing like a Message-ID of the same text.
    const QString key = root.isEmpty() ? QStringLiteral("item:") + fallback : QStringLiteral("msgid:") + root;
    return QString::fromLatin1(sha256(key).left(16).toHex().toUpper());
}

}  // namespace MailIdentifiers
