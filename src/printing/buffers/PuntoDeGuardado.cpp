#include "printing/buffers/PuntoDeGuardado.h"

#include "dataaccess/DataAccess.h"

namespace {
// Nested savepoints get their own names, so a failure deep inside rolls back only its own level.
thread_local int profundidad = 0;
}  // namespace

PuntoDeGuardado::PuntoDeGuardado(DataAccess& db) : db_(db), nombre_(QStringLiteral("sp_buffer_%1").arg(profundidad)) {
    if (db_.dialect() == SqlDialect::SqlServer)
        db_.Run(QStringLiteral("SAVE TRANSACTION ") + nombre_);
    else
        db_.Run(QStringLiteral("SAVEPOINT ") + nombre_);
    ++profundidad;
}

PuntoDeGuardado::~PuntoDeGuardado() {
    --profundidad;
    if (!abierto_) return;
    try {
        if (db_.dialect() == SqlDialect::SqlServer) {
            db_.Run(QStringLiteral("ROLLBACK TRANSACTION ") + nombre_);
        } else {
            db_.Run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nombre_);
            db_.Run(QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
        }
    } catch (const BuzonError&) {
        // The transaction itself is gone (the engine rolled it back): nothing left to undo.
    }
}

void PuntoDeGuardado::liberar() {
    if (!abierto_) return;
    abierto_ = false;
    // SQL Server keeps a savepoint until the transaction ends; nothing to release there.
    if (db_.dialect() != SqlDialect::SqlServer) db_.Run(QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
}
