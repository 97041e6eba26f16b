#pragma once
#include <QSqlError>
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

// The SQL Server number of a failure reported by Qt's driver for the given engine.
int nativeNumberFor(const QSqlError& error, bool sqlite);
