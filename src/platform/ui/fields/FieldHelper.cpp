/*
 * Links arrays of text boxes to database columns through each box's field name, and handles the
 * keys typed in them. The array functions walk the boxes by index, trim the field name and skip
 * boxes whose name is blank or not among the recordset's columns. The key functions work on one
 * widget at a time and keep no state between calls.
 */
#include "fields/FieldHelper.h"

#include <QApplication>
#include <QWidget>

#include "commontools/NumberText.h"
#include "dataaccess/DataAccess.h"
#include "fields/TextBox.h"
#include "fields/TextBoxArray.h"

namespace FieldHelper {

// The first match wins when two boxes share a field. A blank `dataField` finds the first box whose
// own field name is blank.
int FieldIndex(const QString& dataField, const TextBoxArray& fields) {
    const QString wanted = dataField.trimmed();
    for (int i = 0; i < fields.count(); ++i) {
        if (fields.dataField(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool SetMaxLengths(TextBoxArray& fields, const QString& table, DataAccess& connection) {
    // The name is pasted into the SQL text below, so isSafeSqlName has to pass before the
    // statement is built.
    if (!isSafeSqlName(table) || !connection.Connected()) return false;
    try {
        Recordset rs;
        // The condition is false for every row, so the query brings no data, only the columns with
        // their types and sizes.
        connection.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table.trimmed()), rs);
        for (int i = 0; i < fields.count(); ++i) {
            const QString field = fields.dataField(i).trimmed();
            if (field.isEmpty() || !rs.hasField(field)) continue;
            const Field& f = rs.Fields(field);
            const bool longText = f.Type() == Ado::adLongVarWChar || f.Type() == Ado::adLongVarChar;
            // A text column defined with 40 characters limits its box to 40. A size of 0 or less
            // is skipped, since setMaxLength would read it as "no limit".
            if (DataAccess::IsTextType(f.Type()) && !longText && f.DefinedSize() > 0)
                TextBox::setMaxLength(fields.box(i), f.DefinedSize());
        }
        return true;
    } catch (const BuzonError&) {
        // Only a BuzonError turns into false; an exception of another type passes on to the
        // caller.
        return false;
    }
}

void ClearFields(TextBoxArray& fields, int mode) {
    // Only `mode` 1 skips box 0; any other value clears from the start.
    for (int i = mode == 1 ? 1 : 0; i < fields.count(); ++i) fields.setText(i, QString());
}

void ClearFields(QWidget* window, int mode) {
    if (!window) return;
    // The search goes through all levels of children, and `mode` applies to each array separately:
    // with 1, every array keeps its own first box.
    for (TextBoxArray* fields : window->findChildren<TextBoxArray*>()) ClearFields(*fields, mode);
}

// The recordset is not moved; the caller places it on the wanted row first.
void ShowRecord(TextBoxArray& fields, Recordset& rs) {
    for (int i = 0; i < fields.count(); ++i) {
        const QString field = fields.dataField(i).trimmed();
        if (field.isEmpty() || !rs.hasField(field)) continue;
        fields.setText(i, CommonTools::NullToText(rs.Fields(field).Value()).trimmed());
    }
}

bool IsNavigationKey(int keyCode, const QWidget* box) {
    // Without a box the key is judged as in a single-line one.
    if (box && TextBox::isMultiLine(box)) return false;
    return keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter || keyCode == Qt::Key_Down || keyCode == Qt::Key_Up;
}

// Walks Qt's focus chain, a ring of widgets, from the starting one until a widget can take the
// focus. Any key but the up arrow goes forward. Coming round to the start means there is no other
// field, and the focus stays put.
void NextField(int keyCode, QWidget* from) {
    if (!from) from = QApplication::focusWidget();
    if (!from) return;
    const bool back = keyCode == Qt::Key_Up;
    QWidget* top = from->window();
    QWidget* w = from;
    // The bound ends the walk even if the chain never leads back to `from`.
    for (int guard = 0; guard < 10000; ++guard) {
        w = back ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from) return;
        // A widget with a focus proxy is passed over because it would hand the focus on to another
        // widget.
        if (w->window() == top && w->isEnabled() && w->isVisibleTo(top) && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    }
}

void FilterKey(const QWidget* box, QChar& character) {
    // Unprintable characters such as Backspace or Enter pass untouched, otherwise a tagged box
    // could not be edited.
    if (!box || character.isNull() || !character.isPrint()) return;
    const QString tag = box->property("Tag").toString().trimmed().toUpper();
    const QChar c = character;
    // Judges the single character, not the text already in the box: in an "ENTERO" box "a" becomes
    // null, while "-" is accepted at any position.
    auto keepIf = [&](bool ok) {
        if (!ok) character = QChar();
    };
    if (tag == QLatin1String("FECHA")) keepIf(c.isDigit() || c == u'/');
    else if (tag == QLatin1String("HORA")) keepIf(c.isDigit() || c == u':');
    else if (tag == QLatin1String("ENTERO")) keepIf(c.isDigit() || c == u'-');
    else if (tag == QLatin1String("NUMERO") || tag == QLatin1String("IMPORTE")) keepIf(c.isDigit() || c == u'-' || c == u',' || c == u'.');
    else if (tag == QLatin1String("FMTPATENTE")) {
        // Filter first, then capitals: "b" comes out as "B", "-" comes out null.
        keepIf(c.isLetterOrNumber());
        if (!character.isNull()) character = character.toUpper();
    } else if (tag == QLatin1String("MAYUSCULAS")) character = character.toUpper();
}

}  // namespace FieldHelper
