#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

// The SQLite side of the suite's SQL Server dialect.
namespace SqlServerDialect {

// Name of the collation every text column of the schema uses: ignores case and trailing blanks.
inline constexpr const char* kCollation = "SQLSERVER";

// Registers the collation and the T-SQL functions (IFNULL stands in for ISNULL through the
// rewrite; GETDATE, LEN, CHARINDEX, SUBSTRING, CONVERT, CONCAT, FN_SOLO_FECHA, ...) on one
// connection. Returns false when SQLite refused a registration.
bool registerOn(sqlite3* db);

// Rewrites SQL Server text for SQLite: drops with(nolock)/(nolock) and "dbo.", turns TOP n
// into LIMIT n, DELETE/INSERT without FROM/INTO into the full forms, ISNULL( into IFNULL(,
// CONVERT(type, ...) into CONVERT('type', ...), "@ADMIN_" table names into their tables.
// String literals, quoted identifiers and comments are never touched.
QString prepareForSqlite(const QString& sql);

// Splits a batch into statements on ";" and on line breaks between statements (the suite's
// batches put one statement a line), never inside literals, bracketed or quoted names,
// comments or BEGIN...END blocks. Blank statements are dropped.
QStringList splitBatch(const QString& sql);

}  // namespace SqlServerDialect
