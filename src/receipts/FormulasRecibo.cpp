/*
 * Converts receipt amounts between text and whole ten-thousandths of a currency unit, and writes
 * the report formulas from the finished totals. Totals are added up as integers, so the sums carry
 * no binary fraction error, and they become text again only for output. AgregarFormulasRecibo
 * passes each amount through Texto and then FmtMoneda, and finally replaces the caller's list. It
 * has to run after the last total is added, because it reads them all at once.
 */
#include "receipts/FormulasRecibo.h"

#include <cmath>

#include "commontools/NumberText.h"
#include "commontools/TextTools.h"
#include "core/Montos.h"
#include "printing/buffers/ImporteEnLetras.h"

namespace MonedaRecibo {

// The product is a double that can fall just under the whole number, so it is rounded, not
// truncated. An amount of 12.3456 becomes 123456.
qint64 DeTexto(const QString& texto) { return std::llround(CommonTools::ToCurrency(texto) * 10000.0); }

// Keeps up to four decimals without rounding and drops trailing zeros: 15005000 gives 1500 and a
// single decimal 5, and 20000 gives "2" with no separator.
QString Texto(qint64 valor) {
    const bool negativo = valor < 0;
    // The lowest qint64 has no positive counterpart, so one is added before the sign changes and
    // given back as unsigned: -5 goes to 4 and then to 5.
    const quint64 absoluto = negativo ? quint64(-(valor + 1)) + 1 : quint64(valor);
    QString texto = QString::number(absoluto / 10000);
    // The padding keeps the place of the digits: 10050 leaves 50, written "0050" and trimmed to
    // "005". Unpadded it would read as five tenths.
    QString decimales = QStringLiteral("%1").arg(absoluto % 10000, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(QLatin1Char('0'))) decimales.chop(1);
    if (!decimales.isEmpty()) texto += SeparadorDecimal() + decimales;
    return negativo ? QLatin1Char('-') + texto : texto;
}

QString Columna(qint64 valor) { return Columna(valor, SeparadorDecimal()); }

// Always two decimals: 12345 becomes 123 cents and prints 1.23 with a point as separator, while
// 12350 becomes 124 and prints 1.24.
QString Columna(qint64 valor, const QString& separador) {
    // Rounded to the cent, halves away from zero, as the suite's Format of a Currency.
    const qint64 centavos = valor >= 0 ? (valor + 50) / 100 : -((-valor + 50) / 100);
    // The sign is taken after rounding, so -49 becomes zero cents and prints without a minus.
    const bool negativo = centavos < 0;
    const qint64 absoluto = negativo ? -centavos : centavos;
    const QString texto =
        QString::number(absoluto / 100) + separador + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    return negativo ? QLatin1Char('-') + texto : texto;
}

}  // namespace MonedaRecibo

namespace {

QString dinero(qint64 total) { return FmtMoneda(MonedaRecibo::Texto(total), 2, true); }

// Every word with its first letter upper case and the rest lower case.
QString tipoTitulo(const QString& texto) {
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        // Only white space starts a new word, so a letter after a hyphen stays lower case.
        if (c.isSpace()) {
            inicio = true;
        } else {
            if (inicio) c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

}  // namespace

void AgregarFormulasRecibo(const QString& tc, const TotalesRecibo& t, QStringList& formulas) {
    // Retentions and discounts count as paid: 1000 in payments plus 50 retained, against 900
    // applied, leaves 150.
    const qint64 noAplicado = t.TotImporteMP + t.TotDescuentos + t.TotRetGanancias + t.TotRetIBrtos + t.TotRetIVA +
                              t.TotRetOtras + t.TotRetSUSS - t.TotImporteAplicado;
    QString ultima;
    // Two letters are enough to take in "CBCT" and "CBFP" too.
    if (tc.left(2).compare(QLatin1String("CB"), Qt::CaseInsensitive) == 0)
        ultima = QStringLiteral("TOTAL =  '") + dinero(noAplicado) + QLatin1Char('\'');
    else if (noAplicado <= 0)
        ultima = QStringLiteral("Anticipo =  '0'");
    else
        ultima = QStringLiteral("Anticipo =  '") + dinero(noAplicado) + QLatin1Char('\'');

    // The order here fixes each formula's element number, so a new one in the middle would shift
    // those after it.
    const QStringList nuevas = {
        QStringLiteral("Prm_ImporteCpte = '") + dinero(t.TotImporteCpte) + QLatin1Char('\''),
        // The report of the applied amount was made for a point as decimal mark: both marks
        // become points ("1.234.50"), as the suite has always printed it.
        QStringLiteral("Prm_ImporteAplicado = '") + dinero(t.TotImporteAplicado).replace(QLatin1Char(','), QLatin1Char('.')) +
            QLatin1Char('\''),
        QStringLiteral("Prm_ImporteSaldo = '") + dinero(t.TotImporteSaldo) + QLatin1Char('\''),
        QStringLiteral("Prm_ImporteEnLetras = '") +
            tipoTitulo(ImporteEnLetras(MonedaRecibo::Texto(t.TotImporteMP), std::nullopt, QStringLiteral(" Pesos "))) +
            QLatin1Char('\''),
        QStringLiteral("Prm_ImporteMP = '") + dinero(t.TotImporteMP) + QLatin1Char('\''),
        QStringLiteral("Prm_RetGanancias = '") + dinero(t.TotRetGanancias) + QLatin1Char('\''),
        QStringLiteral("Prm_RetIVA = '") + dinero(t.TotRetIVA + t.TotRetOtras) + QLatin1Char('\''),
        QStringLiteral("Prm_RetIBrtos = '") + dinero(t.TotRetIBrtos) + QLatin1Char('\''),
        QStringLiteral("Prm_RetSUSS = '") + dinero(t.TotRetSUSS) + QLatin1Char('\''),
        QStringLiteral("Prm_DescuentosOtorgados = '") + dinero(t.TotDescuentos) + QLatin1Char('\''),
        QStringLiteral("Prm_Concepto = '") + CommonTools::SqlText(t.Concepto) + QLatin1Char('\''),
        ultima,
    };
    // An empty list gets an empty element 0, so the formulas still start at 1. Calling again
    // replaces them and does not lengthen the list.
    const QString primera = formulas.isEmpty() ? QString() : formulas.first();
    formulas = QStringList{primera} + nuevas;
}
