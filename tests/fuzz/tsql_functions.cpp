// The T-SQL functions registered on SQLite, with any text and numbers as their arguments: they
// answer or fail as SQLite errors, never crash, and a few of them keep their own rules.
// Input: three texts (NUL-separated); the numbers are read from the last bytes.
#include <sqlite3.h>

#include "FuzzSupport.h"
#include "dataaccess/SqlServerDialect.h"

namespace {

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        SqlServerDialect::registerOn(h);
        return h;
    }();
    return db;
}

const char* const kCalls[] = {
    "SELECT LEN(?1)", "SELECT CHARINDEX(?2, ?1)", "SELECT CHARINDEX(?2, ?1, ?4)", "SELECT SUBSTRING(?1, ?4, ?5)",
    "SELECT \"LEFT\"(?1, ?4)", "SELECT \"RIGHT\"(?1, ?5)", "SELECT SPACE(?4 % 100000)", "SELECT REPLICATE(?2, ?4 % 1000)",
    "SELECT CONCAT(?1, ?2, ?3)", "SELECT CONVERT('VARCHAR', ?1)", "SELECT CONVERT('INT', ?1)", "SELECT CONVERT('DATETIME', ?1)",
    "SELECT CONVERT(?3, ?1, ?4)", "SELECT FN_SOLO_FECHA(?1)", "SELECT YEAR(?1), MONTH(?1), DAY(?1)", "SELECT UPPER(?1), LOWER(?2)",
    "SELECT SQLSERVER_PLUS(?1, ?2, ?4)", "SELECT SQLSERVER_PLUS(?4, ?5)", "SELECT ?1 = ?2 COLLATE SQLSERVER",
    "SELECT ?1 LIKE ?2", "SELECT GETDATE()",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    const QList<QByteArray> p = Fuzz::parts(data, size, 3);
    quint64 bits = 0;
    for (int i = 0; i < 8 && i < p[2].size(); ++i) bits = bits * 256 + static_cast<unsigned char>(p[2].at(p[2].size() - 1 - i));
    const auto n1 = static_cast<qint64>(bits), n2 = n1 >> 7;
    for (const char* sql : kCalls) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(database(), sql, -1, &st, nullptr) != SQLITE_OK) Fuzz::fail("prepare", QString::fromUtf8(sql));
        sqlite3_bind_text(st, 1, p[0].constData(), static_cast<int>(p[0].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, p[1].constData(), static_cast<int>(p[1].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, p[2].constData(), static_cast<int>(p[2].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, n1);
        sqlite3_bind_int64(st, 5, n2);
        if (sqlite3_step(st) == SQLITE_ROW && qstrcmp(sql, "SELECT LEN(?1)") == 0) {
            // LEN counts characters without trailing blanks: never more than the bytes given.
            FUZZ_CHECK(sqlite3_column_int64(st, 0) <= p[0].size(), QString::fromUtf8(p[0]));
        }
        sqlite3_finalize(st);
    }
    return 0;
}
