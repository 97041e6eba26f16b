#include "richtext/RichTextBox.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    // A text box, not a page: links and remote resources mean nothing here.
    setAcceptRichText(true);
    setTabChangesFocus(true);
}

QString RichTextBox::TextRTF() const { return RtfWriter::write(document()); }

void RichTextBox::setTextRTF(const QString& rtf) { RtfReader::read(rtf, document()); }

QString RichTextBox::Text() const { return toPlainText(); }

void RichTextBox::setText(const QString& texto) { setPlainText(texto); }
