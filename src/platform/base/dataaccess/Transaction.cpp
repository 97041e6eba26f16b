#include "dataaccess/Transaction.h"

#include "dataaccess/DataAccess.h"

namespace {
const QString kSource = QStringLiteral("DataAccess");
}

Transaction::Transaction(DataAccess& db) : db_(db) {
    if (!db_.Connected()) throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."), kSource, QString()});
    if (!db_.Connection().BeginTrans()) db_.Connection().raiseLast(kSource);
    depth_ = db_.Connection().transactionDepth();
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
