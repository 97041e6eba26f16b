#include "dataaccess/Transaction.h"

#include "dataaccess/DataAccess.h"

namespace {
const QString kSource = QStringLiteral("DataAccess");

// Begins by `begin` on an open connection; the connection's depth after it.
int beginOn(DataAccess& db, const std::function<bool(DbConnection&)>& begin) {
    if (!db.Connected()) throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."), kSource, QString()});
    if (!begin(db.Connection())) db.Connection().raiseLast(kSource);
    return db.Connection().transactionDepth();
}
}  // namespace

Transaction::Transaction(DataAccess& db) : db_(db) {
    depth_ = beginOn(db_, [](DbConnection& c) { return c.BeginTrans(); });
}

Transaction::Transaction(DataAccess& db, const std::function<bool()>& meanwhile) : db_(db) {
    depth_ = beginOn(db_, [&](DbConnection& c) { return c.BeginWriteTrans(meanwhile); });
}

Transaction::~Transaction() {
    if (open_ && db_.Connection().inTransaction()) db_.Connection().RollbackTrans();
}

void Transaction::commit() {
    if (!open_) return;
    open_ = false;
    DbConnection& c = db_.Connection();
    // Rolled back underneath this guard (an inner guard failed): nothing of it was kept.
    if (c.transactionDepth() != depth_) {
        throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("La transacción fue deshecha; no se grabó nada."), kSource,
                                QStringLiteral("COMMIT")});
    }
    if (!c.CommitTrans()) c.raiseLast(kSource);
}
