// A long text column written and committed through DataAccess (the row a sent message's body
// makes), against the same row through the plain SQLite C API as the layer wrote it before: the
// text bound as UTF-16 for SQLite to convert, and SQLite's own checkpoint of the log inside the
// commit that passes its size. Both sides write the same bytes into the same table of the same
// kind of file (write-ahead log, synchronous NORMAL); what is timed is the calling thread, which
// in the program is the window's. Rounds alternate the two sides; each line prints the median.
// Run by hand: build/bench/registro_largo [megabytes, default 20] [rounds, default 5]
#include <sqlite3.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"

#include "BenchSesion.h"
#include "BenchSupport.h"

namespace {

const char* kTabla = "CREATE TABLE IF NOT EXISTS LARGOS (ID INTEGER PRIMARY KEY, CUERPO TEXT)";

// Markup with a little text in other scripts, as a pasted listing with accents and names.
QString cuerpo(qsizetype caracteres) {
    QString t;
    t.reserve(caracteres + 200);
    for (int i = 0; t.size() < caracteres; ++i)
        t += QStringLiteral("<div style=\"color:#203040\"><span>Línea %1 · 東京 · niño</span></div>").arg(i);
    return t;
}

double porLaCapa(DataAccess& db, const QString& texto) {
    return elapsedMs([&] {
        Transaction t(db);
        db.Run(QStringLiteral("INSERT INTO LARGOS (CUERPO) VALUES (?)"), {texto});
        t.commit();
    });
}

double porLaApi(sqlite3* db, const QString& texto) {
    return elapsedMs([&] {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO LARGOS (CUERPO) VALUES (?)", -1, &st, nullptr);
        sqlite3_bind_text16(st, 1, texto.utf16(), static_cast<int>(texto.size() * 2), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
}

}  // namespace

int main(int argc, char** argv) {
    EntornoBench entorno;
    QCoreApplication app(argc, argv);
    const double megas = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString texto = cuerpo(static_cast<qsizetype>(megas * 1024 * 1024));

    DataAccess db;
    db.Database = QStringLiteral("bench_registro_largo");
    if (!db.Connect()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(db.ConnectFailure()));
        return 1;
    }
    db.Run(QString::fromLatin1(kTabla));
    QTemporaryDir carpeta;
    const QByteArray ruta = (carpeta.path() + QStringLiteral("/referencia.db")).toUtf8();
    sqlite3* plano = nullptr;
    sqlite3_open_v2(ruta.constData(), &plano, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_exec(plano, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(plano, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(plano, kTabla, nullptr, nullptr, nullptr);

    std::vector<double> capa, api;
    for (int i = 0; i < rondas; ++i) {
        capa.push_back(porLaCapa(db, texto));
        api.push_back(porLaApi(plano, texto));
    }
    sqlite3_close(plano);
    std::printf("%.1f MB of text in one row, the committing thread's time (median of %d)\n", megas, rondas);
    std::printf("%-34s %10.1f ms\n", "DataAccess", median(capa));
    std::printf("%-34s %10.1f ms\n", "C API, UTF-16, checkpoint inside", median(api));
    std::printf("%-34s %10.2f\n", "ratio", median(capa) / std::max(median(api), 0.001));
    return 0;
}
