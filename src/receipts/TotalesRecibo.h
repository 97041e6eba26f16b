#pragma once
#include <QString>
#include <QtGlobal>

// Money of a receipt's totals: a signed count of ten-thousandths, as the suite's Currency, so
// a thousand rows add up to the cent whatever the doubles they were read from.
namespace MonedaRecibo {

// The value of a number text in the program's format (CommonTools::ToCurrency: blank or
// invalid text gives 0).
qint64 DeTexto(const QString& texto);
// The plain text of a value: digits, the program's decimal separator, no grouping ("1234,5").
QString Texto(qint64 valor);
// An amount column of the buffer: at least one integer digit and exactly two decimals.
QString Columna(qint64 valor);
// The same with the decimal separator given (SeparadorDecimal, read once for many amounts).
QString Columna(qint64 valor, const QString& separador);

}  // namespace MonedaRecibo

// What the receipt's rows add up to, and its concept, for the report formulas.
struct TotalesRecibo {
    qint64 TotImporteCpte = 0;
    qint64 TotImporteAplicado = 0;
    qint64 TotImporteSaldo = 0;
    qint64 TotImporteMP = 0;
    qint64 TotRetGanancias = 0;
    qint64 TotRetIVA = 0;
    qint64 TotRetOtras = 0;
    qint64 TotRetIBrtos = 0;
    qint64 TotRetSUSS = 0;
    qint64 TotDescuentos = 0;
    QString Concepto;
};
