#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the suite's Windows files (old settings files, fixed-record
// files). Qt 6 core has no legacy codecs; this one is a table, so it also maps the five bytes
// the code page leaves undefined (to U+0081, U+008D, ...) the way Windows itself reads them.
namespace Windows1252 {
QString decode(const QByteArray& bytes);
// `ok` (optional) becomes false when a character has no byte in the code page; it is written "?".
QByteArray encode(const QString& text, bool* ok = nullptr);
// True when every character of `text` has a byte in the code page.
bool canEncode(const QString& text);
}  // namespace Windows1252
