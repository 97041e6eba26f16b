/*
 * Builds the two kinds of search condition: text becomes a LIKE that matches anywhere, a date
 * becomes an equality, and each value passes through the caller's literal function.
 */
#include "grid/BusquedaGrid.h"

#include <QDateTime>
#include <QVariant>

QDate FechaBuscada(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* forma : {"d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(forma));
        if (d.isValid()) return d;
    }
    return {};
}

QString CondicionTexto(const QString& expresion, const QString& texto, const LiteralSql& literal) {
    QString escapado;
    escapado.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        // The backslash is escaped too because the ESCAPE clause names it: a\b_c becomes a\\b\_c.
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[') escapado += u'\\';
        escapado += c;
    }
    return QStringLiteral(" CONVERT(NVARCHAR,") + expresion + QStringLiteral(") LIKE ") +
           literal(QVariant(QLatin1Char('%') + escapado + QLatin1Char('%'))) + QStringLiteral(" ESCAPE '\\'");
}

QString CondicionFecha(const QString& expresion, const QDate& fecha, const LiteralSql& literal) {
    // The value compared is midnight at the start of the day.
    return QLatin1Char(' ') + expresion + QStringLiteral(" = ") + literal(QVariant(QDateTime(fecha, QTime(0, 0))));
}
