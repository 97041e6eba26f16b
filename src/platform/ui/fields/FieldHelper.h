#pragma once
#include <QChar>
#include <QString>

class DataAccess;
class QWidget;
class Recordset;
class TextBoxArray;

// The suite's data-entry support for arrays of text boxes bound by field name: finding a box
// by its field, lengths from the table's columns, clearing, showing a row, the key filter of a
// box's tag and the move to the next field.
namespace FieldHelper {

// The index of the box bound to `dataField` (ignoring case and surrounding blanks); -1 when no
// box is.
int FieldIndex(const QString& dataField, const TextBoxArray& fields);

// Sets each box's maximum length from the size of the text column of `table` it is bound to.
// Boxes bound to no such column, and long-text columns, keep the length they were designed
// with. Returns false (and changes nothing) when the table cannot be read.
bool SetMaxLengths(TextBoxArray& fields, const QString& table, DataAccess& connection);

// Empties the boxes; with `mode` 1 the first box (the key the window is working on) keeps
// its text.
void ClearFields(TextBoxArray& fields, int mode = 0);
// The same for every text-box array of a window.
void ClearFields(QWidget* window, int mode = 0);

// Copies the recordset's current row into the boxes bound to its columns, trimmed, a Null as
// "". Boxes bound to no column keep their text. Reading past the last row raises the
// recordset's error (3021).
void ShowRecord(TextBoxArray& fields, Recordset& rs);

// True for the keys that leave a field: Enter and the up and down arrows. In a multi-line box
// those keys edit the text, so none of them counts there (Tab still moves on).
bool IsNavigationKey(int keyCode, const QWidget* box = nullptr);

// Moves the focus from `from` (the focused widget when null) to the next field that takes it,
// or to the previous one for the up arrow.
void NextField(int keyCode, QWidget* from = nullptr);

// The key filter of a box's tag (ignoring case): "FECHA" digits and "/", "HORA" digits and ":",
// "ENTERO" digits and "-", "NUMERO" and "IMPORTE" digits, "-", "," and "."; "FMTPATENTE"
// letters and digits in capitals; "MAYUSCULAS" capitals. A refused character becomes null;
// other tags and untagged boxes take every character.
void FilterKey(const QWidget* box, QChar& character);

}  // namespace FieldHelper
