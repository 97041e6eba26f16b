#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class DataAccess;

// One column of a table as a database holds it: its name and its ADO type code.
struct ColumnaTabla {
    QString nombre;
    int tipo = 0;
};

// The columns of `tabla` in the database of `conexion`, in the table's order; empty when the
// database has no such table. Only the connection's default schema counts (dbo for SQL Server,
// the login's own for Oracle): a table of the same name in another schema is someone else's.
// Raises a BuzonError when the database cannot be asked.
QList<ColumnaTabla> ColumnasTabla(const QString& tabla, DataAccess& conexion);

// The column list of `tabla` in the database of `conexion`, names joined by "," (each between
// brackets with `entreCorchetes`), leaving out the names of `omitir` (ignoring case);
// `tiposDatos` receives the matching ADO type codes joined the same way. A failure goes to the
// error reporter (routine "VerificaCampos"): Retry asks again, any other answer gives an empty
// list.
QString VerificaCampos(const QString& tabla, DataAccess& conexion, const QStringList& omitir, bool entreCorchetes,
                       QString& tiposDatos);
