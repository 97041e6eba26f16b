#pragma once
#include <QString>

class QTextDocument;

// Writes a QTextDocument as RTF that the Windows rich-text box and RtfReader read back:
// a font table and a colour table, then each paragraph with its alignment and indents and
// each run with its font, size, colour, background, bold, italic, underline, strike-out and
// super/subscript. Characters of Windows-1252 beyond ASCII are written as \'xx, any other
// character as \uN with "?" for readers that do not know it. Images are left out.
namespace RtfWriter {

QString write(const QTextDocument* document);

// The RTF of plain text, in the document's default font.
QString fromPlainText(const QString& text);

}  // namespace RtfWriter
