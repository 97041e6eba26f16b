#pragma once
#include <QSqlError>

#include <QString>
#include <deque>
#include "errors/ErrorInfo.h"

// One failure of a statement, numbered as SQL Server numbers it whatever the engine, since the
// suite's code acts on those numbers (2627 duplicate key, 547 constraint, 515 null not allowed,
// 207 invalid column, 208 invalid object, 1010 conversion).
struct DbError {
    int NativeError = 0;
    QString Description;
    QString Source;
    QString Statement;  // the statement that failed, for the error rows of the scripts
};

// The source the data layer's errors name, as the suite's callers read it: the connection's and
// the recordset's.
inline const QString kDataAccessSource = QStringLiteral("DataAccess");
inline const QString kRecordsetSource = QStringLiteral("ADODB.Recordset");

namespace SqlServerNumbers {
constexpr int DuplicateKey = 2627;
constexpr int Constraint = 547;
constexpr int NullNotAllowed = 515;
constexpr int InvalidColumn = 207;
constexpr int InvalidObject = 208;
constexpr int Conversion = 1010;
constexpr int Syntax = 102;
constexpr int LockTimeout = 1222;  // another connection held the lock longer than the time-out
constexpr int TransactionEnded = 3930;  // the transaction ended underneath its open guards
constexpr int Other = 50000;
}  // namespace SqlServerNumbers

// Whether the engine refused a row for its own values (a duplicate key, a constraint or a
// trigger, a null, a conversion): another row may still go in. Anything else (a locked or full
// database, a missing table, a transaction that ended) fails every row alike.
bool isRowRefusal(int nativeNumber);

// The connection's error list: failures pile up until the caller clears them, the oldest going
// once kMost are kept. A connection lives as long as the program (the mail station runs for
// days) and not every caller clears after a failure it absorbs; what is read is the failures of
// the last batch (each of its statements fails once, plus SQL Server's closing notice), and a
// box of more lines than this is not read.
class DbErrors {
public:
    static constexpr int kMost = 200;

    int Count() const { return static_cast<int>(errors_.size()); }
    const DbError& Item(int index) const { return errors_.at(static_cast<size_t>(index)); }
    void Clear() { errors_.clear(); }
    void add(DbError e) {
        if (errors_.size() >= static_cast<size_t>(kMost)) errors_.pop_front();
        errors_.push_back(std::move(e));
    }
    bool empty() const { return errors_.empty(); }

private:
    std::deque<DbError> errors_;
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
