#pragma once
#include <QString>

class QTextDocument;

// Reads rich text (RTF, as the Windows rich-text box wrote it) into a QTextDocument: fonts,
// sizes, colours, bold, italic, underline, strike-out, super/subscript, alignment, indents and
// paragraphs. Pictures, embedded objects and field instructions are skipped (a field keeps the
// text it showed); tables become tab-separated lines. \'xx escapes are read as Windows-1252,
// \uN as Unicode.
namespace RtfReader {

// True when the text is RTF (it starts with "{\rtf", leading blanks allowed).
bool isRtf(const QString& text);

// How much of an RTF text is read into a document, for a viewer that must lay out whatever it
// is sent in a bounded time: reading stops at the characters or paragraphs given, runs past
// the format changes given keep the format they began in, and no font is larger than given.
// A negative bound is no bound.
struct Bounds {
    qsizetype characters = -1;
    qsizetype paragraphs = -1;
    qsizetype formatChanges = -1;
    int largestPoints = -1;
    // What a change of writing system (Latin to Cyrillic...) counts against `characters`,
    // beyond its character: Qt shapes each run of one writing system apart.
    qsizetype scriptChange = 0;
};

// Replaces the document's content with `text`. RTF is read with its formatting; any other
// text is taken as plain text. Returns true when the text was RTF.
bool read(const QString& text, QTextDocument* document);

// The same within `bounds` (applied to RTF only); `cut` is set when they left text out.
bool read(const QString& text, QTextDocument* document, const Bounds& bounds, bool* cut);

// The plain text of `text` (RTF or not), paragraphs separated by "\n".
QString plainText(const QString& text);

}  // namespace RtfReader
