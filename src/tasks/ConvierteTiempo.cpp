/*
 * Converts between typed hours and stored minutes, one branch for each direction.
 */
#include "tasks/ConvierteTiempo.h"

#include <cmath>

#include "core/Montos.h"

namespace {

double valorNumerico(QString texto) {
    texto.remove(QLatin1Char(' '));
    return ValorInicial(texto);
}

QString dosDigitos(qint64 n) {
    // Two is a minimum width: 125 hours stay "125".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ConvierteTiempo(const QString& Tiempo, bool AHoras) {
    if (!AHoras) {
        // Without a colon the whole text counts as hours.
        const qsizetype dosPuntos = Tiempo.indexOf(QLatin1Char(':'));
        const double horas = valorNumerico(dosPuntos < 0 ? Tiempo : Tiempo.left(dosPuntos));
        const double minutos = dosPuntos < 0 ? 0.0 : valorNumerico(Tiempo.mid(dosPuntos + 1));
        return QString::number(60.0 * horas + minutos, 'g', 15);
    }
    // Halves go to the even neighbour, as the suite's rounding does.
    const auto total = static_cast<qint64>(std::nearbyint(valorNumerico(Tiempo)));
    // The sign is taken off before dividing, since C++ remainders keep it: -95 splits into 1 and
    // 35, giving "-01:35".
    const qint64 absoluto = total < 0 ? -total : total;
    const QString texto = dosDigitos(absoluto / 60) + QLatin1Char(':') + dosDigitos(absoluto % 60);
    return total < 0 ? QLatin1Char('-') + texto : texto;
}
