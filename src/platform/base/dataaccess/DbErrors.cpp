#include "dataaccess/DbErrors.h"

int nativeNumberFor(const QSqlError& error, bool sqlite) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!sqlite) return ok ? code : SqlServerNumbers::Other;
    return sqliteNativeNumber(code, error.databaseText());
}

int sqliteNativeNumber(int code, const QString& text) {
    // SQLite's extended result codes (enabled on every connection we open).
    switch (code) {
    case 1555: case 2067: return SqlServerNumbers::DuplicateKey;   // PRIMARYKEY, UNIQUE
    case 1299: return SqlServerNumbers::NullNotAllowed;             // NOTNULL
    case 787: case 275: case 1811: return SqlServerNumbers::Constraint;  // FOREIGNKEY, CHECK, TRIGGER
    case 20: return SqlServerNumbers::Conversion;                    // MISMATCH
    default: break;
    }
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
        return SqlServerNumbers::DuplicateKey;
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) return SqlServerNumbers::NullNotAllowed;
    if (text.contains(QLatin1String("constraint failed"))) return SqlServerNumbers::Constraint;
    if (text.contains(QLatin1String("no such column"))) return SqlServerNumbers::InvalidColumn;
    if (text.contains(QLatin1String("no such table"))) return SqlServerNumbers::InvalidObject;
    if (text.contains(QLatin1String("datatype mismatch"))) return SqlServerNumbers::Conversion;
    if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("incomplete input")))
        return SqlServerNumbers::Syntax;
    return SqlServerNumbers::Other;
}
