#pragma once
#include <QString>
#include <QVariantList>

class DataAccess;

// A part of the connection's transaction that can be undone alone: a statement that fails
// inside it goes with it and the rest of the transaction stays. It shares the connection's
// transaction depth with Transaction, so savepoints and transactions nest in any order: each
// level has its own name, an inner Transaction rolled back undoes the whole transaction (the
// savepoint then raises on release), and a savepoint the engine could not roll back to (it had
// already ended the transaction) ends the connection's transaction: until the outermost guard
// ends nothing more runs and every commit raises, so half a write is never reported as saved.
// Without a transaction open it is a transaction of its own: release() commits it.
// Rolls back to its start when it goes out of scope unreleased (an exception, an early return).
// Construction and release() raise a DbFailure when the database refuses.
class Savepoint {
public:
    explicit Savepoint(DataAccess& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps what was written since the savepoint (still subject to an outer transaction).
    void release();

private:
    void rollback();
    DataAccess& db_;
    QString name_;
    bool open_ = true;
    bool ownTransaction_ = false;
};

// Runs one statement so that, should it fail, nothing of it stays: bare where the engine undoes
// a failed statement by itself (SQLite) or where no transaction is open (a lone statement is
// atomic), under a Savepoint elsewhere. Returns the rows it changed; a failure raises a
// DbFailure, as DataAccess::Run does.
long RunAtomically(DataAccess& db, const QString& sql, const QVariantList& values = {});
