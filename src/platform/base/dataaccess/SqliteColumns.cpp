/*
 * Reads a result column's declared type from the SQLite statement behind a Qt query and tells
 * whether such a type is a date.
 */
#include "dataaccess/SqliteColumns.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

#include "dataaccess/AdoTypes.h"

namespace SqliteColumns {

QString declaredType(const QSqlQuery& query, int column) {
    const QSqlResult* result = query.result();
    if (!result) return QString();
    const QVariant h = result->handle();
    // The type name must be checked before the cast below: another driver's handle holds a
    // different type.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return QString();
    sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    // SQLite returns null for an expression column, which becomes an empty string and so not a
    // date.
    const char* declared = stmt ? sqlite3_column_decltype(stmt, column) : nullptr;
    return declared ? QString::fromUtf8(declared) : QString();
}

bool isDateType(const QString& declared) {
    if (declared.isEmpty()) return false;
    const int t = Ado::fromDeclaredType(declared).type;
    return t == Ado::adDBTimeStamp || t == Ado::adDBDate;
}

}  // namespace SqliteColumns
