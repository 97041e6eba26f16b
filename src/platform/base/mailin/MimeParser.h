#pragma once
#include <QByteArray>

#include "mailin/ParsedMessage.h"

// Reads received messages with GMime. Headers are decoded (RFC 2047, undeclared 8-bit text
// read as UTF-8, else Windows-1252) and bodies are converted from their charset to Unicode,
// with line ends as "\n". Every part stays reachable, as a mail program shows it: the text and
// HTML parts the reader sees (of a multipart/alternative, the form a mail program shows) are the
// body in their order, with the pictures among them, text parts set apart; every other part
// (inline images of a multipart/related, files, signatures, a meeting's calendar among the
// forms of an alternative, attached messages as they came), and every named text part too, is
// an attachment. Parts nested more than 64 levels deep are one attachment, kept unread, and a
// line of the body says so. The sender is the From's address, else the Sender's, Reply-To's or
// Return-Path's. Attachment names are plain names, unique within the message (a second
// "foto.jpg" becomes "foto (2).jpg") so that saving them all into one folder loses none. A
// message that has no header at all, or that GMime cannot read, comes back not usable; nothing
// here ever throws.
namespace MimeParser {

ParsedMessage parse(const QByteArray& message);

// Only the header fields (the block a server sends for BODY[HEADER.FIELDS (...)]): the bodies
// and attachments stay empty. An empty block (a message with none of the fields asked for) is
// a message with no such fields.
ParsedMessage parseHeaders(const QByteArray& headerBlock);

// Gives the attachments unique names, comparing them ignoring case (parse does it): the first
// of a name keeps it, the next are numbered. Returns how many numbered names were tried.
int makeNamesUnique(QList<MailAttachment>& attachments);

}  // namespace MimeParser
