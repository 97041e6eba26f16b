// The mailbox's message list: loading every message of a filter into the list's model through
// the message-list load, against the plain query of the same columns through the SQLite C API
// (each text read as the engine's bytes; a second reference also makes a string of each), in
// the same run, rounds alternated. The time to the first screen of rows as the window shows it
// (the statement opened, its first page in the model and drawn) and the count of the filter's
// messages the window runs right after it, at several table sizes. And the peak memory of the
// loaded list against the plain query's rows kept in memory as the engine gives them.
// Run by hand: build/bench/lista_mensajes [rounds] [rows]   (the load and memory at `rows`: 1000000 for a million)
#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <cstdio>
#include <functional>
#include <vector>

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "mailbox/lista/CargaMensajes.h"
#include "workstation/Locale.h"
#include "workstation/ProcStatus.h"

namespace {

double ms(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

ErrorReporterFn sinCuadros() {
    return [](const ErrorInfo& e, int, const QString&) {
        std::fprintf(stderr, "error: %s\n", e.description.toUtf8().constData());
        return 3;
    };
}

// Rows as the intake stores them, with a body of a few kilobytes the list must never read.
void llenar(DataAccess& db, int desde, int hasta) {
    const QString cuerpo = QStringLiteral("<p>Texto del mensaje, línea larga de cuerpo HTML.</p>").repeated(18);
    Transaction guard(db);
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = desde; i < hasta; ++i) {
        db.Run(QStringLiteral(
                   "INSERT INTO V_MA_EMAILMOV (UIDL, De, Para, Asunto, Mensaje, FechaHora, Usuario, NombreDe, CC, "
                   "IdConversacion, CuentaEmail, Eliminado, Leido, Tipo) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,?,'R')"),
               {QStringLiteral("uidl-%1").arg(i), QStringLiteral("cliente%1@example.com").arg(i % 5000),
                QStringLiteral("ventas@empresa.com.ar"), QStringLiteral("Consulta número %1 sobre el pedido").arg(i),
                cuerpo, base.addSecs(i * 97), QStringLiteral("OPERADOR"), QStringLiteral("Cliente %1").arg(i % 5000),
                QString(), QStringLiteral("conv-%1").arg(i / 3),
                i % 3 == 0 ? QStringLiteral("soporte@empresa.com.ar") : QStringLiteral("ventas@empresa.com.ar"),
                i % 4 == 0 ? 0 : 1});
    }
    guard.commit();
}

FiltroMensajes filtro() {
    FiltroMensajes f;
    f.cuenta = QStringLiteral("Todas");
    f.tipo = FiltroMensajes::Tipo::Recibidos;
    f.desde = QStringLiteral("01/01/2019");
    f.hasta = QStringLiteral("31/12/2099");
    return f;
}

// The filter's statement prepared on the plain handle, its values bound.
sqlite3_stmt* consultaPlana(sqlite3* h, DataAccess& db) {
    const FiltroMensajes::Consulta q = filtro().consulta(CargaMensajes::kColumnas);
    const QByteArray sql = db.PrepareSql(q.sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    for (int i = 0; i < q.valores.size(); ++i) {
        const QVariant& v = q.valores.at(i);
        const QByteArray t = v.typeId() == QMetaType::QDateTime
                                 ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                 : v.toString().toUtf8();
        sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    return st;
}

double referencia(sqlite3* h, DataAccess& db, bool comoTexto, qint64& suma) {
    return ms([&] {
        sqlite3_stmt* st = consultaPlana(h, db);
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int n = sqlite3_column_bytes(st, c);
                suma += comoTexto ? QString::fromUtf8(t, n).size() : n;
            }
        }
        sqlite3_finalize(st);
    });
}

double lista(DataAccess& db, qint64& suma) {
    return ms([&] {
        ModeloMensajes modelo;
        CargaMensajes carga(db, modelo, sinCuadros());
        carga.abrir(filtro());
        (void)carga.total();
        carga.siguientePagina(CargaMensajes::kPrimeraPagina);
        while (carga.hayMas()) carga.siguientePagina(CargaMensajes::kPagina);
        suma += modelo.filas();
    });
}

// The first screen as the window shows it: the statement opened, its first page in the model
// and the texts of those rows drawn. The window counts the filter's messages (for its progress
// bar) only once this is on screen; `cuenta` gets the time of that count.
double primeraPantalla(DataAccess& db, double& cuenta) {
    ModeloMensajes modelo;
    CargaMensajes carga(db, modelo, sinCuadros());
    const double t = ms([&] {
        carga.abrir(filtro());
        carga.siguientePagina(CargaMensajes::kPrimeraPagina);
        qint64 n = 0;
        for (int r = 0; r < modelo.filas(); ++r)
            for (int c = 0; c < ModeloMensajes::Columnas; ++c) n += modelo.data(modelo.index(r, c)).toString().size();
        if (n < 0) std::puts("");
    });
    cuenta = ms([&] { (void)carga.total(); });
    return t;
}

// The peak of resident memory while `work` runs, above what was resident before it, in MB:
// memory freed before is handed back first and the kernel's peak is reset (clear_refs).
double picoMB(const std::function<void()>& work) {
    malloc_trim(0);
    QFile c(QStringLiteral("/proc/self/clear_refs"));
    if (!c.open(QIODevice::WriteOnly) || c.write("5") != 1) return -1;
    c.close();
    const long long antes = ProcStatus::field(QStringLiteral("self"), "VmRSS");
    work();
    return double(ProcStatus::field(QStringLiteral("self"), "VmHWM") - antes) / 1024.0;
}

// The plain query's rows kept in memory as the engine gives them: every value's bytes one after
// another in one buffer, and where each row starts. The least any copy of the rows can hold.
void filasPlanas(sqlite3* h, DataAccess& db) {
    sqlite3_stmt* st = consultaPlana(h, db);
    // Blocks of a megabyte, filled one after another: no copy and no spare room as it grows.
    std::vector<std::unique_ptr<char[]>> bloques;
    qsizetype quedan = 0;
    char* libre = nullptr;
    std::vector<const char*> inicios;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        qsizetype largo = columnas;
        for (int c = 0; c < columnas; ++c) largo += sqlite3_column_bytes(st, c);
        if (largo > quedan) {
            quedan = std::max<qsizetype>(largo, 1 << 20);
            bloques.emplace_back(new char[size_t(quedan)]);
            libre = bloques.back().get();
        }
        inicios.push_back(libre);
        for (int c = 0; c < columnas; ++c) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const int n = sqlite3_column_bytes(st, c);
            if (n > 0) std::memcpy(libre, t, size_t(n));
            libre[n] = '\0';
            libre += n + 1;
        }
        quedan -= largo;
    }
    sqlite3_finalize(st);
    if (inicios.size() > size_t(1) << 40) std::puts("");
}

