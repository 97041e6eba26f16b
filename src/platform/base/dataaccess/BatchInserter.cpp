#include "dataaccess/BatchInserter.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Savepoint.h"
#include "errors/ErrorLog.h"

#include <sqlite3.h>

#include <algorithm>

int BoundValueLimit(DataAccess& db) {
    DbConnection& c = db.Connection();
    if (SqliteStatements* s = c.sqliteStatements()) return sqlite3_limit(s->db(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    switch (c.dialect()) {
    case SqlDialect::SqlServer: return 2100;
    case SqlDialect::SQLite: return 999;
    case SqlDialect::Oracle: return 0;
    }
    return 0;
}

BatchInserter::BatchInserter(DataAccess& db, const QString& table, const QStringList& columns, Refused refused)
    : db_(db), refused_(std::move(refused)), columns_(static_cast<int>(columns.size())) {
    if (!isSafeSqlName(table) || columns.isEmpty() || !std::all_of(columns.begin(), columns.end(), isSafeSqlName))
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Tabla o columnas no válidas para insertar: %1").arg(table));
    head_ = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
            QStringLiteral(") VALUES ");
    tuple_ = QStringLiteral("(?") + QStringLiteral(",?").repeated(columns_ - 1) + QLatin1Char(')');
    // A longer statement saves nothing more past a few hundred rows (what is saved is the
    // statement's own round, once a statement), while its text is rewritten and parsed whole
    // each time its row count changes: statements of SQLite's whole limit made the runs slower
    // than statements of the oldest builds' 999 values.
    const int limit = std::min(BoundValueLimit(db), kMostValues);
    // SQL Server takes at most 1,000 rows after one VALUES.
    const std::size_t rows = static_cast<std::size_t>(std::max(1, limit / columns_));
    rowsPerStatement_ = db.dialect() == SqlDialect::SqlServer ? std::min<std::size_t>(rows, 1000) : rows;
}

void BatchInserter::add(QVariantList row) {
    if (row.size() != columns_) {
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("Una fila de %1 valores para %2 columnas: %3").arg(row.size()).arg(columns_).arg(head_));
    }
    if (rows_.size() >= rowsPerStatement_) flush();
    rows_.push_back(std::move(row));
}

void BatchInserter::flush() {
    if (rows_.empty()) return;
    // Taken out first: a handler that raises leaves no rows behind to be written twice.
    const std::vector<QVariantList> rows = std::move(rows_);
    rows_.clear();
    if (rows.size() > 1) {
        QString sql = head_;
        sql.reserve(head_.size() + static_cast<qsizetype>(rows.size()) * (tuple_.size() + 1));
        QVariantList values;
        values.reserve(static_cast<qsizetype>(rows.size()) * columns_);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) sql += QLatin1Char(',');
            sql += tuple_;
            values += rows[i];
        }
        try {
            RunAtomically(db_, sql, values);
            return;
        } catch (const DbFailure& e) {
            // Some row refused: each goes on its own below, so only that one is lost. What
            // fails every row alike fails once.
            if (!rowRefused(e)) throw;
        }
    }
    const QString one = head_ + tuple_;
    for (const QVariantList& row : rows) {
        try {
            RunAtomically(db_, one, row);
        } catch (const DbFailure& e) {
            if (!rowRefused(e)) throw;
            refused_(row, e);
        }
    }
}

bool BatchInserter::rowRefused(const DbFailure& failure) {
    // A row that ended the transaction took every row with it, those written before included.
    return isRowRefusal(failure.nativeError()) && !db_.Connection().transactionEnded();
}

BatchInserter::~BatchInserter() {
    if (rows_.empty()) return;
    // Not written here: a destructor cannot report a failure, and while an exception unwinds
    // the rows belong to work that failed. Rows left waiting are the caller's mistake (a
    // flush forgotten), logged where every absorbed failure goes.
    LogErrorOnly(ErrorInfo{ErrorNumbers::Generic,
                           QStringLiteral("Se descartaron %1 filas sin grabar: %2").arg(rows_.size()).arg(head_),
                           QStringLiteral("BatchInserter")},
                 QStringLiteral("BatchInserter"));
}
