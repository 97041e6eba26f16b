// Reading rows through DataAccess (forward-only recordset, fields by name) against the same
// query through the plain SQLite C API, and keyed lookups (LookupValue, FindRecord) against a
// prepared C API statement. Each reference does the work the caller gets done: the same
// columns, turned into the same values (Value()'s variants, a stored date as a local
// date-time, a found name as a string). Rounds alternate the two sides; each line prints the
// ratio of the fastest round and the median of the rounds' ratios.
// Run by hand: build/bench/dataaccess_read [rounds] [read|lookups|million]  (all parts by default)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "workstation/Locale.h"

#include "BenchSupport.h"

namespace {

constexpr int kLookups = 100000;

// The reference: the file opened with the plain C API and our functions registered on it.
sqlite3* openPlain(const QString& path) {
    sqlite3* db = nullptr;
    // Opened as Qt SQL opens the connection the layer reads through: without the handle mutex.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    SqlServerDialect::registerOn(db);
    return db;
}

// The reference reads every column of every row in its own type, as the layer's loops below
// do through the fields: the number, the text (as the string the program works with, or only
// its length in bytes), the date's Null test.
double plainRead(sqlite3* db, const char* sql, bool textAsString, qint64& checksum) {
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            checksum += sqlite3_column_int64(st, 0);
            if (textAsString) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                checksum += QString::fromUtf8(text, sqlite3_column_bytes(st, 1)).size();
            } else {
                checksum += sqlite3_column_bytes(st, 1);
            }
            checksum += static_cast<qint64>(sqlite3_column_double(st, 2));
            checksum += sqlite3_column_type(st, 3) == SQLITE_NULL ? 0 : 19;
        }
        sqlite3_finalize(st);
    });
}

// A stored date as a local date-time, parsed digit by digit: the cheapest public way to the
// value Value() gives for a date column.
QDateTime plainDate(const char* s, int n) {
    if (n < 19) return {};
    const auto num = [s](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    return QDateTime(QDate(num(0, 4), num(5, 2), num(8, 2)), QTime(num(11, 2), num(14, 2), num(17, 2)));
}

// Value()'s reference: every column as the variant the caller gets (a whole number, a string,
// a real, a local date-time or Null), used as the layer's loop below uses them.
double plainVariantRead(sqlite3* db, const char* sql, qint64& checksum) {
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QVariant id(static_cast<qlonglong>(sqlite3_column_int64(st, 0)));
            const QVariant nombre(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                                    sqlite3_column_bytes(st, 1)));
            const QVariant importe(sqlite3_column_double(st, 2));
            const QVariant fecha = sqlite3_column_type(st, 3) == SQLITE_NULL
                                       ? QVariant()
                                       : QVariant(plainDate(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                                            sqlite3_column_bytes(st, 3)));
            checksum += id.toLongLong();
            checksum += nombre.toString().size();
            checksum += static_cast<qint64>(importe.toDouble());
            checksum += fecha.isNull() ? 0 : 19;
        }
        sqlite3_finalize(st);
    });
}

// Through the typed accessors: numbers as numbers, the text as a string (or as the engine's
// UTF-8 bytes, the same work as the C API reading lengths), the date's Null test.
double layerRead(DataAccess& db, const char* sql, bool textAsString, qint64& checksum) {
    return elapsedMs([&] {
        Recordset rs;
        db.OpenRecordset(sql, rs);
        Field& id = rs.Fields("ID");
        Field& nombre = rs.Fields("NOMBRE");
        Field& importe = rs.Fields("IMPORTE");
        Field& fecha = rs.Fields("FECHA");
        while (!rs.Eof()) {
            checksum += static_cast<qint64>(id.Number());
            checksum += textAsString ? nombre.Text().size() : nombre.Utf8().size();
            checksum += static_cast<qint64>(importe.Number());
            checksum += fecha.IsNull() ? 0 : 19;
            rs.MoveNext();
        }
    });
}

// The suite's way: every value as a QVariant.
double layerVariantRead(DataAccess& db, const char* sql, qint64& checksum) {
    return elapsedMs([&] {
        Recordset rs;
        db.OpenRecordset(sql, rs);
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
    });
}

int keyOf(int i) { return (i * 7919) % 100000 + 1; }

