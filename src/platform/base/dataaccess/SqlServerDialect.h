#pragma once
#include <QString>
#include <QStringList>

struct sqlite3;

// The SQLite side of the suite's SQL Server dialect.
namespace SqlServerDialect {

// Name of the collation every text column of the schema uses: ignores case and trailing blanks,
// keeps accents apart (SQL Server's CI_AS).
inline constexpr const char* kCollation = "SQLSERVER";

// Registers the collation, a LIKE that compares as the collation does, and the T-SQL functions
// (GETDATE, which reads the workstation clock tests can fix; LEN, CHARINDEX, SUBSTRING, LEFT,
// RIGHT, SPACE, REPLICATE, CONCAT, CONVERT, FN_SOLO_FECHA, YEAR, MONTH, DAY; UPPER and LOWER
// for accented letters too; SQLSERVER_PLUS, the "+" that joins texts and adds numbers) on one
// connection. Returns false when SQLite refused a registration.
bool registerOn(sqlite3* db);

// Rewrites SQL Server text for SQLite: drops with(nolock)/(nolock) and "dbo.", turns TOP n
// into LIMIT n of its own SELECT, DELETE/INSERT without FROM/INTO into the full forms,
// ISNULL( into IFNULL(, CONVERT(type, ...) into CONVERT('type', ...), LEFT(/RIGHT( into the
// quoted function names, N'text' into 'text', "name = expression" in a select list into
// "expression AS name", "a + b + c" into SQLSERVER_PLUS(a, b, c) (not where a number literal
// makes it arithmetic, nor between text literals only), "@ADMIN_" table names into their
// tables, @@IDENTITY and SCOPE_IDENTITY() into last_insert_rowid(), @@ROWCOUNT into
// changes(), and the guarded "IF [NOT] EXISTS (query) INSERT|UPDATE|DELETE ..." into the
// statement reading the test from a common table expression. String literals, quoted
// identifiers and comments are never touched; a batch is rewritten statement by statement.
QString prepareForSqlite(const QString& sql);

// Splits a batch into statements on ";" and on line breaks between statements (the suite's
// batches put one statement a line), never inside literals, bracketed or quoted names,
// comments, parentheses, CASE or trigger bodies. Blank statements are dropped.
QStringList splitBatch(const QString& sql);

}  // namespace SqlServerDialect
