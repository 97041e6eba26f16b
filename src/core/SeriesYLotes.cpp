#include "core/SeriesYLotes.h"

#include "commontools/NumberText.h"

#include <QVarLengthArray>

namespace {

// Calls `parte` with each part of a "|"-separated list, trimmed, in order: the parts
// Cuenta_Series_Y_Lotes lists, without its closing empty element.
template <typename F>
void partes(QStringView lista, F parte) {
    QStringView resto = lista.trimmed();
    if (resto.startsWith(QLatin1Char('|'))) resto = resto.mid(1);
    while (!resto.trimmed().isEmpty()) {
        const qsizetype barra = resto.indexOf(QLatin1Char('|'));
        parte((barra < 0 ? resto : resto.left(barra)).trimmed());
        resto = barra < 0 ? QStringView() : resto.mid(barra + 1);
    }
}

}  // namespace

void Cuenta_Series_Y_Lotes(const QString& lista, QStringList& salida) {
    salida.clear();
    partes(lista, [&](QStringView parte) { salida.append(parte.toString()); });
    salida.append(QString());
}

QString Cuenta_Series_Lotes(QString& lotes, const QString& cantidades) {
    // Fixed-width lot fields of the vouchers are padded with character 255.
    lotes.remove(QChar(0xFF));

    // Each lot is matched with the quantity at its position; a lot without one (an empty
    // quantities list gives none) is not counted.
    QVarLengthArray<QStringView, 16> cantidadList;
    partes(cantidades, [&](QStringView cantidad) { cantidadList.append(cantidad); });
    QString result;
    qsizetype i = 0;
    partes(lotes, [&](QStringView lote) {
        // An empty part is no lot, whatever quantity a longer quantities list puts against it.
        if (!lote.isEmpty() && i < cantidadList.size() &&
            CommonTools::ToCurrency(cantidadList[i].toString()) > 0) {
            result += lote;
            result += QLatin1Char(' ');
        }
        ++i;
    });
    return result;
}
