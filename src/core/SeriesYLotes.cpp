#include "core/SeriesYLotes.h"

#include "commontools/NumberText.h"

void Cuenta_Series_Y_Lotes(const QString& lista, QStringList& salida) {
    salida = QStringList{QString()};
    QString rest = lista.trimmed();
    if (rest.startsWith(QLatin1Char('|'))) rest.remove(0, 1);
    while (!rest.trimmed().isEmpty()) {
        const qsizetype bar = rest.indexOf(QLatin1Char('|'));
        salida.last() = (bar < 0 ? rest : rest.left(bar)).trimmed();
        salida.append(QString());
        rest = bar < 0 ? QString() : rest.mid(bar + 1);
    }
}

QString Cuenta_Series_Lotes(QString& lotes, const QString& cantidades) {
    // Fixed-width lot fields of the vouchers are padded with character 255.
    lotes.remove(QChar(0xFF));

    QStringList cantidadList;
    QStringList loteList;
    Cuenta_Series_Y_Lotes(cantidades, cantidadList);
    Cuenta_Series_Y_Lotes(lotes, loteList);
    if (cantidades.isEmpty() && !lotes.isEmpty()) {
        cantidadList = QStringList();
        for (qsizetype i = 0; i < loteList.size(); ++i) cantidadList.append(QString());
    }

    QString result;
    for (qsizetype i = 0; i < loteList.size(); ++i) {
        // The split's closing empty element (or an empty part) is no lot, whatever quantity
        // a longer quantities list puts against it.
        if (loteList.at(i).isEmpty()) continue;
        if (i < cantidadList.size() && CommonTools::ToCurrency(cantidadList.at(i)) > 0) {
            result += loteList.at(i) + QLatin1Char(' ');
        }
    }
    return result;
}
