#include "dataaccess/SqliteColumns.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

#include "dataaccess/AdoTypes.h"

namespace SqliteColumns {

QString declaredType(const QSqlQuery& query, int column) {
    const QSqlResult* result = query.result();
    if (!result) return QString();
    const QVariant h = result->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return QString();
    sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
    const char* declared = stmt ? sqlite3_column_decltype(stmt, column) : nullptr;
    return declared ? QString::fromUtf8(declared) : QString();
}

bool isDateType(const QString& declared) {
    if (declared.isEmpty()) return false;
    const int t = Ado::fromDeclaredType(declared).type;
    return t == Ado::adDBTimeStamp || t == Ado::adDBDate;
}

// Dates are stored as "YYYY-MM-DD HH:MM:SS"; read them digit by digit, since a format-driven
// parse costs more than the rest of a row's reading put together.
QVariant dateFromText(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    const QString s = v.toString();
    auto digits = [&s](int from, int count, int& out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            const ushort c = s.at(i).unicode();
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (s.size() < 10 || !digits(0, 4, y) || s.at(4) != QLatin1Char('-') || !digits(5, 2, mo) ||
        s.at(7) != QLatin1Char('-') || !digits(8, 2, d))
        return v;
    if (s.size() >= 19 && !(digits(11, 2, h) && digits(14, 2, mi) && digits(17, 2, se))) return v;
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    if (!date.isValid() || !time.isValid()) return v;
    return QDateTime(date, time);
}

}  // namespace SqliteColumns
