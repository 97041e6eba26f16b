#pragma once
#include <QString>

namespace CommonTools {

// Upper-case Spanish words for the whole part and the cents as a fraction, as invoices print
// it: 1234.56 -> "MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100". Negative amounts start with
// "MENOS". The text form reads the amount with ToCurrency.
QString AmountInWords(double amount);
QString AmountInWords(const QString& amountText);

}  // namespace CommonTools
