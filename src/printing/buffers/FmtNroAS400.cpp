/*
 * Turns amounts into digit texts without a separator and maps voucher and document types to
 * numeric codes. FormatearNroFijo works on the text at each side of the decimal separator and
 * leaves the sign and the zero-filling of the integer part to parteEntera; the two FmtNroAux
 * functions trim and upper-case their input before looking it up.
 */
#include "printing/buffers/FmtNroAS400.h"

#include "core/Montos.h"

#include <cmath>

namespace {

// The integer part at least `enteros` digits wide. The sign is taken from the text, so that
// "-0,5" keeps its minus although its integer value is 0.
QString parteEntera(double valor, bool negativo, int enteros) {
    // A width of zero or less asks for no filling, and a value with a fraction is then written
    // with up to 15 significant digits instead of being rounded.
    if (enteros <= 0 && valor != std::trunc(valor)) return QString::number(valor, 'g', 15);
    const qint64 entero = std::llabs(std::llround(valor));
    const QString digitos = QString::number(entero).rightJustified(enteros, QLatin1Char('0'));
    // A zero takes the minus only when a width is asked for: "-0,5" with 13 and 2 gives "-",
    // thirteen zeros and "50".
    return negativo && (entero != 0 || enteros > 0) ? QLatin1Char('-') + digitos : digitos;
}

bool empiezaConMenos(const QString& texto) { return texto.trimmed().startsWith(QLatin1Char('-')); }

}  // namespace

QString FormatearNroFijo(const QString& numero, int enteros, int decimales) {
    const QString separador = SeparadorDecimal() == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral(".");
    const qsizetype p = numero.indexOf(separador);
    if (decimales < 0) decimales = 0;
    if (p < 0) {
        const double valor = ValorInicial(numero);
        // Without a separator the decimals are all zeros: "12" with 4 and 2 gives "001200".
        return parteEntera(valor, valor < 0, enteros) + QString(decimales, QLatin1Char('0'));
    }
    const QString antes = numero.left(p);
    const QString decimalesTexto = numero.mid(p + 1).trimmed();
    const double valor = ValorInicial(antes);
    const bool negativo = valor < 0 || (empiezaConMenos(antes) && ValorInicial(decimalesTexto) != 0);
    return parteEntera(valor, negativo, enteros) + decimalesTexto.leftJustified(decimales, QLatin1Char('0'), true);
}

qint16 FmtNroAux1(const QString& tc, const QString& letra, bool esCreditoElectronico) {
    const QString tipo = tc.trimmed().toUpper();
    const int desplazamiento = tipo == QLatin1String("FC") ? 1 : tipo == QLatin1String("ND") ? 2
                                                            : tipo == QLatin1String("NC") ? 3 : 0;
    if (desplazamiento == 0) return 0;
    const QString l = letra.trimmed().toUpper();
    // The code is the letter's base plus the type's offset: "NC" with "B" is 5 + 3 = 8, or 208 as
    // an electronic credit invoice.
    int base = l == QLatin1String("A") ? 0 : l == QLatin1String("B") ? 5 : l == QLatin1String("C") ? 10
                                                                          : l == QLatin1String("M") ? 50 : -1;
    if (base < 0) return 0;
    if (esCreditoElectronico) {
        if (l == QLatin1String("M")) return 0;  // the credit invoice regime has no letter M
        base += 200;
    }
    return static_cast<qint16>(base + desplazamiento);
}

qint16 FmtNroAux2(const QString& tipoDocumento) {
    const QString tipo = tipoDocumento.trimmed().toUpper();
    static const struct {
        const char* nombre;
        qint16 codigo;
    } kTipos[] = {{"CUIT", 80}, {"CUIL", 86}, {"CDI", 87}, {"LE", 89}, {"LC", 90},
                  {"PAS", 94},  {"PASAPORTE", 94}, {"DNI", 96}};
    for (const auto& t : kTipos)
        if (tipo == QLatin1String(t.nombre)) return t.codigo;
    bool esNumero = false;
    const int codigo = tipo.toInt(&esNumero);
    // A number outside 0 to 99 falls to 99 as well, like a blank text.
    return esNumero && codigo >= 0 && codigo <= 99 ? static_cast<qint16>(codigo) : qint16(99);
}
