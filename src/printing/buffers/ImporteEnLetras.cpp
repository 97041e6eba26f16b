/*
 * Turns an amount written as text into Spanish words. ImporteEnLetras splits the text at the
 * decimal separator, sends the whole part through NumeroEnLetras, and adds the currency, the cents
 * as a fraction and the width. NumeroEnLetras cuts the number into groups of three digits, has
 * palabrasGrupo word them from the tables, and joins them with "mil" and "millones". The helpers
 * leave spare blanks, which are squeezed out only at the end.
 */
#include "printing/buffers/ImporteEnLetras.h"

#include "core/Montos.h"
#include "errors/ErrorInfo.h"

#include <QLocale>

#include <cmath>

namespace {

const char* const kUnidades[] = {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"};
const char* const kDecenas[] = {"",        "diez",    "veinte",  "treinta", "cuarenta",
                                "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// Index 10 holds "cien", used for exactly 100; 101 to 199 take "ciento" from index 1.
const char* const kCentenas[] = {"",           "ciento",       "doscientos",  "trescientos",
                                 "cuatrocientos", "quinientos", "seiscientos", "setecientos",
                                 "ochocientos",  "novecientos", "cien"};
const char* const kPrefijos[] = {"",           "dieci",       "veinti",       "treinta y ",  "cuarenta y ",
                                 "cincuenta y ", "sesenta y ", "setenta y ", "ochenta y ", "noventa y "};
const char* const kOnceAQuince[] = {"once", "doce", "trece", "catorce", "quince"};

QString w(const char* texto) { return QString::fromUtf8(texto); }

// The words of one group of three digits, followed by one blank.
QString palabrasGrupo(const QString& grupo) {
    const int centena = grupo.at(0).digitValue(), medio = grupo.at(1).digitValue(), ultimo = grupo.at(2).digitValue();
    const int v = medio * 10 + ultimo;
    QString decena, unidad;
    // Round tens come whole from kDecenas, and 11 to 15 are irregular; the rest join prefix and
    // unit, so 16 is "dieci" + "seis".
    if (ultimo == 0) {
        decena = w(kDecenas[v / 10]);
    } else if (v >= 11 && v <= 15) {
        decena = w(kOnceAQuince[v - 11]);
    } else {
        unidad = w(kUnidades[ultimo]);
        decena = w(kPrefijos[medio]);
    }
    const QString cientos = w(kCentenas[grupo == QLatin1String("100") ? 10 : centena]) + QLatin1Char(' ');
    return cientos + decena + unidad + QLatin1Char(' ');
}

QString quitarBlancosFinales(QString texto) {
    while (!texto.isEmpty() && texto.back() == QLatin1Char(' ')) texto.chop(1);
    return texto;
}

// Each run of blanks as one blank.
QString unBlanco(const QString& texto) {
    QString unido;
    unido.reserve(texto.size());
    for (const QChar c : texto)
        if (c != QLatin1Char(' ') || unido.isEmpty() || unido.back() != QLatin1Char(' ')) unido += c;
    return unido;
}

}  // namespace

QString NumeroEnLetras(const QString& numero) {
    bool ok = false;
    double leido = QLocale().toDouble(numero.trimmed(), &ok);
    // Text that is not a number, an empty one included, counts as 0 and gives "cero".
    if (!ok || !std::isfinite(leido)) leido = 0;
    const bool negativo = leido < 0;
    const double absoluto = std::fabs(leido);
    if (absoluto < 1) return QStringLiteral("cero");
    // From this value on, rounding would give 13 digits, one more than the four groups hold.
    if (absoluto >= 999999999999.5) {
        // Beyond the word tables: the digits are still right, words would not be.
        const QString digitos = QString::number(absoluto, 'f', 0);
        return negativo ? QLatin1Char('-') + digitos : digitos;
    }
    const qint64 valor = std::llround(absoluto);
    const QString digitos = QString::number(valor).rightJustified(12, QLatin1Char('0'));
    // Group 1 is the lowest: for 1234567, groups 1 to 3 are "567", "234" and "001".
    auto grupo = [&](int n) { return digitos.mid(12 - 3 * n, 3); };
    const QString cero = QStringLiteral("000");
    int mayor = 4;
    while (mayor > 1 && grupo(mayor) == cero) --mayor;

    QString texto;
    for (int n = 1; n <= mayor; ++n) {
        // Between one and two million group 3 is "001": "un millón" below says it already.
        const bool unMillon = n == 3 && valor <= 1999999;
        if (!unMillon) texto = palabrasGrupo(grupo(n)) + texto;
        // The scale word goes in front of the group just worded, before the next higher one is
        // prepended: 1000 gives "un mil".
        if ((n == 1 || n == 3) && grupo(n + 1) != cero) texto = QStringLiteral(" mil ") + texto;
        // Tests the whole value, not group 3, which is "000" in 1000000000, read as "un mil
        // millones".
        if (n == 2 && valor > 999999)
            texto = (valor > 1999999 ? QStringLiteral(" millones ") : QString::fromUtf8("un millón ")) + texto;
    }
    texto = unBlanco(texto.trimmed());
    return negativo ? (QStringLiteral("menos ") + texto).trimmed() : texto;
}

QString ImporteEnLetras(const QString& importe, std::optional<int> ancho, const QString& moneda,
                        const QString& /*unidadCentavos*/) {
    if (ancho && *ancho < 0)
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("El ancho del importe en letras no puede ser negativo."));
    const QString parteMoneda = moneda.isEmpty() ? QStringLiteral(" ")
                                    : QLatin1Char(' ') + moneda.trimmed() + QLatin1Char(' ');
    const QString separador = SeparadorDecimal();
    QString texto = importe;
    texto.remove(QLatin1Char(' '));
    // Pads or cuts to exactly `ancho` characters; no width, or 0, leaves the text as it is.
    auto ajustar = [&](const QString& t) {
        return ancho && *ancho != 0 ? t.leftJustified(*ancho, QLatin1Char(' '), true) : t;
    };

    const qsizetype at = texto.indexOf(separador);
    // The suffix is joined after the fitting, so it is not counted in `ancho`.
    if (at < 0) return ajustar(quitarBlancosFinales(NumeroEnLetras(texto) + parteMoneda)) + QStringLiteral(" con 00/100");

    const QString entero = texto.left(at);
    // Cents are cut, not rounded, to two digits and filled on the right: "5" becomes "50", "567"
    // becomes "56".
    const QString centavos = texto.mid(at + 1).left(2).leftJustified(2, QLatin1Char('0'));
    QString resultado = NumeroEnLetras(entero) + parteMoneda;
    if (ValorInicial(centavos) >= 1) resultado += QStringLiteral("con ") + centavos + QStringLiteral("/100");
    return ajustar(quitarBlancosFinales(resultado));
}
