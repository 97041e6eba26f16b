#pragma once
#include <QDateTime>
#include <QString>

// What the list pages share to bind their filters: what a user types reaches the query only as
// a bound value, in the form the column stores.
namespace FiltroLista {

// A filter date as the users write it, day first (a stored ISO date is read too). A text that
// is no date raises a BuzonError whose message names the filter (`nombre`) and the text.
QDateTime Fecha(const QString& texto, const char* nombre);

// A LIKE pattern (to be used with ESCAPE '!'): "*" and "%" are the wildcards; "_" and "!" are
// literal, as a user reading the name expects.
QString Patron(const QString& texto);

// True when `texto` asks for a pattern ("*" or "%") rather than the exact text.
bool EsPatron(const QString& texto);

// A number part of a voucher id as the suite's number format pads it: a text of digits only
// (after trimming) with leading zeros to `ancho` (a longer one is not cut); any other text
// comes back unchanged, so it matches nothing rather than something else.
QString Ceros(const QString& texto, int ancho);

}  // namespace FiltroLista
