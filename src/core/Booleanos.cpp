/*
 * Looks the capitalised text up in one of two fixed word lists, so an unlisted word is false
 * normally and true in tolerant mode.
 */
#include "core/Booleanos.h"

#include <QStringList>

bool EsVerdadero(QString& texto, bool tolerante) {
    if (texto.isEmpty()) texto = QStringLiteral("0");
    const QString t = texto.toUpper();
    if (tolerante) {
        static const QStringList falsos = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("0"), QStringLiteral("NO"),
                                           QStringLiteral("N")};
        // "X" gives true here and false below.
        return !falsos.contains(t);
    }
    static const QStringList verdaderos = {QStringLiteral("TRUE"), QStringLiteral("VERDADERO"), QStringLiteral("-1"),
                                           QStringLiteral("1"),    QStringLiteral("SI"),        QStringLiteral("S")};
    return verdaderos.contains(t);
}