struct Cociente {
    std::vector<double> r;
    double mejorRef = 1e18, mejor = 1e18;
    void add(double ref, double x) {
        r.push_back(x / ref);
        mejorRef = std::min(mejorRef, ref);
        mejor = std::min(mejor, x);
    }
    double min() const { return *std::min_element(r.begin(), r.end()); }
    double mediana() {
        std::sort(r.begin(), r.end());
        return r[r.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ProgramLocale::apply();
    const int rondas = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int filas = argc > 2 ? std::max(1000, atoi(argv[2])) : 100000;
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", dir.path().toUtf8());
    DataAccess db;
    db.Database = QStringLiteral("bench");
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base de prueba\n");
        return 1;
    }
    (void)db.Execute(QStringLiteral("PRAGMA cache_size=-65536"));

    // First screen at growing sizes.
    int hechas = 0;
    for (int tam : {10000, std::max(10001, filas / 10), filas}) {
        if (tam <= hechas) continue;
        llenar(db, hechas, tam);
        hechas = tam;
        (void)db.Execute(QStringLiteral("ANALYZE"));
        std::vector<double> t, cuentas;
        for (int i = 0; i < rondas; ++i) {
            double cuenta = 0;
            t.push_back(primeraPantalla(db, cuenta));
            cuentas.push_back(cuenta);
        }
        std::sort(t.begin(), t.end());
        std::sort(cuentas.begin(), cuentas.end());
        std::printf("primera pantalla con %7d mensajes: min %6.2f ms  mediana %6.2f ms;  la cuenta que sigue: min %6.2f ms  "
                    "mediana %6.2f ms\n",
                    tam, t.front(), t[t.size() / 2], cuentas.front(), cuentas[cuentas.size() / 2]);
        if (tam == filas) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(DataAccess::embeddedPath(QStringLiteral("bench")).toUtf8().constData(), &h,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
            SqlServerDialect::registerOn(h);
            Cociente bytes, textos;
            qint64 a = 0, b = 0;
            referencia(h, db, false, a);  // warm the page cache
            lista(db, b);
            for (int i = 0; i < rondas; ++i) {
                const double rb = referencia(h, db, false, a);
                const double rt = referencia(h, db, true, a);
                const double l = lista(db, b);
                bytes.add(rb, l);
                textos.add(rt, l);
            }
            std::printf("lista de %d mensajes: C API (bytes) %7.1f ms  C API (textos) %7.1f ms  lista %7.1f ms\n", tam,
                        bytes.mejorRef, textos.mejorRef, bytes.mejor);
            std::printf("  cociente contra bytes:  min %.2f  mediana %.2f\n", bytes.min(), bytes.mediana());
            std::printf("  cociente contra textos: min %.2f  mediana %.2f\n", textos.min(), textos.mediana());
            Cociente memoria;
            for (int i = 0; i < rondas; ++i) {
                const double ref = picoMB([&] { filasPlanas(h, db); });
                const double l = picoMB([&] { lista(db, b); });
                memoria.add(ref, l);
            }
            std::printf("memoria pico con %d mensajes: filas de la consulta %7.1f MB  lista %7.1f MB  cociente min %.2f  "
                        "mediana %.2f\n",
                        tam, memoria.mejorRef, memoria.mejor, memoria.min(), memoria.mediana());
            sqlite3_close(h);
        }
    }
    return 0;
}
