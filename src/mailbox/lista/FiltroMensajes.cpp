/*
 * Builds the WHERE clause of the mailbox list from the filter's fields and puts it into two
 * statements. condiciones() does the shared work: it collects the SQL conditions in one list and
 * the values for their ? marks in another, and consulta() and cuentaFilas() then set their own
 * SELECT in front. The marks are matched by position, so a condition with a mark and its value
 * must be added in the same order. A date that cannot be read ends the work early, and its message
 * travels out with sql still empty.
 */
#include "mailbox/lista/FiltroMensajes.h"

#include <QRegularExpression>
#include <QStringList>

bool FiltroMensajes::todasLasCuentas() const {
    return cuentaElegida().compare(QLatin1String("TODAS"), Qt::CaseInsensitive) == 0;
}

QDate FiltroMensajes::leerFecha(const QString& texto) {
    // The pattern checks only the shape; QDate rejects days that do not exist, so 31/2/2024
    // matches here and still comes back invalid.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

FiltroMensajes::Consulta FiltroMensajes::condiciones() const {
    Consulta c;
    QStringList partes;
    if (!todasLasCuentas()) {
        QStringList cuentas = {cuentaElegida()};
        // The chosen account goes first and repeated names are skipped: "a" with guardadaComo
        // {"a", "b"} gives IN (?,?) and two values.
        for (const QString& guardada : guardadaComo)
            if (!cuentas.contains(guardada)) cuentas << guardada;
        QStringList marcas(cuentas.size(), QStringLiteral("?"));
        partes << (cuentas.size() == 1 ? QStringLiteral("CUENTAEMAIL = ?")
                                       : QStringLiteral("CUENTAEMAIL IN (%1)").arg(marcas.join(QLatin1Char(','))));
        for (const QString& cuenta : std::as_const(cuentas)) c.valores << cuenta;
    }
    partes << QStringLiteral("(ELIMINADO = 0 OR ELIMINADO IS NULL)");
    partes << (finalizados ? QStringLiteral("(ESTADO = 'FINALIZADO')")
                           : QStringLiteral("(ESTADO = '' OR ESTADO IS NULL)"));

    const auto fecha = [&](const QString& texto, const char* cual) -> QDate {
        // A blank box gives an invalid date without an error, which is how "no bound" differs from
        // "unreadable".
        if (texto.trimmed().isEmpty()) return {};
        const QDate d = leerFecha(texto);
        if (!d.isValid() && c.error.isEmpty())
            c.error =
                QStringLiteral("La fecha %1 \"%2\" no es válida. Escríbala como día/mes/año, por ejemplo 11/11/2013.")
                    .arg(QLatin1String(cual), texto.trimmed());
        return d;
    };
    const QDate d1 = fecha(desde, "desde");
    const QDate d2 = fecha(hasta, "hasta");
    if (!c.error.isEmpty()) return c;
    if (d1.isValid()) {
        partes << QStringLiteral("FECHAHORA >= ?");
        c.valores << QDateTime(d1, QTime(0, 0));
    }
    if (d2.isValid()) {
        partes << QStringLiteral("FECHAHORA < ?");
        // With "hasta" 11/11/2013 the bound is 12/11/2013 00:00, and the strict < keeps every
        // moment of the 11th.
        c.valores << QDateTime(d2.addDays(1), QTime(0, 0));
    }
    if (soloMarcados) partes << QStringLiteral("MARCADO = 1");
    if (tipo == Tipo::Recibidos) partes << QStringLiteral("(TIPO = 'R')");
    // In SQL a NULL TIPO is not "<> 'R'", so rows without a type need the second test to be
    // listed.
    if (tipo == Tipo::Enviados) partes << QStringLiteral("(TIPO <> 'R' OR TIPO IS NULL)");
    c.sql = partes.join(QStringLiteral(" AND "));
    return c;
}

FiltroMensajes::Consulta FiltroMensajes::consulta(const QString& columnas) const {
    Consulta c = condiciones();
    if (!c.error.isEmpty()) return c;
    c.sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM VT_MA_EMAILMOV WHERE ") + c.sql +
            QStringLiteral(" ORDER BY FECHAHORA DESC");
    return c;
}

FiltroMensajes::Consulta FiltroMensajes::cuentaFilas() const {
    Consulta c = condiciones();
    if (!c.error.isEmpty()) return c;
    c.sql = QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE ") + c.sql;
    return c;
}
