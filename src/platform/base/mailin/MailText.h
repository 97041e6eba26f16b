#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Received text turned into Unicode, whatever the sender declared.
namespace MailText {

// Bytes in `charset` (a MIME name; null or "" when none was declared). Text whose charset is
// missing, wrong or unknown is read as UTF-8 when it is valid UTF-8 and as Windows-1252
// otherwise, so it is never lost.
QString decode(QByteArrayView bytes, const char* charset);

// An unstructured header field's value as it stands in the message (a subject), folded or not:
// its encoded words (RFC 2047, "=?charset?B?...?=" or "?Q?") decoded, the rest read as
// decode() reads undeclared text. Each word is decoded on its own, so the padding of one never
// ends the next; the blanks between two encoded words are dropped; the bytes of adjacent words
// of one charset are read together, so a character split across two words is whole. A word
// that is not valid base64 reads as nothing, as mail readers read it.
QString decodeHeader(QByteArrayView raw);

// Text decoded from a header made one line: each run of control characters (CR, LF, tab...)
// and line or paragraph separators a blank. A name or a subject is shown and answered on one line.
QString oneLine(const QString& text);

// A structured field's value (an address list, a Content-Disposition) for a MIME library to
// parse, with each run of encoded words that decodeHeader() would join made one UTF-8 encoded
// word of the text decodeHeader() reads in it; the rest stands as written. The library then
// reads in each name the text decodeHeader() would, whatever the padding of the words or their
// charsets, while the field's structure (quotes, separators, RFC 2231 parameters) stays its own:
// a word is read inside one quoted string or between two separators (`;` `,` `<...>`), never
// across them, and an address in angle brackets is never a word, so it stays as written.
QByteArray wordsAsOne(QByteArrayView raw);

}  // namespace MailText
