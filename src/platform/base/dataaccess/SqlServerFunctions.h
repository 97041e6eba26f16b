#pragma once
// The collation and T-SQL functions on one SQLite connection. Free of Qt: the same source is
// built into the program and into the loadable extension (with BUZON_SQLITE_EXTENSION).
struct sqlite3;

namespace SqlServerFunctions {

struct LocalDateTime {
    int year, month, day, hour, minute, second;
};
using ClockFn = LocalDateTime (*)();

// The clock GETDATE() reads. The program points it at its own clock, which tests can fix;
// null (the extension's case) reads the system's local time.
void setClock(ClockFn clock);

// Registers the collation "SQLSERVER", LIKE and the functions. Returns SQLITE_OK or the code
// of the first registration SQLite refused.
int registerAll(sqlite3* db);

}  // namespace SqlServerFunctions
