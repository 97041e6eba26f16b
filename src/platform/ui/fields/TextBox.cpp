/*
 * Gives single-line and multi-line boxes one set of operations, choosing the Qt calls by the
 * widget's actual class. RichTextBox is tested ahead of QTextEdit where its own text functions
 * must be used. QLineEdit enforces a length limit itself; for the multi-line classes the limit is
 * kept as a property on the widget and a handler on textChanged cuts the excess. A null box or
 * another kind of widget is ignored, or reads as empty, false or 0.
 */
#include "fields/TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "richtext/RichTextBox.h"

namespace {

const char* const kMaxLength = "MaxLength";

// Keeps a multi-line box within its limit: whatever goes past it is cut from the end.
template <typename Edit>
void enforceLimit(Edit* edit) {
    // One handler per box is enough: it reads the limit afresh at each change, so later calls of
    // setMaxLength only need to update the property.
    if (edit->property("maxLengthWatched").toBool()) return;
    edit->setProperty("maxLengthWatched", true);
    QObject::connect(edit, &Edit::textChanged, edit, [edit] {
        const int limit = edit->property(kMaxLength).toInt();
        QTextDocument* doc = edit->document();
        // characterCount includes the document's closing paragraph mark, hence the -1. With limit
        // 3, "abcd" counts 5, and 4 > 3 cuts from position 3 to the end, leaving "abc".
        if (limit <= 0 || doc->characterCount() - 1 <= limit) return;
        QTextCursor cut(doc);
        cut.setPosition(limit);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // The removal fires textChanged again; by then the text fits the limit, so the nested call
        // returns at once.
        cut.removeSelectedText();
    });
}

}  // namespace

namespace TextBox {

bool isMultiLine(const QWidget* box) {
    return qobject_cast<const QPlainTextEdit*>(box) || qobject_cast<const QTextEdit*>(box);
}

QString text(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(box)) return e->toPlainText();
    // The rich-text box's value may hold a paste kept apart from its document.
    if (auto* e = qobject_cast<const RichTextBox*>(box)) return e->Text();
    if (auto* e = qobject_cast<const QTextEdit*>(box)) return e->toPlainText();
    return QString();
}

// On a multi-line box with a limit, text set here fires textChanged too and is cut like typed
// text.
void setText(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(box)) e->setPlainText(text);
    else if (auto* e = qobject_cast<RichTextBox*>(box))
        e->setText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(box)) e->setPlainText(text);
}

void select(QWidget* box, int length) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setSelection(0, length < 0 ? static_cast<int>(e->text().size()) : length);
        return;
    }
    QTextCursor c;
    if (auto* e = qobject_cast<QPlainTextEdit*>(box)) c = e->textCursor();
    else if (auto* e = qobject_cast<QTextEdit*>(box)) c = e->textCursor();
    else return;
    // The anchor goes to the start and the position moves to the end of the selection. A `length`
    // of 10 over 4 characters becomes min(10, 5 - 1) = 4, because a position past the end would
    // not be valid.
    c.setPosition(0);
    if (length < 0) c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    else c.setPosition(std::min(length, c.document()->characterCount() - 1), QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection shows only once the cursor is set back.
    if (auto* e = qobject_cast<QPlainTextEdit*>(box)) e->setTextCursor(c);
    else if (auto* e = qobject_cast<QTextEdit*>(box)) e->setTextCursor(c);
}

void setMaxLength(QWidget* box, int length) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        // 32767 is QLineEdit's own default and stands for "no limit"; maxLength turns it back into
        // 0, so the two functions must agree on the number.
        e->setMaxLength(length > 0 ? length : 32767);
        return;
    }
    if (!isMultiLine(box)) return;
    // Storing 0 switches the limit off while the handler stays connected. Text already in the box
    // is not cut until its next change.
    box->setProperty(kMaxLength, std::max(0, length));
    if (auto* e = qobject_cast<QPlainTextEdit*>(box)) enforceLimit(e);
    else if (auto* e = qobject_cast<QTextEdit*>(box)) enforceLimit(e);
}

int maxLength(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->maxLength() == 32767 ? 0 : e->maxLength();
    // A multi-line box that never got a limit lacks the property, which reads as 0.
    return box ? box->property(kMaxLength).toInt() : 0;
}

// Selected text is replaced, and the box's length limit applies as it does to typing.
void insert(QWidget* box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->insert(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(box)) e->insertPlainText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(box)) e->insertPlainText(text);
}

}  // namespace TextBox
