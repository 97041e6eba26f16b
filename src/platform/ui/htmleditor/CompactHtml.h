#pragma once
#include <QString>

class QTextDocument;

// A text document as the HTML a mail carries, written in one pass: each paragraph its text and a
// line break (a list item, or a block of its own where it is aligned), a run's format only
// where it differs from the document's own. The markup grows with the text by a small
// constant, whatever its shape; Qt's own writer (QTextDocument::toHtml) spells out every
// paragraph's margins and style, dozens of times a text of short lines.
namespace CompactHtml {

// The whole document: an HTML page in the document's font.
QString fromDocument(const QTextDocument& documento);

}  // namespace CompactHtml
