#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class Recordset;

// Builders of the SQL text the program writes rows with. A writer collects one row as
// (field, SQL literal) pairs, one call per column starting with a restart, and turns the list
// into an INSERT or UPDATE appended to its script (see GActualizarDatoScript). Literals are
// made by the main connection's SqlValue, so every value reaches the text quoted for the
// engine; the text is SQL Server's and goes through PrepareSql when it is run.

struct CampoValor {
    QString campo;
    QString valor;  // an SQL literal: a quoted text or date, a bare number or Null
};
using ListaCampos = std::vector<CampoValor>;

// The process-wide pair list. Empty, filled, or reset (one pair with both texts empty).
ListaCampos& CamposGrabacion();

// Adds one column to CamposGrabacion (a restart makes the list this one pair). Apostrophes are
// removed from `valor`, also in the caller's variable, as the suite stores its texts. "null" in
// any case gives Null; otherwise the literal of `valor` with `delimitador` ("'" text, "@"
// number). Without a restart on an empty list: error 9.
void AgregarCampoValor(const QString& campo, QString& valor, const QString& delimitador, bool reiniciar);
inline void AgregarCampoValor(const QString& campo, const QString& valor, const QString& delimitador, bool reiniciar) {
    QString copia = valor;
    AgregarCampoValor(campo, copia, delimitador, reiniciar);
}
// A date column: the literal of the date itself (Null when invalid), never a regional text.
void AgregarCampoFecha(const QString& campo, const QDateTime& fecha, bool reiniciar);

// Appends to `script` the INSERT (or, with `esUpdate`, the UPDATE ... SET a = 1,b = 'x' with
// `where`, " WHERE " put in front of it, and written back, when it lacks the word) of `lista`
// into `tabla`, followed by one empty element. Unless `conservarLista`, the list is reset.
void ArmarSqlGrabacion(ListaCampos& lista, QStringList& script, const QString& tabla, bool esUpdate, QString& where,
                       bool conservarLista = false);
// Appends "(fields) VALUES (values)" to `texto`; `limpiar` empties the list.
void ArmarValuesInsert(QString& texto, ListaCampos& lista, bool limpiar);

// AgregarCampoValor with the value shaped by the column's type in `rs` (an open recordset on
// the target table): short texts (under 30) in the fixed-width code form, longer ones trimmed,
// blank texts Null; numbers and money bare; true/false by the tolerant truth test, quoted;
// dates as dates, Null when not a valid date. `campo` loses its brackets.
void AgregarCampoTipado(Recordset& rs, QString& campo, QString& valor, bool reiniciar);
// Assigns `valor` to `campo` on the current row of `rs`, shaped by the field's type in the same
// way (blank texts, invalid numbers and invalid dates become Null).
void AsignarValorCampo(Recordset& rs, QString& campo, const QString& valor);

// campo operador v0 [conector campo operador vi]... [conector campo " is null "], each value
// between `comilla`. Values are made safe for the text: apostrophes doubled inside quotes, and
// a value given without quotes that is no number is quoted. "1=1" for an empty list.
QString ArmarCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                            const QString& conector, const QString& comilla, bool incluirNulo, bool omitirVacios);

// SQL Server text for an Oracle main connection: "len" becomes "LENGTH", and "SELECT TOP n *
// FROM ..." becomes "SELECT * FROM ... WHERE ROWNUM <= n" (" AND ROWNUM <= n" when the
// statement already has a condition). Unchanged on any other connection.
QString AdaptarSqlOracle(const QString& sql);
