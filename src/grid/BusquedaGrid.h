#pragma once
#include <QDate>
#include <QString>
#include <functional>

// The search conditions of the grid. The typed text never reaches the SQL as typed: it goes in
// as a literal made by the connection (apostrophes doubled), with the LIKE wildcards "%", "_"
// and "[" escaped so they match themselves, and a date only after it was read as one.

// A date typed as dd/mm/yyyy (or yyyy-mm-dd); invalid when the text is no date.
QDate FechaBuscada(const QString& texto);

// `literal` turns a value into its SQL literal (DataAccess::SqlValue of the connection).
using LiteralSql = std::function<QString(const QVariant&)>;

// " CONVERT(NVARCHAR,<expr>) LIKE '%text%' ESCAPE '\'"
QString CondicionTexto(const QString& expresion, const QString& texto, const LiteralSql& literal);
// " <expr> = <date>"
QString CondicionFecha(const QString& expresion, const QDate& fecha, const LiteralSql& literal);
