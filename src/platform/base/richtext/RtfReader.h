#pragma once
#include <QString>
#include <functional>

class QTextDocument;

// Reads rich text (RTF, as the Windows rich-text box wrote it) into a QTextDocument: fonts,
// sizes, colours, bold, italic, underline, strike-out, super/subscript, alignment, indents and
// paragraphs. Pictures, embedded objects and field instructions are skipped (a field keeps the
// text it showed); tables become tab-separated lines. \'xx escapes are read as Windows-1252,
// \uN as Unicode.
namespace RtfReader {

// True when the text is RTF (it starts with "{\rtf", leading blanks allowed).
bool isRtf(const QString& text);

// Replaces the document's content with `text`, as written. RTF is read with its formatting;
// any other text is taken as plain text. Returns true when the text was RTF. A text that needs
// more memory than there is leaves the document empty and throws a BuzonError that says so,
// numbered kOutOfMemory.
// `parrafos`, when given, is told the paragraphs added as the document grows (every few
// thousand, and the rest at the end), for a reader that accounts for the memory they take.
bool read(const QString& text, QTextDocument* document, const std::function<void(qsizetype)>& parrafos = {});

// The suite's number for "out of memory".
constexpr int kOutOfMemory = 7;

// The plain text of `text` (RTF or not), paragraphs separated by "\n".
QString plainText(const QString& text);

}  // namespace RtfReader