// A prepared statement, bound, stepped and reset for each key; the name read as the string
// the caller gets. LookupValue selects the name alone (column 0), FindRecord the whole row
// (column 1).
template <int nameColumn>
double plainLookups(sqlite3* db, qint64& checksum) {
    const char* sql = nameColumn == 0 ? "SELECT NOMBRE FROM T_BENCH WHERE ID = ?" : "SELECT * FROM T_BENCH WHERE ID = ?";
    return elapsedMs([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        for (int i = 0; i < kLookups; ++i) {
            sqlite3_bind_int(st, 1, keyOf(i));
            if (sqlite3_step(st) == SQLITE_ROW) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, nameColumn));
                checksum += QString::fromUtf8(text, sqlite3_column_bytes(st, nameColumn)).size() + 1;
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
}


// Names written as the program writes them (QStringLiteral: no conversion at the call).
const QString kTable = QStringLiteral("T_BENCH"), kName = QStringLiteral("NOMBRE"), kId = QStringLiteral("ID");

double layerLookups(DataAccess& db, qint64& checksum) {
    return elapsedMs([&] {
        for (int i = 0; i < kLookups; ++i) checksum += db.LookupValue(kTable, keyOf(i), kName, kId, 3).toString().size() + 1;
    });
}

double layerFinds(DataAccess& db, qint64& checksum) {
    return elapsedMs([&] {
        Recordset rs;
        for (int i = 0; i < kLookups; ++i) {
            if (db.FindRecord(kTable, keyOf(i), kId, rs, 3)) checksum += rs.Fields(kName).Text().size() + 1;
        }
    });
}

struct Ratio {
    double bestPlain = 1e18, bestLayer = 1e18;
    std::vector<double> ratios;
    void add(double plain, double layer) {
        bestPlain = std::min(bestPlain, plain);
        bestLayer = std::min(bestLayer, layer);
        ratios.push_back(layer / plain);
    }
    double median() {
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() / 2];
    }
    double min() { return *std::min_element(ratios.begin(), ratios.end()); }
};

void print(const char* what, Ratio& r) {
    std::printf("%-44s C API %8.1f ms  DataAccess %8.1f ms  ratio min %.2f  median %.2f\n", what, r.bestPlain, r.bestLayer,
                r.min(), r.median());
}

void fill(DataAccess& db, const QString& table, int rows) {
    (void)db.Execute("CREATE TABLE " + table +
                     " (ID INT PRIMARY KEY, NOMBRE NVARCHAR(40) COLLATE SQLSERVER, IMPORTE MONEY, FECHA DATETIME)");
    Transaction guard(db);
    for (int i = 1; i <= rows; ++i) {
        db.Run("INSERT INTO " + table + " VALUES (?, ?, ?, ?)",
               QVariantList{i, QStringLiteral("Cliente número %1").arg(i), i * 1.25,
                            i % 10 == 0 ? QVariant() : QVariant(QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i * 60))});
    }
    guard.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ProgramLocale::apply();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QByteArray part = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool reads = part.isEmpty() || part == "read", lookups = part.isEmpty() || part == "lookups",
               million = part.isEmpty() || part == "million";
    QTemporaryDir dir;
    qputenv("BUZON_DATOS", dir.path().toUtf8());
    DataAccess db;
    db.Database = "bench";
    if (!db.Connect()) {
        std::fprintf(stderr, "no se pudo abrir la base de prueba\n");
        return 1;
    }
    const QString path = DataAccess::embeddedPath("bench");
    (void)db.Execute("PRAGMA cache_size=-65536");
    // Checksums keep the reads from being optimised away; text is counted in bytes on one side
    // and in UTF-16 units on the other, so they are not compared.
    qint64 a = 0, b = 0;

    const char* plainSql100k = "SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_BENCH";
    const char* layerSql100k = "SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_BENCH with(nolock)";
    const char* plainSqlAll = "SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_MILLON";
    const char* layerSqlAll = "SELECT ID, NOMBRE, IMPORTE, FECHA FROM T_MILLON with(nolock)";

    fill(db, "T_BENCH", 100000);
    sqlite3* plain = openPlain(path);
    plainRead(plain, plainSql100k, false, a);  // warm the page cache
    {
        Ratio typed, bytes, variant, lookup, finds;
        for (int round = 0; round < rounds; ++round) {
            if (reads) {
                typed.add(plainRead(plain, plainSql100k, true, a), layerRead(db, layerSql100k, true, b));
                bytes.add(plainRead(plain, plainSql100k, false, a), layerRead(db, layerSql100k, false, b));
                variant.add(plainVariantRead(plain, plainSql100k, a), layerVariantRead(db, layerSql100k, b));
            }
            if (lookups) {
                lookup.add(plainLookups<0>(plain, a), layerLookups(db, b));
                finds.add(plainLookups<1>(plain, a), layerFinds(db, b));
            }
        }
        if (reads) {
            print("read 100,000 rows, typed fields", typed);
            print("  text as UTF-8 bytes on both sides", bytes);
            print("read 100,000 rows, Value() as QVariant", variant);
        }
        if (lookups) {
            print("100,000 keyed LookupValue", lookup);
            print("100,000 keyed FindRecord", finds);
        }
    }
    sqlite3_close(plain);
    if (!million) return 0;

    fill(db, "T_MILLON", 1000000);
    plain = openPlain(path);
    plainRead(plain, plainSqlAll, false, a);
    {
        Ratio typed, bytes;
        for (int round = 0; round < std::max(3, rounds / 2); ++round) {
            typed.add(plainRead(plain, plainSqlAll, true, a), layerRead(db, layerSqlAll, true, b));
            bytes.add(plainRead(plain, plainSqlAll, false, a), layerRead(db, layerSqlAll, false, b));
        }
        print("read 1,000,000 rows, typed fields", typed);
        print("  text as UTF-8 bytes on both sides", bytes);
    }
    sqlite3_close(plain);
    std::printf("(checksums %lld %lld)\n", static_cast<long long>(a), static_cast<long long>(b));
    return 0;
}
