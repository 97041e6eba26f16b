// A value from outside, quoted by SqlValue, through the rewrite and the splitter into SQLite:
// the batch stays the statements it was written as (the value cannot end one or start
// another), and the value comes back from the database exactly.
#include <QStringList>
#include <sqlite3.h>

#include "FuzzSupport.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"

namespace {

sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        SqlServerDialect::registerOn(h);
        sqlite3_exec(h, "CREATE TABLE t (a TEXT COLLATE SQLSERVER)", nullptr, nullptr, nullptr);
        return h;
    }();
    return db;
}

// Runs one statement; the text of the first column of its last row ("" when none).
QString run(const QString& sql, bool* ok) {
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    *ok = sqlite3_prepare_v2(database(), utf8.constData(), static_cast<int>(utf8.size()), &st, &tail) == SQLITE_OK && st;
    // One statement per text: nothing but blanks may follow it.
    *ok = *ok && QByteArray(tail).trimmed().isEmpty();
    QString value;
    int rc = SQLITE_ROW;
    while (*ok && (rc = sqlite3_step(st)) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    *ok = *ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::init();
    QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // SQLite reads a statement up to its first NUL: a NUL is the one character a literal
    // cannot carry, and values with one go as bound parameters.
    value.remove(QChar(0));
    DataAccess quoting;
    const QString literal = quoting.SqlValue(value);
    const QString batch = QStringLiteral("DELETE FROM t\nINSERT INTO t (a) VALUES (%1)\nSELECT a FROM t WHERE a = %1 AND 1 = 1;\n"
                                         "SELECT COUNT(*) FROM t")
                              .arg(literal);
    const QStringList statements = SqlServerDialect::splitBatch(batch);
    FUZZ_CHECK(statements.size() == 4, batch);
    QString last;
    for (int i = 0; i < statements.size(); ++i) {
        bool ok = false;
        const QString result = run(SqlServerDialect::prepareForSqlite(statements[i]), &ok);
        FUZZ_CHECK(ok, statements[i] + QStringLiteral("\n") + QString::fromUtf8(sqlite3_errmsg(database())));
        if (i == 2) FUZZ_CHECK(result == value, result + QStringLiteral(" <> ") + value);
        if (i == 3) FUZZ_CHECK(result == QLatin1String("1"), result);
    }
    return 0;
}
