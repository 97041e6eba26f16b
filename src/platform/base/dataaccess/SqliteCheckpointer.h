#pragma once
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies a connection's write-ahead log back into the database file on a thread of its own.
// SQLite's own automatic checkpoint runs inside the commit that passes the log's size, on the
// thread that committed: after a long row (a sent message's body) that is the whole row copied
// again, the window's thread waiting for it. Here the commit only asks, and the copy runs on a
// connection of this thread's own, as another workstation's would: passive, never waiting for a
// lock nor holding up readers or writers.
class SqliteCheckpointer {
public:
    // Takes the place of the automatic checkpoint of `db`, a connection to the file at `path`.
    SqliteCheckpointer(sqlite3* db, QString path);
    // Waits for a checkpoint under way; the connection's own close then ends the log as before.
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // The log's size, in pages, from which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int kPaginas = 1000;

private:
    static int alCometer(void* yo, sqlite3* db, const char* base, int paginas);
    void correr();

    sqlite3* db_;
    QByteArray ruta_;
    std::mutex mutex_;
    std::condition_variable aviso_;
    bool pedido_ = false;
    bool parar_ = false;
    std::thread hilo_;
};
