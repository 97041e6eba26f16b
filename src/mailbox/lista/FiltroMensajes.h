#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

// The filter bar of the mailbox turned into the list's statement. Every value the user typed
// or chose reaches the statement bound; the dates are read as day/month/year and the range is
// whole days: from 00:00:00 of the first day up to, not including, 00:00:00 of the day after
// the last one.
struct FiltroMensajes {
    enum class Tipo { Recibidos, Enviados, Todos };

    QString cuenta = QStringLiteral("Todas");  // "Todas" in any case: every account
    // The stored names whose rows are the account's (CuentasGuardadas), when they are others
    // than the account itself; empty: the rows stored under the account's name.
    QStringList guardadaComo;
    QString desde;                             // day/month/year, blank for no lower bound
    QString hasta;                             // day/month/year, blank for no upper bound
    bool soloMarcados = false;
    bool finalizados = false;
    Tipo tipo = Tipo::Enviados;

    bool todasLasCuentas() const;
    // The account as the list compares it, trimmed.
    QString cuentaElegida() const { return cuenta.trimmed(); }

    // A day typed in a date box: day/month/year with one or two digits for day and month and
    // four for the year. An invalid QDate when the text is no such day.
    static QDate leerFecha(const QString& texto);

    struct Consulta {
        QString sql;
        QVariantList valores;
        QString error;  // a message for the user when a date cannot be read; sql is empty then
    };
    // The list's statement over VT_MA_EMAILMOV, newest first, with only the columns the list
    // shows (never the bodies); `columnas` is the select list.
    Consulta consulta(const QString& columnas) const;
    // The number of rows the same filter gives, read from the table itself.
    Consulta cuentaFilas() const;

private:
    Consulta condiciones() const;
};
