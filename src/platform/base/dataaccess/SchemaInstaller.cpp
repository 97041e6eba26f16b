/*
 * Upgrades a database file by file, committing each file's statements together with its version
 * number. A failure returns false and undoes only the current file, so a later call resumes from
 * the last committed version.
 */
#include "dataaccess/SchemaInstaller.h"

#include <QSqlQuery>

#include "dataaccess/DbConnection.h"
#include "dataaccess/SchemaFiles.h"
#include "dataaccess/SqlServerDialect.h"

namespace {
// "0012_x.sql" gives 12; a name without leading digits gives 0.
int versionOf(const char* fileName) { return QString::fromLatin1(fileName).section(QLatin1Char('_'), 0, 0).toInt(); }
}

namespace SchemaInstaller {

int latestVersion() {
    int v = 0;
    for (const auto& f : schemaFiles()) v = std::max(v, versionOf(f.name));
    return v;
}

bool apply(DbConnection& connection) {
    QSqlQuery q(connection.database());
    int current = 0;
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) current = q.value(0).toInt();
    q.finish();
    for (const auto& file : schemaFiles()) {
        const int version = versionOf(file.name);
        // Since current rises after each commit, a file listed after a higher or equal number is
        // skipped.
        if (version <= current) continue;
        if (!connection.BeginTrans()) return false;
        bool ok = true;
        for (const QString& statement : SqlServerDialect::splitBatch(QString::fromUtf8(file.sql))) {
            QSqlQuery s(connection.database());
            if (!connection.run(s, statement)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            QSqlQuery v(connection.database());
            // Inside the transaction, so a rollback also restores the old version.
            ok = connection.run(v, QStringLiteral("PRAGMA user_version = %1").arg(version));
        }
        if (!ok) {
            connection.RollbackTrans();
            return false;
        }
        if (!connection.CommitTrans()) return false;
        current = version;
    }
    return true;
}

}  // namespace SchemaInstaller
