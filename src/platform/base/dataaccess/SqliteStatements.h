#pragma once
#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_set>

#include "dataaccess/ColumnValue.h"
#include "dataaccess/DbErrors.h"

struct sqlite3;
struct sqlite3_stmt;
class SqliteStatements;

// One statement prepared on the SQLite handle the Qt connection opened, through SQLite's own
// interface: both share the one connection, so the statement sees and joins the connection's
// transaction.
class SqliteStatement {
public:
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    const QString& text() const { return text_; }
    // An INSERT, UPDATE or DELETE (a WITH before one too): the rows it changed are its count;
    // any other statement changes none, whatever the connection last counted.
    bool changesRows() const { return changesRows_; }

    // Binds `values` to the "?" marks in order, as the engine stores them (dates as ISO text,
    // booleans as 0/1; a null QString, QByteArray or date as NULL, as Qt SQL binds them).
    // False when the engine refused one; `error` says why.
    bool bind(const QVariantList& values, DbError& error);
    // Back to its start for the next use, its values unbound.
    void reset();

    // The result's columns (names, declared types), described once and again after the engine
    // prepared the statement anew (the schema changed).
    std::shared_ptr<const ColumnSet> columns();

    // Whether a caller holds it now (a recordset streaming its rows): a kept statement in use
    // is not handed out twice.
    bool busy = false;

private:
    friend class SqliteStatements;
    SqliteStatement(SqliteStatements* owner, sqlite3_stmt* stmt, QString text);
    SqliteStatements* owner_;
    sqlite3_stmt* stmt_;
    QString text_;
    bool changesRows_ = false;
    std::shared_ptr<const ColumnSet> columns_;
    int describedAt_ = -1;  // the engine's re-prepare count when described
};

// The statements of one SQLite handle: every one prepared (so closing finalises them all before
// the handle closes) and the kept ones, found by the SQL as their caller wrote it, before the
// dialect rewrite, so a repeated statement costs neither the rewrite nor the prepare.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* db) : db_(db) {}
    ~SqliteStatements() { closeAll(); }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    sqlite3* db() const { return db_; }

    // Prepares one statement (already in SQLite's dialect). Null on failure, `error` says why.
    std::shared_ptr<SqliteStatement> prepare(const QString& text, DbError& error, bool kept = false);
    // The kept statement for `key` when there is one and nobody uses it.
    std::shared_ptr<SqliteStatement> findKept(const QString& key) const;
    void keep(const QString& key, const std::shared_ptr<SqliteStatement>& statement);
    void clearKept() { kept_.clear(); }

    // Finalises every statement; those still held by a recordset then read as closed.
    void closeAll();

    // The failure the handle reports for `statement`, numbered as SQL Server numbers it.
    DbError lastError(const QString& statement) const;

    static constexpr int MaxKept = 128;
    // How many statements were prepared on this handle (a repeated statement is not).
    int preparedCount() const { return prepared_; }

private:
    friend class SqliteStatement;
    sqlite3* db_;
    std::unordered_set<SqliteStatement*> live_;
    QHash<QString, std::shared_ptr<SqliteStatement>> kept_;
    int prepared_ = 0;
};

// Holds a statement for one use and leaves it reset and free afterwards, whatever happens.
class StatementLease {
public:
    StatementLease() = default;
    explicit StatementLease(std::shared_ptr<SqliteStatement> s) : s_(std::move(s)) {
        if (s_) s_->busy = true;
    }
    ~StatementLease() { release(); }
    StatementLease(StatementLease&& o) noexcept : s_(std::move(o.s_)) {}
    StatementLease& operator=(StatementLease&& o) noexcept {
        if (this != &o) {
            release();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    SqliteStatement* operator->() const { return s_.get(); }
    SqliteStatement& operator*() const { return *s_; }
    explicit operator bool() const { return s_ != nullptr; }
    void release() {
        if (!s_) return;
        s_->reset();
        s_->busy = false;
        s_.reset();
    }

private:
    std::shared_ptr<SqliteStatement> s_;
};
