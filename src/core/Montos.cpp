#include "core/Montos.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Sesion.h"

namespace {

// Digits of the program's currency (the locale's own precision for money).
int digitosMoneda() {
    const QLocale locale;
    const QString texto = locale.toCurrencyString(0.0);
    const qsizetype punto = texto.lastIndexOf(locale.decimalPoint());
    if (punto < 0) return 0;
    int n = 0;
    for (qsizetype i = punto + 1; i < texto.size() && texto.at(i).isDigit(); ++i) ++n;
    return n;
}

QString agrupado(const QString& digitos) {
    const QString separador = QLocale().groupSeparator();
    QString out;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) out += separador;
        out += digitos.at(i);
    }
    return out;
}

}  // namespace

QString FmtMoneda(const QString& importe, int decimales, bool conMiles, int* ancho) {
    if (decimales == -3) return importe;
    int n = decimales == -1 ? static_cast<int>(ValorInicial(Sesion::instance().CfgCantidadDecimales)) : decimales;
    if (n == 0) n = digitosMoneda();
    if (n < 0) n = 0;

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
        if (resto * 2 > divisor || (resto * 2 == divisor && cociente % 2 == 1)) ++cociente;
        qint64 escala = 1;
        for (int i = 0; i < n; ++i) escala *= 10;
        entero = QString::number(cociente / escala);
        fraccion = n > 0 ? QString::number(cociente % escala).rightJustified(n, QLatin1Char('0')) : QString();
    } else {
        entero = QString::number(absoluto / 10000);
        fraccion = QString::number(absoluto % 10000).rightJustified(4, QLatin1Char('0')) + QString(n - 4, QLatin1Char('0'));
    }
    QString texto = conMiles ? agrupado(entero) : entero;
    if (n > 0) texto += QLocale().decimalPoint() + fraccion;
    const bool cero = entero == QLatin1String("0") && !fraccion.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && !cero) texto.prepend(QLocale().negativeSign());

    if (ancho && *ancho > 0) {
        if (*ancho > 25) *ancho = 25;
        texto = CommonTools::FixWidth(texto, *ancho);
    }
    return texto;
}

QString SeparadorDecimal() {
    return QLocale().toString(10.0 / 3.0).contains(QLatin1Char(',')) ? QStringLiteral(",") : QStringLiteral(".");
}

double ValorInicial(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d*)?)"));
    const QString t = numero.match(texto).captured(1);
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0.0;
}
