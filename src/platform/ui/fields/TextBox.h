#pragma once
#include <QString>

class QWidget;

// The text boxes of the data-entry windows are single-line (QLineEdit) or multi-line
// (QPlainTextEdit, QTextEdit). These helpers read and set them alike.
namespace TextBox {

bool isMultiLine(const QWidget* box);
QString text(const QWidget* box);
void setText(QWidget* box, const QString& text);
// Selects the first `length` characters (all of them when negative).
void select(QWidget* box, int length = -1);
// The most characters the box takes; 0 means no limit. Multi-line boxes cut what goes past
// it, typed or pasted.
void setMaxLength(QWidget* box, int length);
int maxLength(const QWidget* box);
// Inserts text at the cursor, as if typed.
void insert(QWidget* box, const QString& text);

}  // namespace TextBox
