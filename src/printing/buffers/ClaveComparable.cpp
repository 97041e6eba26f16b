/*
 * Builds keys that match when texts differ only in trailing spaces or folded case.
 */
#include "printing/buffers/ClaveComparable.h"

#include "dataaccess/SqlServerText.h"

QString ClaveComparable(const QString& texto) {
    QString sinBlancos = texto;
    while (sinBlancos.endsWith(QLatin1Char(' '))) sinBlancos.chop(1);
    // Whole code points, so a surrogate pair is folded as one character.
    QList<uint> puntos = sinBlancos.toUcs4();
    for (uint& p : puntos) p = static_cast<uint>(SqlServerText::foldCase(static_cast<char32_t>(p)));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(puntos.constData()), puntos.size());
}

QString ClaveComparable(const QString& tc, const QString& idComprobante) {
    // The separator keeps "A" with "BC" apart from "AB" with "C".
    return ClaveComparable(tc) + QChar(0x1f) + ClaveComparable(idComprobante);
}
