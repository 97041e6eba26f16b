/*
 * Ties a transaction to a scope: both constructors begin it through one helper that raises on a
 * closed connection or a refused begin, and open_ tells the destructor whether a rollback may
 * still be due.
 */
#include "dataaccess/Transaction.h"

#include "dataaccess/DataAccess.h"

namespace {

// Begins by `begin` on an open connection.
void beginOn(DataAccess& db, const std::function<bool(DbConnection&)>& begin) {
    if (!db.Connected())
        throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."),
                                kDataAccessSource, QString()});
    // Raised inside a constructor, so the guard's destructor never runs and no rollback follows a
    // failed begin.
    if (!begin(db.Connection())) db.Connection().raiseLast(kDataAccessSource);
}
}  // namespace

Transaction::Transaction(DataAccess& db) : db_(db) {
    beginOn(db_, [](DbConnection& c) { return c.BeginTrans(); });
}

Transaction::Transaction(DataAccess& db, const std::function<bool()>& meanwhile) : db_(db) {
    beginOn(db_, [&](DbConnection& c) { return c.BeginWriteTrans(meanwhile); });
}

Transaction::~Transaction() {
    if (open_ && db_.Connection().inTransaction()) db_.Connection().RollbackTrans();
}

void Transaction::commit() {
    if (!open_) return;
    // Cleared before the commit: if that raises, the destructor does not roll back on top of it.
    open_ = false;
    DbConnection& c = db_.Connection();
    // Ended underneath this guard, the commit says nothing was kept.
    if (!c.CommitTrans()) c.raiseLast(kDataAccessSource);
}
