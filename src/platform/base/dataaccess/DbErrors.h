#pragma once
#include <QSqlError>

#include "errors/ErrorInfo.h"
#include <QString>
#include <vector>

// One failure of a statement, numbered as SQL Server numbers it whatever the engine, since the
// suite's code acts on those numbers (2627 duplicate key, 547 constraint, 515 null not allowed,
// 207 invalid column, 208 invalid object, 1010 conversion).
struct DbError {
    int NativeError = 0;
    QString Description;
    QString Source;
    QString Statement;  // the statement that failed, for the error rows of the scripts
};

namespace SqlServerNumbers {
constexpr int DuplicateKey = 2627;
constexpr int Constraint = 547;
constexpr int NullNotAllowed = 515;
constexpr int InvalidColumn = 207;
constexpr int InvalidObject = 208;
constexpr int Conversion = 1010;
constexpr int Syntax = 102;
constexpr int LockTimeout = 1222;  // another connection held the lock longer than the time-out
constexpr int Other = 50000;
}  // namespace SqlServerNumbers

// The connection's error list: failures pile up until the caller clears them.
class DbErrors {
public:
    int Count() const { return static_cast<int>(errors_.size()); }
    const DbError& Item(int index) const { return errors_.at(static_cast<size_t>(index)); }
    void Clear() { errors_.clear(); }
    void add(DbError e) { errors_.push_back(std::move(e)); }
    bool empty() const { return errors_.empty(); }

private:
    std::vector<DbError> errors_;
};

// A failed statement raised to the caller: a BuzonError whose text holds the engine's number
// and text, with the failure itself kept for callers that act on the number (a duplicate key).
class DbFailure : public BuzonError {
public:
    explicit DbFailure(DbError error)
        : BuzonError(ErrorNumbers::DatabaseError, QStringLiteral("(%1) %2").arg(error.NativeError).arg(error.Description),
                     error.Source.isEmpty() ? QStringLiteral("DataAccess") : error.Source),
          error_(std::move(error)) {}
    const DbError& error() const { return error_; }
    int nativeError() const { return error_.NativeError; }

private:
    DbError error_;
};

// The SQL Server number of a failure reported by Qt's driver for the given engine.
int nativeNumberFor(const QSqlError& error, bool sqlite);
// The SQL Server number of an SQLite failure: its extended result code and its text.
int sqliteNativeNumber(int extendedCode, const QString& text);
// The text a user is shown for an SQLite failure of that number: the engine's own, except for
// what a user can act on without knowing the engine ("database is locked").
QString sqliteDescription(int nativeNumber, const QString& text);
// What a user is told when another user or program kept the database to itself.
QString lockTimeoutText();
