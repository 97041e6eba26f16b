/*
 * Turns amount texts into money texts and reads leading numbers. The constructor of FormatoMoneda
 * settles the decimals and copies the locale's signs; texto then works on whole ten-thousandths,
 * so rounding, grouping and sign are decided on integers and digits. FmtMoneda builds such an
 * object for each call, and ValorInicial also serves the constructor by reading the configured
 * decimals.
 */
#include "core/Montos.h"

#include <QLocale>
#include <cmath>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"

namespace {

// Digits of the program's currency (the locale's own precision for money).
int digitosMoneda() {
    const QLocale locale;
    const QString texto = locale.toCurrencyString(0.0);
    // Counts the digits that follow the last decimal point of a formatted zero: "$0.00" gives 2.
    // The count stops at the first non-digit, so a currency sign written after the number is left
    // out.
    const qsizetype punto = texto.lastIndexOf(locale.decimalPoint());
    if (punto < 0) return 0;
    int n = 0;
    for (qsizetype i = punto + 1; i < texto.size() && texto.at(i).isDigit(); ++i) ++n;
    return n;
}

QString agrupado(const QString& digitos, const QString& separador) {
    QString out;
    out.reserve(digitos.size() + digitos.size() / 3 * separador.size());
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A separator goes in where a multiple of three digits remains: in "1234567" before index
        // 1 (6 left) and index 4 (3 left).
        if (i > 0 && (digitos.size() - i) % 3 == 0) out += separador;
        out += digitos.at(i);
    }
    return out;
}

bool soloCeros(const QString& digitos) {
    for (const QChar c : digitos)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return false;
    return true;
}

bool esBlanco(QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D); }
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

FormatoMoneda::FormatoMoneda(int decimales) {
    if (decimales == -3) {
        intacto_ = true;
        return;
    }
    int n = decimales == -1 ? static_cast<int>(ValorInicial(Sesion::instance().CfgCantidadDecimales)) : decimales;
    // Must come before the clamp below: were -2 turned into 0 first, it would take the currency's
    // digits instead of none. A configured 0 takes them too.
    if (n == 0) n = digitosMoneda();
    if (n < 0) n = 0;
    decimales_ = n;
    const QLocale locale;
    punto_ = locale.decimalPoint();
    miles_ = locale.groupSeparator();
    menos_ = locale.negativeSign();
}

QString FormatoMoneda::texto(const QString& importe, bool conMiles, int* ancho) const {
    if (intacto_) return importe;
    const int n = decimales_;
    // The amount in ten-thousandths, as the money type keeps it, then rounded to n decimals
    // with halves to even (banker's rounding, as the suite's money formatting does).
    const qint64 diezmilesimos = std::llround(CommonTools::ToCurrency(importe) * 10000.0);
    const bool negativo = diezmilesimos < 0;
    const qint64 absoluto = std::llabs(diezmilesimos);
    QString entero, fraccion;
    if (n < 4) {
        qint64 divisor = 1;
        for (int i = n; i < 4; ++i) divisor *= 10;
        qint64 cociente = absoluto / divisor;
        const qint64 resto = absoluto % divisor;
        // With two decimals the divisor is 100: 1.2250 is 12250, quotient 122 and rest 50, a tie
        // on an even quotient, so 1.22; 1.2350 gives 123 and rest 50, odd, so 1.24.
        if (resto * 2 > divisor || (resto * 2 == divisor && cociente % 2 == 1)) ++cociente;
        qint64 escala = 1;
        for (int i = 0; i < n; ++i) escala *= 10;
        entero = QString::number(cociente / escala);
        fraccion = n > 0 ? QString::number(cociente % escala).rightJustified(n, QLatin1Char('0')) : QString();
    } else {
        entero = QString::number(absoluto / 10000);
        fraccion = QString::number(absoluto % 10000).rightJustified(4, QLatin1Char('0')) + QString(n - 4, QLatin1Char('0'));
    }
    QString texto = conMiles ? agrupado(entero, miles_) : entero;
    if (n > 0) texto += punto_ + fraccion;
    // Judged on the rounded digits, so -0.001 at two decimals comes out as "0.00" without a sign.
    const bool cero = entero == QLatin1String("0") && soloCeros(fraccion);
    if (negativo && !cero) texto.prepend(menos_);

    if (ancho && *ancho > 0) {
        if (*ancho > 25) *ancho = 25;
        texto = CommonTools::FixWidth(texto, *ancho);
    }
    return texto;
}

QString FmtMoneda(const QString& importe, int decimales, bool conMiles, int* ancho) {
    return FormatoMoneda(decimales).texto(importe, conMiles, ancho);
}

QString SeparadorDecimal() {
    // Ten thirds has a fraction that never ends, so the formatted text is sure to hold a
    // separator.
    return QLocale().toString(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

double ValorInicial(const QString& texto) {
    // What "^\\s*([-+]?\\d*(?:\\.\\d*)?)" captures, read by hand: blanks (the six ASCII ones),
    // an optional sign, digits, and a point with more digits.
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n && esBlanco(texto.at(i))) ++i;
    const qsizetype inicio = i;
    if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+'))) ++i;
    while (i < n && esDigito(texto.at(i))) ++i;
    if (i < n && texto.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && esDigito(texto.at(i))) ++i;
    }
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the program's locale. An empty piece or
    // a lone sign fails to convert and gives 0.
    const double v = QLocale::c().toDouble(QStringView(texto).mid(inicio, i - inicio), &ok);
    return ok ? v : 0.0;
}
