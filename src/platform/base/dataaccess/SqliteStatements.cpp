#include "dataaccess/SqliteStatements.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QStringEncoder>
#include <QTime>
#include <QUuid>

#include <cstdlib>

#include "dataaccess/AdoTypes.h"

namespace {

// Qt SQL's rule for a bound value that means NULL: a null variant, and a null string, byte
// array, date or time inside one. Kept the same so both paths store the same rows.
bool isNullValue(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
    default: return false;
    }
}

int bindText(sqlite3_stmt* st, int index, const QString& text) {
    // The database keeps UTF-8: the text goes converted by Qt's encoder, which is several times
    // faster than SQLite's own conversion on a long body, straight into the buffer SQLite keeps
    // (and frees), with no second copy.
    QStringEncoder utf8(QStringEncoder::Utf8);
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(utf8.requiredSpace(text.size())) + 1));
    if (!buffer) return SQLITE_NOMEM;
    char* end = utf8.appendToBuffer(buffer, text);
    return sqlite3_bind_text64(st, index, buffer, static_cast<sqlite3_uint64>(end - buffer), std::free, SQLITE_UTF8);
}

int bindOne(sqlite3_stmt* st, int index, const QVariant& value) {
    if (isNullValue(value)) return sqlite3_bind_null(st, index);
    switch (value.typeId()) {
    case QMetaType::Bool: return sqlite3_bind_int(st, index, value.toBool() ? 1 : 0);
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int(st, index, value.toInt());
    case QMetaType::UInt: case QMetaType::Long: case QMetaType::LongLong: case QMetaType::ULong:
        return sqlite3_bind_int64(st, index, value.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return sqlite3_bind_double(st, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(st, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: return bindText(st, index, *static_cast<const QString*>(value.constData()));
    // Dates are stored as ISO text, the form SQL comparisons and the T-SQL functions read.
    case QMetaType::QDateTime: return bindText(st, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate: return bindText(st, index, value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    case QMetaType::QTime: return bindText(st, index, value.toTime().toString(QStringLiteral("1899-12-30 HH:mm:ss")));
    default: return bindText(st, index, value.toString());
    }
}

// The ADO type of a declared column type: the parse is a regular expression, and the same few
// declarations come back on every statement.
Ado::ColumnType typeOfDeclaration(const char* declared) {
    static QMutex mutex;
    static QHash<QByteArray, Ado::ColumnType> known;
    const QByteArray key(declared);
    QMutexLocker lock(&mutex);
    auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    const Ado::ColumnType t = Ado::fromDeclaredType(QString::fromUtf8(key));
    known.insert(key, t);
    return t;
}

}  // namespace

SqliteStatement::SqliteStatement(SqliteStatements* owner, sqlite3_stmt* stmt, QString text)
    : owner_(owner), stmt_(stmt), text_(std::move(text)) {
    if (sqlite3_stmt_readonly(stmt_)) return;
    const QString head = text_.trimmed().left(8).toUpper();
    for (const char* word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"})
        if (head.startsWith(QLatin1String(word))) changesRows_ = true;
}

SqliteStatement::~SqliteStatement() {
    if (owner_) owner_->live_.erase(this);
    if (stmt_) sqlite3_finalize(stmt_);
}

bool SqliteStatement::bind(const QVariantList& values, DbError& error) {
    if (!stmt_) {
        error = DbError{SqlServerNumbers::Other, QStringLiteral("La conexión está cerrada."), QStringLiteral("DataAccess"), text_};
        return false;
    }
    const int marks = sqlite3_bind_parameter_count(stmt_);
    if (values.size() != marks) {
        // Qt SQL refuses this the same way: a mark without its value, or a value without its
        // mark, is a mistake of the caller.
        error = DbError{SqlServerNumbers::Other,
                        QStringLiteral("La sentencia tiene %1 parámetros y se pasaron %2 valores.").arg(marks).arg(values.size()),
                        QStringLiteral("DataAccess"), text_};
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (bindOne(stmt_, i + 1, values[i]) != SQLITE_OK) {
            error = owner_ ? owner_->lastError(text_) : DbError{SqlServerNumbers::Other, QString(), QStringLiteral("DataAccess"), text_};
            return false;
        }
    }
    return true;
}

void SqliteStatement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::shared_ptr<const ColumnSet> SqliteStatement::columns() {
    if (!stmt_) return columns_ ? columns_ : std::make_shared<const ColumnSet>();
    const int prepared = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (columns_ && prepared == describedAt_) return columns_;
    auto set = std::make_shared<ColumnSet>();
    const int n = sqlite3_column_count(stmt_);
    set->columns.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        // Qt SQL drops the double quotes of a quoted name; so do we, so both paths name alike.
        c.name = QString::fromUtf8(sqlite3_column_name(stmt_, i)).remove(QLatin1Char('"'));
        if (const char* declared = sqlite3_column_decltype(stmt_, i)) {
            const Ado::ColumnType t = typeOfDeclaration(declared);
            c.type = t.type;
            c.definedSize = t.definedSize;
            c.date = t.type == Ado::adDBTimeStamp || t.type == Ado::adDBDate;
        } else {
            c.type = Ado::adVarWChar;
            c.definedSize = 4000;
            c.typeFromValue = true;
        }
        set->byName.insert(c.name, i);
        set->columns.push_back(std::move(c));
    }
    columns_ = std::move(set);
    describedAt_ = prepared;
    return columns_;
}

std::shared_ptr<SqliteStatement> SqliteStatements::prepare(const QString& text, DbError& error, bool kept) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), kept ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &stmt, &tail);
    if (rc != SQLITE_OK) {
        error = lastError(text);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // Text after the first statement would be left unrun without a word.
    for (const char* p = tail; p && *p; ++p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') continue;
        sqlite3_finalize(stmt);
        error = DbError{SqlServerNumbers::Syntax, QStringLiteral("No se puede ejecutar más de una sentencia a la vez."),
                        QStringLiteral("DataAccess"), text};
        return nullptr;
    }
    if (!stmt) {
        // Only blanks or a comment: nothing to run. SQLite gives no statement for it.
        error = DbError{SqlServerNumbers::Syntax, QStringLiteral("La sentencia está vacía."), QStringLiteral("DataAccess"), text};
        return nullptr;
    }
    std::shared_ptr<SqliteStatement> s(new SqliteStatement(this, stmt, text));
    live_.insert(s.get());
    ++prepared_;
    return s;
}

std::shared_ptr<SqliteStatement> SqliteStatements::findKept(const QString& key) const {
    const auto it = kept_.constFind(key);
    if (it == kept_.constEnd() || (*it)->busy || !(*it)->handle()) return nullptr;
    return *it;
}

void SqliteStatements::keep(const QString& key, const std::shared_ptr<SqliteStatement>& statement) {
    // Texts that never repeat (values pasted in) would grow the cache without end; starting
    // over costs one prepare per statement still in use.
    if (kept_.size() >= MaxKept) kept_.clear();
    kept_.insert(key, statement);
}

void SqliteStatements::closeAll() {
    {
        // Dropping a kept statement may finalise it, which takes it out of live_.
        auto kept = std::move(kept_);
        kept_.clear();
    }
    for (SqliteStatement* s : live_) {
        if (s->stmt_) sqlite3_finalize(s->stmt_);
        s->stmt_ = nullptr;
        s->owner_ = nullptr;
    }
    live_.clear();
}

DbError SqliteStatements::lastError(const QString& statement) const {
    const int code = sqlite3_extended_errcode(db_);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db_));
    const int number = sqliteNativeNumber(code, text);
    return DbError{number, sqliteDescription(number, text), QStringLiteral("DataAccess"), statement};
}
