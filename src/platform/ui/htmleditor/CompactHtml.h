#pragma once
#include <QString>
#include <QStringView>

class QFont;
class QTextDocument;

// A text document as the HTML a mail carries, written in one pass: each paragraph its text and a
// line break (a list item, or a block of its own where it is aligned), a run's format only
// where it differs from the document's own. The markup grows with the text by a small
// constant, whatever its shape; Qt's own writer (QTextDocument::toHtml) spells out every
// paragraph's margins and style, dozens of times a text of short lines.
namespace CompactHtml {

// The whole document: an HTML page in the document's font.
QString fromDocument(const QTextDocument& documento);

// The pieces of a page, for a text held in parts: the paragraphs of a document, those of a
// plain text (each line a paragraph), and the page around them. The last paragraph of a part
// ends without a line break, so parts written one after the other run on.
QString body(const QTextDocument& documento);
QString bodyOfText(QStringView texto);
QString page(const QFont& fuente, const QString& cuerpo);

}  // namespace CompactHtml
