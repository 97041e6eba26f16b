#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

#include "dataaccess/DbErrors.h"

class QSqlQuery;

enum class SqlDialect { SQLite, SqlServer, Oracle };

// The underlying connection of a DataAccess object (ADO's Connection): the Qt database, its
// error list, time-out, isolation level and transactions. Every statement of the data layer
// runs through `run`, so every failure reaches the error list by one path.
class DbConnection {
public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;
    ~DbConnection();

    bool isOpen() const;
    void Close();
    QSqlDatabase& database() { return db_; }
    SqlDialect dialect() const { return dialect_; }
    bool isSqlite() const { return dialect_ == SqlDialect::SQLite; }

    DbErrors& Errors() { return errors_; }
    QString DefaultDatabase;
    int CommandTimeout = 90;
    int IsolationLevel = 256;  // read uncommitted, as the suite reads

    // Prefer the Transaction guard: it cannot leave a transaction open on an early exit.
    [[nodiscard]] bool BeginTrans();
    [[nodiscard]] bool CommitTrans();
    bool RollbackTrans();
    bool inTransaction() const { return transactionDepth_ > 0; }
    int transactionDepth() const { return transactionDepth_; }

    // Prepares and runs one statement (already in this connection's dialect) with its bound
    // values. A failure is added to Errors and false returned.
    [[nodiscard]] bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, bool forwardOnly = true);
    // A prepared statement kept for repeated keyed reads (lookups run thousands of times on
    // the same text); the text must already be in this connection's dialect.
    QSqlQuery* cachedQuery(const QString& sql);

    // The value as the engine stores it: dates and times as ISO text on SQLite.
    QVariant toDatabase(const QVariant& value) const;
    // The last failure added to Errors, raised as a DbFailure (engine number and text).
    [[noreturn]] void raiseLast(const QString& source) const;

private:
    friend class DataAccess;
    QSqlDatabase db_;
    QString connectionName_;
    SqlDialect dialect_ = SqlDialect::SQLite;
    DbErrors errors_;
    int transactionDepth_ = 0;
    std::map<QString, std::unique_ptr<QSqlQuery>> cache_;
};
