#pragma once
#include <QString>
#include <QVariant>

class Recordset;

// The per-letter columns of the pad tables (V_TA_CPTE, TA_COMPROBANTES) and the number
// formats of voucher ids. Column names are built from a letter only after it is checked
// against the seven letters the tables have columns for.

inline const QString kLetrasValidas = QStringLiteral("A,B,C,E,R,X,M");

// True for one of A, B, C, E, R, X, M (any case, surrounding blanks ignored).
bool EsLetraValida(const QString& letra);

// The letter as the columns name it: trimmed, in capitals, a blank letter as "X". Raises a
// BuzonError when the pad tables have no columns for it.
QString LetraDeColumna(const QString& letra);

// letter + suffix ("X" + "_ULTIMO_NRO"), and the expiry column "Vence" + letter.
QString ColumnaLetra(const QString& letra, const QString& sufijo);
QString ColumnaVence(const QString& letra);

// A whole number written with leading zeros to `ancho` digits ("00000125").
QString ConCeros(double valor, int ancho);

// The numeric value of a column, 0 for null or text without digits.
double ValorColumna(Recordset& rs, const QString& columna);

