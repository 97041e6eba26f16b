#include "dataaccess/SqliteCheckpointer.h"

#include <sqlite3.h>

SqliteCheckpointer::SqliteCheckpointer(sqlite3* db, QString path) : db_(db), ruta_(path.toUtf8()) {
    hilo_ = std::thread([this] { correr(); });
    // The hook replaces the automatic checkpoint, which SQLite keeps in the same place.
    sqlite3_wal_hook(db_, &SqliteCheckpointer::alCometer, this);
}

SqliteCheckpointer::~SqliteCheckpointer() {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        parar_ = true;
    }
    aviso_.notify_one();
    hilo_.join();
}

int SqliteCheckpointer::alCometer(void* yo, sqlite3*, const char*, int paginas) {
    if (paginas < kPaginas) return SQLITE_OK;
    auto* self = static_cast<SqliteCheckpointer*>(yo);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->pedido_ = true;
    }
    self->aviso_.notify_one();
    return SQLITE_OK;
}

void SqliteCheckpointer::correr() {
    sqlite3* propia = nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        aviso_.wait(lock, [this] { return pedido_ || parar_; });
        if (parar_) break;
        pedido_ = false;
        lock.unlock();
        if (!propia && sqlite3_open_v2(ruta_.constData(), &propia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                       nullptr) != SQLITE_OK) {
            // Nothing is lost: the log only grows until the next commit asks again, and the
            // last connection's close copies it all.
            sqlite3_close(propia);
            propia = nullptr;
        } else if (propia) {
            // A connection finds the log at its first read: until then it has none to copy.
            sqlite3_exec(propia, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        }
        if (propia) sqlite3_wal_checkpoint_v2(propia, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    // This connection never ends the log: the program's own is the one that closes last.
    if (propia) sqlite3_close(propia);
}
