/*
 * Reads the history of sent mail as rows of text. consulta() turns the filter into a statement
 * with its bound values, and filas() runs it and reads each row by column name. The list in
 * columnas() drives both the SELECT and the reading, so the two cannot get out of step. Check that
 * sql is not empty before calling filas(), because an unreadable day returns an empty Consulta.
 */
#include "mailbox/lista/HistorialEnvios.h"

#include "core/Sesion.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "mailbox/lista/FiltroMensajes.h"

namespace HistorialEnvios {

const QStringList& columnas() {
    static const QStringList c = {QStringLiteral("id"),     QStringLiteral("FechaHora"), QStringLiteral("Asunto"),
                                  QStringLiteral("Para"),   QStringLiteral("Usuario"),   QStringLiteral("Status"),
                                  QStringLiteral("Cuenta"), QStringLiteral("Descripcion"), QStringLiteral("De")};
    return c;
}

Consulta consulta(const Filtro& f, QString* error) {
    Consulta q;
    QStringList fechas;
    // Whole days: from the first minute of "desde" to the last minute of "hasta", as dates
    // are stored ("YYYY-MM-DD HH:MM:SS"), never as regional text.
    const auto dia = [&](const QString& texto, const char* cual, const QString& comparacion, const char* hora) {
        // An empty day adds no condition and counts as success; a text of spaces is not empty and
        // is reported as unreadable.
        if (texto.isEmpty()) return true;
        const QDate d = FiltroMensajes::leerFecha(texto);
        if (!d.isValid()) {
            if (error)
                *error = QStringLiteral("La fecha %1 \"%2\" no es válida: escríbala como dd/mm/aaaa")
                             .arg(QString::fromLatin1(cual), texto);
            return false;
        }
        fechas << comparacion;
        // As "hasta", 5/3/2024 becomes "2024-03-05 23:59:59"; with the year first and fixed
        // widths, text order is date order.
        q.valores << d.toString(QStringLiteral("yyyy-MM-dd")) + QString::fromLatin1(hora);
        return true;
    };
    if (!dia(f.desde, "desde", QStringLiteral("FechaHora >= ?"), " 00:00:00")) return {};
    if (!dia(f.hasta, "hasta", QStringLiteral("FechaHora <= ?"), " 23:59:59")) return {};
    QStringList condiciones;
    if (!fechas.isEmpty()) condiciones << QLatin1Char('(') + fechas.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    if (!f.cuenta.isEmpty()) {
        // The account comes after the days in the WHERE, so its value must also be added after
        // theirs.
        condiciones << QStringLiteral("Cuenta = ?");
        q.valores << f.cuenta;
    }
    q.sql = QStringLiteral("SELECT %1 FROM VT_V_MA_eMailMov").arg(columnas().join(QLatin1Char(',')));
    if (!condiciones.isEmpty()) q.sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY id");
    return q;
}

QList<QStringList> filas(const Consulta& q) {
    Recordset rs;
    // The cursor only moves forward, so the rows are read once, from first to last.
    ConexionPrincipal().OpenRecordset(q.sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, q.valores);
    QList<QStringList> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList fila;
        for (const QString& columna : columnas()) fila << rs.text(columna);
        filas << fila;
    }
    return filas;
}

}  // namespace HistorialEnvios
