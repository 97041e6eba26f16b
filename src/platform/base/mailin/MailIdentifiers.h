#pragma once
#include <QString>
#include <QStringList>

// The two keys the mailbox stores with each received message.
namespace MailIdentifiers {

// The item's key: stable across reads (the server keeps a UID for as long as the mailbox's
// UIDVALIDITY holds), unique across the company's accounts (the account is part of it) and
// made of lower-case hex digits and "-" only, since it names the message's attachments folder
// and goes into SQL texts: "<16 hex digits of the account>-<uidvalidity>-<uid>".
QString entryId(const QString& account, quint32 uidValidity, quint32 uid);

// The conversation key: the thread's root Message-ID (first of References, else In-Reply-To,
// else the message's own) hashed into 32 upper-case hex digits, so a reply shares its
// original's key in every account that received both. A message with no Message-ID anywhere
// is a conversation of its own, keyed by `fallback` (its entryId).
QString conversationId(const QStringList& references, const QString& inReplyTo, const QString& messageId,
                       const QString& fallback);

}  // namespace MailIdentifiers
