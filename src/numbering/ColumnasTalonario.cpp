/*
 * Turns a voucher letter into the column names of the pad tables: both name builders go through
 * LetraDeColumna, which raises an error for an unknown letter, so no unchecked text reaches a
 * column name.
 */
#include "numbering/ColumnasTalonario.h"

#include <QStringList>
#include <cmath>

#include "commontools/NumberText.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"

bool EsLetraValida(const QString& letra) {
    const QString l = letra.trimmed().toUpper();
    return l.size() == 1 && kLetrasValidas.split(QLatin1Char(',')).contains(l);
}

QString LetraDeColumna(const QString& letra) {
    const QString l = letra.trimmed().isEmpty() ? QStringLiteral("X") : letra.trimmed().toUpper();
    if (!EsLetraValida(l)) {
        throw BuzonError(3265, QStringLiteral("Los talonarios no tienen columnas para la letra '%1'").arg(l),
                         QStringLiteral("Numeracion"));
    }
    return l;
}

QString ColumnaLetra(const QString& letra, const QString& sufijo) { return LetraDeColumna(letra) + sufijo; }

QString ColumnaVence(const QString& letra) { return QStringLiteral("Vence") + LetraDeColumna(letra); }

// Rounds to the nearest whole number, halves away from zero, before padding. The width is a
// minimum: 12345 asked for at 4 digits stays "12345", never cut.
QString ConCeros(double valor, int ancho) {
    const qint64 entero = static_cast<qint64>(std::llround(valor));
    return QString::number(entero).rightJustified(ancho, QLatin1Char('0'));
}

double ValorColumna(Recordset& rs, const QString& columna) {
    return CommonTools::ToCurrency(CommonTools::NullToText(rs.value(columna)));
}
