#include "dataaccess/Savepoint.h"

#include "dataaccess/DataAccess.h"

namespace {

QString savepointSql(SqlDialect dialect, const QString& name) {
    return dialect == SqlDialect::SqlServer ? QStringLiteral("SAVE TRANSACTION ") + name
                                            : QStringLiteral("SAVEPOINT ") + name;
}
QString rollbackSql(SqlDialect dialect, const QString& name) {
    return dialect == SqlDialect::SqlServer ? QStringLiteral("ROLLBACK TRANSACTION ") + name
                                            : QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
}
// SQL Server and Oracle keep a savepoint until the transaction ends: nothing to release there.
bool releases(SqlDialect dialect) { return dialect == SqlDialect::SQLite; }
}  // namespace

Savepoint::Savepoint(DataAccess& db) : db_(db) {
    if (!db_.Connected())
        throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."),
                                kDataAccessSource, QString()});
    DbConnection& c = db_.Connection();
    if (!c.inTransaction()) {
        ownTransaction_ = true;
        if (!c.BeginTrans()) c.raiseLast(kDataAccessSource);
        return;
    }
    // Named after its level: a nested savepoint rolls back only its own part.
    name_ = QStringLiteral("sp_buzon_%1").arg(c.transactionDepth());
    if (!c.execute(savepointSql(c.dialect(), name_))) c.raiseLast(kDataAccessSource);
    ++c.transactionDepth_;
}

Savepoint::~Savepoint() {
    if (open_) rollback();
}

void Savepoint::rollback() {
    open_ = false;
    DbConnection& c = db_.Connection();
    if (!c.inTransaction()) return;  // the connection was closed
    if (ownTransaction_) {
        c.RollbackTrans();
        return;
    }
    --c.transactionDepth_;
    // Ended underneath (an inner Transaction rolled back, the engine ended it): nothing is
    // left to undo.
    if (c.transactionEnded()) return;
    const bool undone = c.execute(rollbackSql(c.dialect(), name_)) &&
                        (!releases(c.dialect()) || c.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_));
    // Not undone to its start, the part would stay in the transaction: the whole goes, and the
    // failure stays in the error list.
    if (!undone) c.endUnderneath();
}

void Savepoint::release() {
    if (!open_) return;
    open_ = false;
    DbConnection& c = db_.Connection();
    if (ownTransaction_) {
        if (!c.CommitTrans()) c.raiseLast(kDataAccessSource);
        return;
    }
    --c.transactionDepth_;
    if (c.transactionEnded()) {
        c.fail(DbError{SqlServerNumbers::TransactionEnded,
                       QStringLiteral("La transacción fue deshecha; no se grabó nada."), kDataAccessSource,
                       QStringLiteral("RELEASE SAVEPOINT")},
               kDataAccessSource);
    }
    if (releases(c.dialect()) && !c.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_)) {
        c.endUnderneath();
        c.raiseLast(kDataAccessSource);
    }
}

long RunAtomically(DataAccess& db, const QString& sql, const QVariantList& values) {
    // SQLite undoes a failed statement by itself and keeps the transaction: a savepoint would be
    // two more statements for each one.
    if (db.dialect() == SqlDialect::SQLite || !db.Connection().inTransaction()) return db.Run(sql, values);
    Savepoint savepoint(db);
    const long rows = db.Run(sql, values);
    savepoint.release();
    return rows;
}
