#include "richtext/RichTextBox.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextBlock>

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    // A text box, not a page: links and remote resources mean nothing here.
    setAcceptRichText(true);
    setTabChangesFocus(true);
    // Lines break between words only; a word wider than the box runs past its edge. Breaking
    // anywhere when a word does not fit makes Qt look for the word's end again on every line
    // it breaks, which costs the square of the word's length: a long link, a run of no-break
    // spaces or text without blanks held the window for seconds.
    setWordWrapMode(QTextOption::WordWrap);
}

QString RichTextBox::TextRTF() const { return RtfWriter::write(document()); }

void RichTextBox::setTextRTF(const QString& rtf) { RtfReader::read(rtf, document()); }

QString RichTextBox::Text() const { return toPlainText(); }

void RichTextBox::setText(const QString& texto) { setPlainText(texto); }

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    const QTextDocumentFragment seleccion = textCursor().selection();
    auto* datos = new QMimeData;
    QTextDocument copia;
    QTextCursor(&copia).insertFragment(seleccion);
    datos->setData(kFormatoRtf, RtfWriter::write(&copia).toLatin1());
    datos->setText(seleccion.toPlainText());
    return datos;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(kFormatoRtf) || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasFormat(kFormatoRtf)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // The writer gives 7-bit text (other characters escaped), so Latin-1 reads it whole.
    QTextDocument pegado;
    RtfReader::read(QString::fromLatin1(source->data(kFormatoRtf)), &pegado);
    // The reader closes the text with a paragraph mark the selection did not have.
    QTextCursor todo(&pegado);
    todo.movePosition(QTextCursor::End);
    if (todo.block().length() == 1 && pegado.blockCount() > 1) {
        todo.deletePreviousChar();
    }
    todo.select(QTextCursor::Document);
    QTextCursor cursor = textCursor();
    cursor.insertFragment(todo.selection());
    setTextCursor(cursor);
}
