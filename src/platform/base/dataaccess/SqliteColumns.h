#pragma once
#include <QString>
#include <QVariant>

class QSqlQuery;

// What Qt's SQLite driver does not tell: a result column's declared type.
namespace SqliteColumns {
// The declared type of result column `column` ("NVARCHAR(50)", "DATETIME"...), empty for an
// expression or when the query does not run on SQLite.
QString declaredType(const QSqlQuery& query, int column);
bool isDateType(const QString& declared);
}  // namespace SqliteColumns
