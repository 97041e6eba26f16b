#pragma once
#include <QString>
#include <QStringList>

// Turns the HTML body of a mail message into RTF for the task text of a work order. It is a
// forward tag scanner, not an HTML parser: text between tags is copied, a fixed set of tags
// becomes RTF control words, FONT faces and colours feed the font and colour tables, and a
// TABLE tag writes one row definition. It never fails: a step that cannot be done is skipped.
// It takes time and makes text in proportion to the HTML: a document defines no more table
// cells than it has TD tags, however many TABLE tags it holds.
namespace HTMLRTFConverter {

// The RTF document of `html`. The tag rewrites of the preparation step (STRONG, EM, CR LF,
// &nbsp;) are left in the caller's text.
QString ConvertirHTMLaRTF(QString& html);

// The row definition of the table whose TABLE tag starts at or after `posicion` (0-based) in
// the prepared text; empty when it cannot be built.
QString ConvertirTabla(const QString& texto, qsizetype posicion);

// Non-overlapping "<TR>" and "<TD>" (upper case only) in a text.
int ContarFilas(const QString& texto);
int ContarCeldas(const QString& texto);

// An HTML font size ("1" to "7", or a number) as RTF half-points, in text.
QString TamanioFuenteRTF(const QString& tamanio);

// Components of a colour text read pair by pair as hexadecimal; 0 for a missing or bad pair.
int ObtenerRojo(const QString& color);
int ObtenerVerde(const QString& color);
int ObtenerAzul(const QString& color);

// Index of the first entry equal to `valor`; 0 when there is none.
int BuscarEnLista(const QStringList& lista, const QString& valor);

}  // namespace HTMLRTFConverter
