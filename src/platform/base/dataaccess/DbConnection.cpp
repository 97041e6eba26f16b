#include "dataaccess/DbConnection.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <algorithm>
#include <QSqlQuery>
#include <sqlite3.h>

#include "dataaccess/RowSource.h"
#include "errors/ErrorInfo.h"

namespace {
}

DbConnection::~DbConnection() { Close(); }

bool DbConnection::isOpen() const { return db_.isValid() && db_.isOpen(); }

void DbConnection::Close() {
    cache_.clear();
    // Before the handle: its close, the last one, copies what is left of the log.
    checkpointer_.reset();
    // Our statements first: SQLite refuses to close a handle with statements left on it.
    sqlite_.reset();
    if (connectionName_.isEmpty()) return;
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    transactionDepth_ = 0;
    ended_ = false;
    afterTransaction_.clear();
}

void DbConnection::useQtSqlOnly(bool on) {
    qtSqlOnly_ = on;
    cache_.clear();
    if (sqlite_) sqlite_->clearKept();
}

bool DbConnection::BeginTrans() {
    if (refused(QStringLiteral("BEGIN TRANSACTION"))) return false;
    if (transactionDepth_ > 0) {
        ++transactionDepth_;
        return true;
    }
    // A transaction begins as a writer. In WAL mode one that reads first and writes later is
    // refused at once, without the busy wait, when another connection (the mail intake, another
    // workstation) writes or has just written: BEGIN IMMEDIATE takes the write lock first and
    // waits for it under the connection's time-out. Qt's driver would say a bare BEGIN; it
    // commits and rolls back whatever began here. The servers through ODBC need nothing of the
    // kind: a write there waits for its rows' locks, and reading uncommitted, as the suite does,
    // holds no lock a write must upgrade.
    if (sqlite_) {
        if (sqlite3_exec(sqlite_->db(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            errors_.add(sqlite_->lastError(QStringLiteral("BEGIN IMMEDIATE")));
            return false;
        }
    } else if (!db_.transaction()) {
        errors_.add({nativeNumberFor(db_.lastError(), isSqlite()), db_.lastError().text(), kDataAccessSource,
                     QStringLiteral("BEGIN TRANSACTION")});
        return false;
    }
    ++transactionDepth_;
    return true;
}

bool DbConnection::BeginWriteTrans(const std::function<bool()>& meanwhile) {
    if (transactionDepth_ > 0 || !sqlite_) return BeginTrans();
    sqlite3* handle = sqlite_->db();
    // Each try blocks the thread no longer than this: short enough for a window to keep
    // painting and answering between tries, long enough not to spin.
    constexpr int kTryMs = 50;
    QDeadlineTimer deadline(std::chrono::seconds(std::max(CommandTimeout, 0)));
    int rc = SQLITE_BUSY;
    for (;;) {
        sqlite3_busy_timeout(handle, std::min(kTryMs, sqliteBusyMs_));
        rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(handle, sqliteBusyMs_);
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) break;
        if (deadline.hasExpired() || !meanwhile || !meanwhile()) break;
        // What ran meanwhile may have left a transaction of its own open on this connection.
        if (transactionDepth_ > 0) return BeginTrans();
    }
    if (rc != SQLITE_OK) {
        DbError error = sqlite_->lastError(QStringLiteral("BEGIN IMMEDIATE"));
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) error.Description = lockTimeoutText();
        errors_.add(std::move(error));
        return false;
    }
    ++transactionDepth_;
    return true;
}

bool DbConnection::CommitTrans() {
    if (transactionDepth_ == 0) return false;
    --transactionDepth_;
    if (ended_) {
        errors_.add({SqlServerNumbers::TransactionEnded,
                     QStringLiteral("La transacción fue deshecha; no se grabó nada."), kDataAccessSource,
                     QStringLiteral("COMMIT")});
        if (transactionDepth_ == 0) {
            // What the driver still holds of it (ODBC keeps its own transaction mode) goes too.
            db_.rollback();
            transactionOver();
        }
        return false;
    }
    if (transactionDepth_ > 0) return true;
    const bool ok = db_.commit();
    if (!ok) {
        errors_.add({nativeNumberFor(db_.lastError(), isSqlite()), db_.lastError().text(), kDataAccessSource,
                     QStringLiteral("COMMIT")});
        db_.rollback();
    }
    transactionOver();
    return ok;
}

bool DbConnection::RollbackTrans() {
    if (transactionDepth_ == 0) return false;
    // The engine has one transaction whatever the guards: an inner guard's rollback ends it
    // for the guards around it too.
    if (--transactionDepth_ > 0) {
        endUnderneath();
        return true;
    }
    const bool ended = ended_;
    const bool ok = db_.rollback();
    transactionOver();
    return ended || ok;
}

void DbConnection::afterTransaction(std::function<void()> work) {
    if (transactionDepth_ > 0) {
        afterTransaction_.push_back(std::move(work));
        return;
    }
    try {
        work();
    } catch (...) {}
}

void DbConnection::transactionOver() {
    ended_ = false;
    // Taken out first: the work may write, and open transactions of its own.
    const std::vector<std::function<void()>> work = std::move(afterTransaction_);
    afterTransaction_.clear();
    for (const auto& w : work) {
        try {
            w();
        } catch (...) {}
    }
}

