// Reading 100,000 rows through DataAccess (forward-only recordset, fields by name) against the
// same query through the plain SQLite C API, and a keyed lookup both ways. Prints the ratios.
// Run by hand: build/bench/dataaccess_read
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "workstation/Locale.h"

namespace {

constexpr int kRows = 100000;
constexpr int kLookups = 20000;

// The reference: the file opened with the plain C API and our functions registered on it.
sqlite3* openPlain(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    SqlServerDialect::registerOn(db);
    return db;
}

double plainRead(const QString& path, qint64& checksum) {
    sqlite3* db = openPlain(path);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_BENCH", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        checksum += sqlite3_column_int64(st, 0);
        checksum += sqlite3_column_bytes(st, 1);
        checksum += static_cast<qint64>(sqlite3_column_double(st, 2));
        checksum += sqlite3_column_bytes(st, 3);
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double layerRead(DataAccess& db, qint64& checksum) {
    QElapsedTimer t;
    t.start();
    Recordset rs;
    db.OpenRecordset("SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_BENCH with(nolock)", rs);
    Field& id = rs.Fields("ID");
    Field& nombre = rs.Fields("NOMBRE");
    Field& importe = rs.Fields("IMPORTE");
    Field& fecha = rs.Fields("FECHA");
    while (!rs.Eof()) {
        checksum += id.Value().toLongLong();
        checksum += nombre.Value().toString().size();
        checksum += static_cast<qint64>(importe.Value().toDouble());
        checksum += fecha.Value().isNull() ? 0 : 19;
        rs.MoveNext();
    }
    return t.nsecsElapsed() / 1e6;
}

double plainLookups(const QString& path) {
    sqlite3* db = openPlain(path);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT NOMBRE FROM T_BENCH WHERE ID = ?", -1, &st, nullptr);
    for (int i = 0; i < kLookups; ++i) {
        sqlite3_bind_int(st, 1, (i * 7) % kRows + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

double layerLookups(DataAccess& db) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kLookups; ++i) db.LookupValue("T_BENCH", (i * 7) % kRows + 1, "NOMBRE", "ID", 3);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", dir.path().toUtf8());
    DataAccess db;
    db.Database = "bench";
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base de prueba\n");
        return 1;
    }
    try {
        db.Run("CREATE TABLE T_BENCH (ID INT PRIMARY KEY, NOMBRE NVARCHAR(40) COLLATE SQLSERVER, IMPORTE MONEY, FECHA DATETIME)");
        Transaction transaccion(db);
        for (int i = 1; i <= kRows; ++i) {
            db.Run("INSERT INTO T_BENCH VALUES (?, ?, ?, ?)",
                   {i, QStringLiteral("Cliente número %1").arg(i), i * 1.25, QStringLiteral("2026-12-13 10:00:00")});
        }
        transaccion.commit();
    } catch (const DbFailure& f) {
        std::fprintf(stderr, "no se pudo llenar la base de prueba: %s\n", f.what());
        return 1;
    }
    const QString path = DataAccess::embeddedPath("bench");

    qint64 a = 0, b = 0;
    plainRead(path, a);  // warm the page cache
    double plain = 1e18, layer = 1e18;
    for (int round = 0; round < 3; ++round) {
        a = b = 0;
        plain = std::min(plain, plainRead(path, a));
        layer = std::min(layer, layerRead(db, b));
    }
    std::printf("read %d rows: sqlite3 %.1f ms, DataAccess %.1f ms, ratio %.2f\n", kRows, plain, layer, layer / plain);
    const double pl = plainLookups(path), ll = layerLookups(db);
    std::printf("%d keyed lookups: sqlite3 %.1f ms (%.2f us each), DataAccess %.1f ms (%.2f us each), ratio %.2f\n",
                kLookups, pl, pl * 1000 / kLookups, ll, ll * 1000 / kLookups, ll / pl);
    return 0;
}
