#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "dataaccess/DbErrors.h"
#include "dataaccess/SqliteCheckpointer.h"
#include "dataaccess/SqliteStatements.h"

class QSqlQuery;
class RowSource;

enum class SqlDialect { SQLite, SqlServer, Oracle };

// The underlying connection of a DataAccess object (ADO's Connection): the Qt database, its
// error list, time-out, isolation level and transactions. Every failure of a statement reaches
// the error list by one path.
// On SQLite the statements run through SQLite's own interface on the handle Qt opened (one
// connection, one transaction); Qt SQL runs them on the ODBC engines.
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

    // Prefer the Transaction guard: it cannot leave a transaction open on an early exit. On
    // SQLite it holds the write lock from its start (BEGIN IMMEDIATE), waiting for it under the
    // connection's time-out, so a read followed by a write is never refused for a lock.
    [[nodiscard]] bool BeginTrans();
    // A transaction that holds the write lock from its start, for a writer that must stay
    // stoppable while another connection writes. On SQLite, while another connection holds the
    // lock, `meanwhile` is called between short tries (the caller's cancel test, with the
    // connection's normal time-out back in place; it runs no event loop, so nothing of the
    // caller's window runs nested in the write) until the lock is free, CommandTimeout seconds
    // have passed or `meanwhile` returns false; the failure is numbered LockTimeout. Inside a
    // transaction it joins it; the other engines begin as BeginTrans does.
    [[nodiscard]] bool BeginWriteTrans(const std::function<bool()>& meanwhile);
    [[nodiscard]] bool CommitTrans();
    bool RollbackTrans();
    bool inTransaction() const { return transactionDepth_ > 0; }
    int transactionDepth() const { return transactionDepth_; }
    // The transaction ended underneath guards still open: an inner guard rolled it back, or the
    // engine ended it itself (SQLite on RAISE(ROLLBACK), OR ROLLBACK, a full disk, an I/O error,
    // no memory; SQL Server on an error inside a trigger). Until the outermost guard ends every
    // statement is refused (TransactionEnded), as is every commit: a write made now would be
    // kept on its own while the guards around it report their work as undone.
    bool transactionEnded() const { return ended_; }
    // Runs `work` once no transaction is open: at once, or when the outermost guard ends,
    // committed or not. For what must be kept whatever becomes of the transaction (an error
    // row). It runs where a guard ends, often in its destructor: work that raises is dropped.
    void afterTransaction(std::function<void()> work);

    // The statements of the SQLite handle, null when this connection reads through Qt SQL.
    SqliteStatements* sqliteStatements() const { return qtSqlOnly_ ? nullptr : sqlite_.get(); }
    // Reads and writes through Qt SQL even on SQLite: only for tests that compare both paths.
    void useQtSqlOnly(bool on);

    // Runs one statement (already in this connection's dialect) with its bound values; `key`,
    // when given, keeps the prepared statement for the next run of the same caller's text.
    // A failure is added to Errors and false returned.
    [[nodiscard]] bool execute(const QString& sql, const QVariantList& values = {}, long* changes = nullptr,
                               qint64* lastInsertId = nullptr);
    [[nodiscard]] bool execute(SqliteStatement& statement, const QVariantList& values, long* changes = nullptr,
                               qint64* lastInsertId = nullptr);
    // Opens the rows of a query (already in this connection's dialect); on SQLite a kept
    // statement may be given. A failure is added to Errors and raised as a DbFailure.
    std::unique_ptr<RowSource> openRows(const QString& sql, const QVariantList& values,
                                        std::shared_ptr<SqliteStatement> kept = nullptr);

    // The statement kept for `key` (the SQL as its caller wrote it), prepared from `sql` (the
    // same text in this connection's dialect) the first time. Null (and the failure in Errors)
    // when it cannot be prepared. A kept statement in use is not handed out twice: the second
    // caller gets a fresh one.
    std::shared_ptr<SqliteStatement> keptStatement(const QString& key, const QString& sql);

    // Qt SQL's runs: prepares and runs one statement with its bound values. A failure is
    // added to Errors and false returned.
    [[nodiscard]] bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, bool forwardOnly = true);
    // A Qt SQL query kept for repeated keyed reads, found by the caller's text `key`.
    QSqlQuery* cachedQuery(const QString& key, const QString& sql);

    // The value as the engine stores it: dates and times as ISO text on SQLite.
    QVariant toDatabase(const QVariant& value) const;
    // The last failure added to Errors, raised as a DbFailure (engine number and text).
    [[noreturn]] void raiseLast(const QString& source) const;
    // Adds the failure to Errors and raises it.
    [[noreturn]] void fail(DbError error, const QString& source);

private:
    friend class DataAccess;
    friend class Savepoint;  // shares the transaction depth
    // A failed statement: added to Errors, then the engine asked whether it ended the transaction.
    void failed(DbError error);
    // Whether the engine ended the transaction itself (asked only after a failure).
    bool engineEndedTransaction();
    // The transaction is over under open guards: rolled back now, refused until they end.
    void endUnderneath();
    // The refusal of a statement while the transaction has ended: true (and the failure in
    // Errors) when `sql` must not run.
    bool refused(const QString& sql);
    static DbError refusal(const QString& sql);
    // The outermost guard has ended: the after-work runs.
    void transactionOver();
    QSqlDatabase db_;
    QString connectionName_;
    SqlDialect dialect_ = SqlDialect::SQLite;
    DbErrors errors_;
    int transactionDepth_ = 0;
    bool ended_ = false;
    std::vector<std::function<void()>> afterTransaction_;
    int sqliteBusyMs_ = 0;  // the wait for a lock each statement allows, as set at the open
    bool qtSqlOnly_ = false;
    std::unique_ptr<SqliteStatements> sqlite_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;  // the log copied back off this thread
    QHash<QString, std::shared_ptr<QSqlQuery>> cache_;
};
