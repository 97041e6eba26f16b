#include "dataaccess/DbErrors.h"

int nativeNumberFor(const QSqlError& error, bool sqlite) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!sqlite) return ok ? code : SqlServerNumbers::Other;
    return sqliteNativeNumber(code, error.databaseText());
}

bool isRowRefusal(int nativeNumber) {
    switch (nativeNumber) {
        case SqlServerNumbers::DuplicateKey:
        case 2601:  // a duplicate in a unique index
        case SqlServerNumbers::Constraint:
        case SqlServerNumbers::NullNotAllowed:
        case SqlServerNumbers::Conversion:
        case 245:
        case 8114:  // a value that does not convert to the column's type
        case 241:
        case 242:   // a text that is no date, a date out of range
        case 8115:  // a number too large for the column
        case 2628:
        case 8152:  // a text longer than the column
            return true;
        default: return false;
    }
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
    // BUSY and LOCKED, with every extended form of them: another connection holds the lock.
    if ((code & 0xff) == 5 || (code & 0xff) == 6) return SqlServerNumbers::LockTimeout;
    if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
        return SqlServerNumbers::DuplicateKey;
    if (text.contains(QLatin1String("NOT NULL constraint failed"))) return SqlServerNumbers::NullNotAllowed;
    if (text.contains(QLatin1String("constraint failed"))) return SqlServerNumbers::Constraint;
    if (text.contains(QLatin1String("no such column"))) return SqlServerNumbers::InvalidColumn;
    if (text.contains(QLatin1String("no such table"))) return SqlServerNumbers::InvalidObject;
    if (text.contains(QLatin1String("datatype mismatch"))) return SqlServerNumbers::Conversion;
    if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("incomplete input")))
        return SqlServerNumbers::Syntax;
    // A constraint of any other kind (a trigger's own words), as a driver that gives only the
    // primary code reports it.
    if ((code & 0xff) == 19) return SqlServerNumbers::Constraint;
    return SqlServerNumbers::Other;
}

QString sqliteDescription(int nativeNumber, const QString& text) {
    return nativeNumber == SqlServerNumbers::LockTimeout ? lockTimeoutText() : text;
}

QString lockTimeoutText() {
    return QStringLiteral("La base de datos está ocupada: otro usuario o programa está grabando en ella y no la liberó "
                          "a tiempo. Vuelva a intentarlo en unos momentos.");
}
