/*
 * Steps an executed statement row by row and gives its values in the engine's form, either
 * straight from SQLite or through a Qt query. The SQLite source reads each column on demand from
 * the statement's current row, while the Qt source describes its columns once in the constructor
 * and copies the whole row at each step. In both, a value belongs to the row of the last
 * successful next(), and failures while stepping SQLite or running again go through the
 * connection's fail().
 */
#include "dataaccess/RowSource.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <sqlite3.h>

#include "dataaccess/AdoTypes.h"
#include "dataaccess/DbConnection.h"
#include "dataaccess/SqliteColumns.h"
#include "dataaccess/SqliteValue.h"

namespace {


[[noreturn]] void closedConnection() {
    throw BuzonError(3704, QStringLiteral("La operación no está permitida: la conexión está cerrada."),
                     kRecordsetSource);
}

}  // namespace

bool SqliteRows::next() {
    // The lease is empty after finish(), and a statement may have lost its handle; both raise 3704
    // instead of reaching SQLite with a null pointer.
    sqlite3_stmt* st = statement_ ? statement_->handle() : nullptr;
    if (!st) closedConnection();
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_->fail(connection_->sqliteStatements()->lastError(statement_->text()), kRecordsetSource);
}

void SqliteRows::rerun() {
    sqlite3_stmt* st = statement_ ? statement_->handle() : nullptr;
    if (!st) closedConnection();
    // Only rewinds: the query executes at the following next(), whereas the Qt source executes
    // inside rerun().
    sqlite3_reset(st);  // the values stay bound
}

RawValue SqliteRows::raw(int column) const {
    sqlite3_stmt* st = statement_ ? statement_->handle() : nullptr;
    if (!st) closedConnection();
    return sqliteRawValue(st, column);
}

QtSqlRows::QtSqlRows(DbConnection* connection, std::unique_ptr<QSqlQuery> query)
    : connection_(connection), query_(std::move(query)) {
    // Qt describes the columns from the first row it fetched while running the statement.
    const QSqlRecord record = query_->record();
    auto set = std::make_shared<ColumnSet>();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        ColumnInfo c;
        c.name = f.name();
        Ado::ColumnType t;
        const QString declared = connection_->isSqlite() ? SqliteColumns::declaredType(*query_, i) : QString();
        if (!declared.isEmpty()) {
            t = Ado::fromDeclaredType(declared);
            c.date = t.type == Ado::adDBTimeStamp || t.type == Ado::adDBDate;
        } else if (!connection_->isSqlite()) {
            // ODBC columns take this branch because declared is left empty for them, so the switch
            // below sees SQLite expressions only.
            t = Ado::fromOdbcType(f.typeID(), f.length());
        } else {
            // An expression: its type is what the engine computed for the first row.
            switch (f.metaType().id()) {
            // A COUNT(*) has no declared type and arrives as LongLong, so it becomes adInteger of
            // size 4.
            case QMetaType::Int: case QMetaType::LongLong: t = {Ado::adInteger, 4}; break;
            case QMetaType::Double: t = {Ado::adDouble, 8}; break;
            case QMetaType::QByteArray: t = {Ado::adLongVarBinary, 2147483647}; break;
            default: t = {Ado::adVarWChar, 4000}; break;
            }
        }
        c.type = t.type;
        c.definedSize = t.definedSize;
        set->byName.insert(c.name, i);
        set->columns.push_back(std::move(c));
    }
    columns_ = std::move(set);
    // Sized once here; next() overwrites these slots, and after the last row they keep the old
    // values.
    row_.resize(columns_->columns.size());
}

bool QtSqlRows::next() {
    if (!query_->next()) return false;
    for (size_t i = 0; i < row_.size(); ++i) row_[i] = query_->value(static_cast<int>(i));
    return true;
}

void QtSqlRows::rerun() {
    if (query_->exec()) return;
    const QSqlError e = query_->lastError();
    connection_->fail(
        DbError{nativeNumberFor(e, connection_->isSqlite()), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                QStringLiteral("DataAccess"), query_->lastQuery()},
        kRecordsetSource);
}
