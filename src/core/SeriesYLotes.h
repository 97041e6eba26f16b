#pragma once
#include <QString>
#include <QStringList>

// Splits a "|"-separated list of series or lots of a voucher line into `salida`, each part
// trimmed; the list always ends with one empty element ("A|B" -> A, B, ""; "" -> "").
void Cuenta_Series_Y_Lotes(const QString& lista, QStringList& salida);

// The lots of a voucher line that were given a quantity above 0, each followed by a blank
// ("" when none). `lotes` comes back without the filler characters (code 255) it may carry.
QString Cuenta_Series_Lotes(QString& lotes, const QString& cantidades);
