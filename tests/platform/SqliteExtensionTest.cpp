// The loadable extension lets Debian's sqlite3 shell query a database of ours.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dataaccess/SqlServerDialect.h"
#include "fixtures/ConsolaSqlite.h"
#include "fixtures/ServerProcess.h"

namespace {

struct ShellResult {
    // -1 means there is no usable exit code: the shell did not start, ran out of time or crashed.
    int exitCode = -1;
    QString out;
    QString err;
};

ShellResult runShell(const QStringList& arguments) {
    QProcess p;
    prepararConsolaSqlite(p);
    p.start(QStringLiteral("/usr/bin/sqlite3"), arguments);
    ShellResult r;
    // Waits up to 30 seconds. On failure the result keeps its defaults, with both texts empty.
    if (!p.waitForFinished(30000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(SqliteExtension, LaConsolaConsultaNuestraBaseSoloConLaExtensionCargada) {
    if (!QFileInfo(QStringLiteral("/usr/bin/sqlite3")).isExecutable()) {
        // A missing shell fails the test under CI, where a skip could go unnoticed, but only skips
        // it elsewhere.
        if (ServerProcess::runningUnderCi()) FAIL() << "/usr/bin/sqlite3 is missing";
        GTEST_SKIP() << "/usr/bin/sqlite3 is missing";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/datos.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_TRUE(SqlServerDialect::registerOn(db));
    const char* setup =
        "CREATE TABLE clientes (codigo TEXT COLLATE SQLSERVER, nombre TEXT COLLATE SQLSERVER);"
        "INSERT INTO clientes VALUES ('OT', 'Zapata'), ('ot  ', 'Álvarez'), ('ÓT', 'Otro'), ('X', 'Nadie');";
    ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the shell opens the same file from another process.
    sqlite3_close(db);

    const QString query = QStringLiteral("SELECT nombre FROM clientes WHERE codigo = 'ot' ORDER BY nombre;");
    // The control run: without the extension the query must fail, otherwise the second run would
    // prove nothing about loading it.
    const ShellResult plain = runShell({QStringLiteral("-batch"), path, query});
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.contains(QStringLiteral("no such collation sequence: SQLSERVER"))) << plain.err.toStdString();

    // `.load` without the suffix, as one types it: SQLite adds ".so" and derives the entry
    // point from the file name.
    QString extension = QStringLiteral(BUZON_SQLITE_EXTENSION_PATH);
    if (extension.endsWith(QStringLiteral(".so"))) extension.chop(3);
    // -cmd runs the load before the query. Nothing rewrites the SQL here, so CONVERT gets its type
    // as a quoted string, the form a plain function call can take.
    const ShellResult loaded = runShell({QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".load ") + extension, path,
                                         query + QStringLiteral(" SELECT CONVERT('Decimal(14,2)', 2.675), LEN('ab  ');")});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    // 'ot' matches 'OT' and 'ot  ' but not 'ÓT', giving two names. Byte order would put Álvarez
    // after Zapata, so the order also shows the collation at work.
    EXPECT_EQ(loaded.out, QStringLiteral("Álvarez\nZapata\n2.68|2\n"));
}

}  // namespace
