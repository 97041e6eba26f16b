#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// The history of sent mail (VT_V_MA_eMailMov) that the mailbox's hidden "Historicos" loads
// into its data grid: by the typed days (day/month/year, whole days) and the account code,
// each bound. The grid carries the row's id as a column of its own, read by its name.
namespace HistorialEnvios {

struct Filtro {
    QString cuenta;
    QString desde;
    QString hasta;
};

struct Consulta {
    QString sql;
    QVariantList valores;
};

// "id" and the eight columns shown, in the grid's order.
const QStringList& columnas();
// The statement; a day that cannot be read puts a message into `error` (sql is empty then).
Consulta consulta(const Filtro& filtro, QString* error);
// The rows of the statement on the session's main connection, each with the texts of columnas()
// in their order.
QList<QStringList> filas(const Consulta& consulta);

}  // namespace HistorialEnvios
