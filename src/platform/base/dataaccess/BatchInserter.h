#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <vector>

#include "errors/ErrorInfo.h"

class DataAccess;
class DbFailure;

// Rows of one table written together: the table and its columns are named once, each row is
// its values in that order. Waiting rows go in as one INSERT of many rows, as many as the
// engine's limit of bound values allows, and at most kMostValues values (a statement a row
// costs about as much as the row);
// should the engine refuse a row of that statement (a key, a constraint, a null, a conversion),
// which leaves nothing behind (RunAtomically), each row is written on its own, so a refused row
// loses only itself. A failure that is no row's fault (a locked or full database, a missing
// table, a transaction that ended) is raised once, as it comes. Both statements are made here
// from the same column list and values. The rows go in the order they were added.
class BatchInserter {
public:
    // What becomes of a row the database refused for its values: its values and the failure.
    // It may raise; the rows still waiting behind it are then dropped.
    using Refused = std::function<void(const QVariantList& row, const BuzonError& error)>;

    static constexpr int kMostValues = 999;

    // `table` and `columns` come from code (checked with isSafeSqlName).
    BatchInserter(DataAccess& db, const QString& table, const QStringList& columns, Refused refused);
    // Rows still waiting are not written (a destructor cannot report a failure): they are
    // logged to DUZUD.LOG as lost. Flush before it goes.
    ~BatchInserter();
    BatchInserter(const BatchInserter&) = delete;
    BatchInserter& operator=(const BatchInserter&) = delete;

    // Adds a row, one value per column; the rows waiting are written first when the statement
    // could take no more.
    void add(QVariantList row);
    // Writes the rows waiting.
    void flush();

    std::size_t waiting() const { return rows_.size(); }
    int columnCount() const { return columns_; }
    // The most rows one statement takes on this connection.
    std::size_t rowsPerStatement() const { return rowsPerStatement_; }

private:
    bool rowRefused(const DbFailure& failure);
    DataAccess& db_;
    Refused refused_;
    int columns_ = 0;
    QString head_;   // "INSERT INTO t (a,b) VALUES "
    QString tuple_;  // "(?,?)"
    std::size_t rowsPerStatement_ = 1;
    std::vector<QVariantList> rows_;
};

// The most values one statement may bind on this connection: SQLite's own limit when it runs
// the statements itself; through ODBC the engine's documented one (SQL Server 2,100, SQLite's
// smallest build 999). 0 where a statement cannot insert several rows (Oracle has no list of
// rows after VALUES).
int BoundValueLimit(DataAccess& db);
