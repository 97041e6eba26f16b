#pragma once
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <vector>

#include "dataaccess/ColumnValue.h"
#include "dataaccess/SqliteStatements.h"

class DbConnection;

// Where a recordset's rows come from: a statement of the engine, stepped a row at a time. The
// current row's values are read in the engine's form (RawValue) and converted by the field.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::shared_ptr<const ColumnSet> columns() = 0;
    // Steps to the next row; false after the last. A failure raises a DbFailure.
    virtual bool next() = 0;
    // Runs the statement again from its start, with the same values.
    virtual void rerun() = 0;
    // A value of the current row, valid until the next step.
    virtual RawValue raw(int column) const = 0;
    // No more rows are wanted: the statement is let go.
    virtual void finish() = 0;
    // The SQLite statement whose current row is the source's, for reading it straight.
    virtual SqliteStatement* sqliteRow() const { return nullptr; }
};

// Rows straight from SQLite's own interface: sqlite3_step and typed column reads, nothing
// converted until a field is read.
class SqliteRows : public RowSource {
public:
    SqliteRows(DbConnection* connection, StatementLease statement)
        : connection_(connection), statement_(std::move(statement)) {}
    std::shared_ptr<const ColumnSet> columns() override { return statement_->columns(); }
    bool next() override;
    void rerun() override;
    RawValue raw(int column) const override;
    void finish() override { statement_.release(); }
    SqliteStatement* sqliteRow() const override { return statement_ ? &*statement_ : nullptr; }

private:
    DbConnection* connection_;
    StatementLease statement_;
};

// Rows through Qt SQL: the ODBC engines (SQL Server, Oracle), and SQLite when a test compares
// both paths. Qt converts the whole row on each step.
class QtSqlRows : public RowSource {
public:
    QtSqlRows(DbConnection* connection, std::unique_ptr<QSqlQuery> query);
    std::shared_ptr<const ColumnSet> columns() override { return columns_; }
    bool next() override;
    void rerun() override;
    RawValue raw(int column) const override { return RawValue::ofVariant(row_[static_cast<size_t>(column)]); }
    void finish() override { query_->finish(); }

private:
    DbConnection* connection_;
    std::unique_ptr<QSqlQuery> query_;
    std::shared_ptr<const ColumnSet> columns_;
    std::vector<QVariant> row_;
};
