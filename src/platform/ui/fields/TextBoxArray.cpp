/*
 * Gives a set of text widgets one set of handlers, addressed by index. add() stores the column and
 * tag as dynamic properties on the widget itself and installs this object as its event filter.
 * From then on eventFilter() looks up the index of the widget an event came to and emits the
 * matching signal; what a handler writes through the pointer decides whether the box gets the key.
 * Boxes are held by QPointer, so one deleted elsewhere leaves a null entry and the other indexes
 * do not shift.
 */
#include "fields/TextBoxArray.h"

#include <QKeyEvent>

#include "fields/TextBox.h"

namespace {
const char* const kDataField = "DataField";
const char* const kTag = "Tag";
}  // namespace

TextBoxArray::TextBoxArray(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

int TextBoxArray::add(QWidget* box, const QString& dataField, const QString& tag) {
    const int index = count();
    box->setObjectName(QStringLiteral("%1_%2").arg(name_).arg(index));
    box->setProperty(kDataField, dataField);
    box->setProperty(kTag, tag);
    box->installEventFilter(this);
    boxes_.append(box);
    return index;
}

// Null stands both for an index out of range and for a box already deleted; dataField() and tag()
// then return an empty string and setTag() does nothing.
QWidget* TextBoxArray::box(int index) const { return index >= 0 && index < count() ? boxes_.at(index).data() : nullptr; }

int TextBoxArray::indexOf(const QObject* box) const {
    for (int i = 0; i < count(); ++i) {
        if (boxes_.at(i) == box) return i;
    }
    return -1;
}

QString TextBoxArray::dataField(int index) const {
    const QWidget* b = box(index);
    return b ? b->property(kDataField).toString() : QString();
}

QString TextBoxArray::tag(int index) const {
    const QWidget* b = box(index);
    return b ? b->property(kTag).toString() : QString();
}

void TextBoxArray::setTag(int index, const QString& tag) {
    if (QWidget* b = box(index)) b->setProperty(kTag, tag);
}

QString TextBoxArray::text(int index) const { return TextBox::text(box(index)); }

void TextBoxArray::setText(int index, const QString& text) { TextBox::setText(box(index), text); }

bool TextBoxArray::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOf(watched);
    if (index < 0) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        Q_EMIT gotFocus(index);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        Q_EMIT keyDown(index, &code, key->modifiers());
        // Only zero is acted on: another value written into code does not change the key the box
        // gets.
        if (code == 0) return true;
        // Typed characters (not control keys) go through the key filter.
        const QString typed = key->text();
        // Arrows and function keys carry no text, and Backspace carries a control character, so
        // they skip this filter and go on to the box.
        if (typed.size() == 1 && typed.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar ch = typed.at(0);
            Q_EMIT keyPress(index, &ch);
            if (ch.isNull()) return true;
            if (ch != typed.at(0)) {
                // The event still carries the typed character, so the new one is inserted here and
                // the event stopped: for 'a' changed to 'A', the box receives only 'A'.
                TextBox::insert(box(index), QString(ch));
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