void DbConnection::endUnderneath() {
    if (ended_) return;
    ended_ = true;
    db_.rollback();
    // A driver that did not believe itself in a transaction left the engine's open.
    if (!sqlite_ && dialect_ == SqlDialect::SQLite) QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

DbError DbConnection::refusal(const QString& sql) {
    return {
        SqlServerNumbers::TransactionEnded,
        QStringLiteral("La transacción fue deshecha por una falla anterior: no se ejecuta nada más hasta que termine."),
        kDataAccessSource, sql};
}

bool DbConnection::refused(const QString& sql) {
    if (!ended_) return false;
    errors_.add(refusal(sql));
    return true;
}

bool DbConnection::engineEndedTransaction() {
    if (sqlite_) return sqlite3_get_autocommit(sqlite_->db()) != 0;
    QSqlQuery q(db_);
    switch (dialect_) {
        case SqlDialect::SqlServer:
            return q.exec(QStringLiteral("SELECT @@TRANCOUNT")) && q.next() && q.value(0).toInt() == 0;
        case SqlDialect::SQLite:
            // Through ODBC the engine's handle is out of reach and SQL cannot ask, but BEGIN is
            // refused inside a transaction. The one it opens otherwise is left for the rollback
            // that follows: the driver still believes its own transaction open, and only a
            // rollback that succeeds makes it forget it (it would run the next ones unguarded).
            return q.exec(QStringLiteral("BEGIN"));
        case SqlDialect::Oracle: break;  // undoes the failed statement alone
    }
    return false;
}

void DbConnection::failed(DbError error) {
    errors_.add(std::move(error));
    if (transactionDepth_ > 0 && !ended_ && engineEndedTransaction()) endUnderneath();
}

std::shared_ptr<SqliteStatement> DbConnection::keptStatement(const QString& key, const QString& sql) {
    SqliteStatements* s = sqliteStatements();
    if (!s) return nullptr;
    if (auto kept = s->findKept(key)) return kept;
    DbError error;
    auto fresh = s->prepare(sql, error, true);
    if (!fresh) {
        errors_.add(std::move(error));
        return nullptr;
    }
    s->keep(key, fresh);
    return fresh;
}

bool DbConnection::execute(SqliteStatement& statement, const QVariantList& values, long* changes, qint64* lastInsertId) {
    DbError error;
    if (refused(statement.text())) return false;
    if (!statement.bind(values, error)) {
        statement.reset();
        errors_.add(std::move(error));
        return false;
    }
    sqlite3_stmt* st = statement.handle();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        failed(sqlite_->lastError(statement.text()));
        statement.reset();
        return false;
    }
    sqlite3* db = sqlite_->db();
    if (changes) *changes = statement.changesRows() ? static_cast<long>(sqlite3_changes64(db)) : 0;
    if (lastInsertId) *lastInsertId = sqlite3_last_insert_rowid(db);
    statement.reset();
    return true;
}

bool DbConnection::execute(const QString& sql, const QVariantList& values, long* changes, qint64* lastInsertId) {
    if (changes) *changes = 0;
    if (refused(sql)) return false;
    if (SqliteStatements* s = sqliteStatements()) {
        DbError error;
        const auto statement = s->prepare(sql, error);
        if (!statement) {
            errors_.add(std::move(error));
            return false;
        }
        return execute(*statement, values, changes, lastInsertId);
    }
    QSqlQuery q(db_);
    if (!run(q, sql, values)) return false;
    if (changes) *changes = std::max(0, q.numRowsAffected());
    if (lastInsertId) *lastInsertId = q.lastInsertId().toLongLong();
    return true;
}

std::unique_ptr<RowSource> DbConnection::openRows(const QString& sql, const QVariantList& values,
                                                  std::shared_ptr<SqliteStatement> kept) {
    if (ended_) fail(refusal(kept ? kept->text() : sql), kDataAccessSource);
    if (SqliteStatements* s = sqliteStatements()) {
        DbError error;
        if (!kept) kept = s->prepare(sql, error);
        if (!kept) fail(std::move(error), kDataAccessSource);
        StatementLease lease(std::move(kept));
        if (!lease->bind(values, error)) fail(std::move(error), kDataAccessSource);
        return std::make_unique<SqliteRows>(this, std::move(lease));
    }
    auto query = std::make_unique<QSqlQuery>(db_);
    if (!run(*query, sql, values, true)) raiseLast(kDataAccessSource);
    return std::make_unique<QtSqlRows>(this, std::move(query));
}

QSqlQuery* DbConnection::cachedQuery(const QString& key, const QString& sql) {
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return it->get();
    if (cache_.size() >= 64) cache_.clear();
    auto query = std::make_shared<QSqlQuery>(db_);
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        const QSqlError e = query->lastError();
        errors_.add({nativeNumberFor(e, isSqlite()), e.databaseText().isEmpty() ? e.text() : e.databaseText(),
                     kDataAccessSource, sql});
        return nullptr;
    }
    return cache_.insert(key, std::move(query))->get();
}

QVariant DbConnection::toDatabase(const QVariant& value) const {
    if (!isSqlite() || value.isNull()) return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("1899-12-30 HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

bool DbConnection::run(QSqlQuery& query, const QString& sql, const QVariantList& values, bool forwardOnly) {
    if (refused(sql)) return false;
    query.setForwardOnly(forwardOnly);
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < values.size(); ++i) query.bindValue(i, toDatabase(values[i]));
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError e = query.lastError();
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        failed({nativeNumberFor(e, isSqlite()), text, kDataAccessSource, sql});
    }
    return ok;
}

void DbConnection::raiseLast(const QString& source) const {
    if (errors_.empty()) throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("Error de base de datos"), source, QString()});
    DbError e = errors_.Item(errors_.Count() - 1);
    e.Source = source;
    throw DbFailure(std::move(e));
}

void DbConnection::fail(DbError error, const QString& source) {
    failed(error);
    error.Source = source;
    throw DbFailure(std::move(error));
}
