/*
 * Opens a SQLite file directly, or a server through ODBC, and runs the suite's SQL on it. Connect
 * comes first and settles the dialect, by which PrepareSql then rewrites statements. On a SQLite
 * file opened directly, single statements are prepared once and kept under the text as the caller
 * wrote it; through ODBC they run as Qt queries. Execute tells of a failure by its result and the
 * connection's error list, while Run, RunBatch, OpenRecordset and the lookups raise it.
 */
#include "dataaccess/DataAccess.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>
#include <dlfcn.h>
#include <sqlite3.h>

#include "dataaccess/RowSource.h"
#include "dataaccess/SchemaInstaller.h"
#include "dataaccess/SqliteColumns.h"
#include "dataaccess/SqliteValue.h"
#include "dataaccess/SqlServerDialect.h"
#include "dialogs/ErrorReporter.h"
#include "workstation/DataFolder.h"

namespace {


// Reduces the provider's name to one of three. With no name the server decides: none means a
// SQLite file, a leading "#" as in "#srv" means Oracle, and another name means SQL Server, as does
// a provider that is not recognised.
QString providerFor(const QString& provider, const QString& server) {
    const QString p = provider.trimmed().toUpper();
    if (p.contains(QLatin1String("ORACLE"))) return QStringLiteral("ORACLE");
    if (p.contains(QLatin1String("SQLITE"))) return QStringLiteral("SQLITE");
    if (p.isEmpty()) {
        if (server.trimmed().isEmpty()) return QStringLiteral("SQLITE");
        if (server.trimmed().startsWith(QLatin1Char('#'))) return QStringLiteral("ORACLE");
    }
    return QStringLiteral("SQLSERVER");
}

// Escapes a value inside an ODBC connection string attribute.
QString odbcValue(const QString& v) {
    // A semicolon would end the attribute and a leading brace would open a quoted value, so such
    // values go in braces with their closing braces doubled: "a;b}" becomes "{a;b}}}".
    if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('}')) && !v.startsWith(QLatin1Char('{'))) return v;
    QString e = v;
    e.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + e + QLatin1Char('}');
}

// The engine behind an ODBC connection as its driver names it (SQL_DBMS_NAME); empty when it
// cannot be asked. Qt's driver tells SQL Server and Oracle apart but not every engine a data
// source may lead to, and the SQL text must suit the engine that answers.
QString odbcEngineName(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    // The variant's type name is tested before its contents are read as a pointer, which they are
    // only for these types.
    if (!h.isValid() || (qstrcmp(h.typeName(), "void*") != 0 && qstrcmp(h.typeName(), "SQLHANDLE") != 0)) return QString();
    void* hdbc = *static_cast<void* const*>(h.constData());
    // The driver manager is loaded by Qt's ODBC plugin, not linked into the program.
    void* manager = dlopen("libodbc.so.2", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD gives null when the library is not in the process yet; the empty name then
    // leaves the dialect as openOdbc first set it.
    if (!manager) return QString();
    using GetInfo = short (*)(void*, unsigned short, void*, short, short*);
    const auto getInfo = reinterpret_cast<GetInfo>(dlsym(manager, "SQLGetInfo"));
    // Zeroed, and one byte longer than the size passed on, so the name ends in a zero whatever the
    // driver writes.
    char name[128] = {};
    short length = 0;
    constexpr unsigned short kDbmsName = 17;
    const short rc = getInfo && hdbc ? getInfo(hdbc, kDbmsName, name, sizeof name - 1, &length) : -1;
    // Gives back just the reference dlopen took; the plugin's own keeps the library loaded.
    dlclose(manager);
    // 0 and 1 are ODBC's success and success with information; the -1 above stands for a question
    // that could not be asked.
    return rc == 0 || rc == 1 ? QString::fromUtf8(name) : QString();
}

}  // namespace

// Table and field names cannot be bound as values and are joined into the SQL text, so quotes,
// semicolons, parentheses and hyphens are refused here. Dots, brackets and spaces let "dbo.[Mi
// tabla]" through; accented letters do not pass, nor does a name that is empty or just spaces.
bool isSafeSqlName(const QString& name) {
    // Checked on every lookup, so by hand rather than with a regular expression.
    bool blank = true;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '@' ||
                        u == '#' || u == '$' || u == '.' || u == '[' || u == ']' || u == ' ';
        if (!ok) return false;
        if (u != ' ') blank = false;
    }
    return !blank;
}

QString DataAccess::DefaultProvider() const { return providerFor(Provider, Server); }

// The file of a database name, or an empty string when the name is not acceptable. The pattern
// takes no slash, so the name cannot hold a path: "ventas" gives "ventas.db" in the data folder,
// "Ventas.DB" stays as written, and "a..b" is refused.
QString DataAccess::embeddedPath(const QString& database) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*$"));
    const QString name = database.trimmed();
    if (!plain.match(name).hasMatch() || name.contains(QLatin1String(".."))) return QString();
    const QString file = name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".db");
    return DataFolder::file(file);
}

// Describes the connection without its password. openOdbc builds its own text to connect with, so
// a change here does not alter how the connection is made.
QString DataAccess::ConnectionString() const {
    const QString p = DefaultProvider();
    if (p == QLatin1String("SQLITE")) return QStringLiteral("Provider=SQLITE;Data Source=%1").arg(embeddedPath(Database));
    if (p == QLatin1String("ORACLE"))
        return QStringLiteral("Provider=ORACLE;Data Source=%1;User ID=%2").arg(QString(Server).remove(QLatin1Char('#')), User);
    return QStringLiteral("Provider=SQLSERVER;Data Source=%1;Initial Catalog=%2;User ID=%3").arg(Server, Database, User);
}

// The arguments are not used: what to open comes from the object's own fields. The old connection
// is closed first, so a failed attempt does not leave the program on the previous database.
bool DataAccess::Connect(bool, int, const QString&, bool, bool) {
    connection_.Close();
    const QString p = DefaultProvider();
    if (p == QLatin1String("SQLITE")) return openSqlite();
    return openOdbc(p == QLatin1String("ORACLE"));
}

bool DataAccess::openSqlite() {
    const QString path = embeddedPath(Database);
    if (path.isEmpty()) {
        connection_.Errors().add({SqlServerNumbers::Other,
                                  QStringLiteral("El nombre de la base de datos \"%1\" no es válido.").arg(Database),
                                  kDataAccessSource, QString()});
        return false;
    }
    // SQLite makes a missing file when it opens it, so without this test a mistyped name would
    // give a new, empty database instead of an error.
    if (!CreateIfMissing && !QFileInfo::exists(path)) {
        connection_.Errors().add({SqlServerNumbers::Other,
                                  QStringLiteral("La base de datos \"%1\" no existe.").arg(Database), kDataAccessSource,
                                  QString()});
        return false;
    }
    DataFolder::createPrivateFile(path);  // SQLite gives its -wal and -shm the database's mode
    // The engine's allocation statistics take a lock around every allocation it makes (a copy
    // of each text read, each function's result) and nothing here reads them. Settable only
    // before the engine's first use, so once, before the first connection opens.
    static const bool sinEstadisticas = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)sinEstadisticas;
    connection_.dialect_ = SqlDialect::SQLite;
    // Qt keeps its connections in one list for the whole process, and adding a name already there
    // replaces that connection. A fresh identifier keeps several DataAccess objects apart.
    connection_.connectionName_ = QStringLiteral("buzon-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    connection_.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_.connectionName_);
    connection_.db_.setDatabaseName(path);
    // CommandTimeout is in seconds and SQLite's wait for a lock in milliseconds: 30 becomes 30000.
    connection_.sqliteBusyMs_ = connection_.CommandTimeout * 1000;
    connection_.db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(connection_.sqliteBusyMs_));
    if (!connection_.db_.open()) {
        connection_.Errors().add(
            {SqlServerNumbers::Other, connection_.db_.lastError().text(), kDataAccessSource, QString()});
        connection_.Close();
        return false;
    }
    const QVariant h = connection_.db_.driver()->handle();
    // The engine's own handle is needed to register functions and to prepare statements without
    // Qt. A driver that gives another type leaves it null, which fails below like a failed
    // registration.
    sqlite3* handle = (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!handle || !SqlServerDialect::registerOn(handle)) {
        connection_.Errors().add({SqlServerNumbers::Other,
                                  QStringLiteral("No se pudieron registrar las funciones SQL."), kDataAccessSource,
                                  QString()});
        connection_.Close();
        return false;
    }
    // The plain code is the same for each broken constraint; the extended one tells a duplicate
    // key from a missing value.
    sqlite3_extended_result_codes(handle, 1);
    connection_.sqlite_ = std::make_unique<SqliteStatements>(handle);
    // Several workstations and the mail station share the file: readers must not block writers.
    // With the write-ahead log a commit is in the log file before it returns, so a program that
    // dies keeps every committed row; syncing the log to the disk at each commit as well would
    // only matter when the machine itself loses power (what that may cost is in the README).
    sqlite3_exec(handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // SQLite leaves foreign keys unchecked by default, and the setting belongs to the connection,
    // so it is made each time one opens.
    sqlite3_exec(handle, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    connection_.checkpointer_ = std::make_unique<SqliteCheckpointer>(handle, path);
    connection_.DefaultDatabase = Database;
    // Comes last because it works through connection_, which by now has its dialect, functions,
    // statements and settings. A schema that cannot be applied counts as a failed connection.
    if (!SchemaInstaller::apply(connection_)) {
        connection_.Close();
        return false;
    }
    return true;
}

// The argument is only the first idea of the dialect, from the provider; once connected, the name
// the engine gives for itself overrides it where it is recognised.
bool DataAccess::openOdbc(bool oracle) {
    connection_.dialect_ = oracle ? SqlDialect::Oracle : SqlDialect::SqlServer;
    connection_.connectionName_ = QStringLiteral("buzon-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    connection_.db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection_.connectionName_);
    // The "#" that marks an Oracle server for providerFor is no part of the name the driver must
    // look up.
    const QString server = QString(Server).remove(QLatin1Char('#')).trimmed();
    QString text;
    if (oracle) {
        text = QStringLiteral("DRIVER={%1};DBQ=%2;UID=%3;PWD=%4;")
                   .arg(qEnvironmentVariable("BUZON_ODBC_ORACLE", QStringLiteral("Oracle")), odbcValue(server), odbcValue(User), odbcValue(Password));
    } else {
        text = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;TDS_Version=7.4;ClientCharset=UTF-8;")
                   .arg(qEnvironmentVariable("BUZON_ODBC_SQLSERVER", QStringLiteral("FreeTDS")), odbcValue(server), odbcValue(Database),
                        odbcValue(User), odbcValue(Password));
    }
    connection_.db_.setDatabaseName(text);
    // The login timeout is in seconds, so it takes CommandTimeout as it is, unlike SQLite's wait.
    connection_.db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connection_.CommandTimeout));
    if (!connection_.db_.open()) {
        const QSqlError e = connection_.db_.lastError();
        connection_.Errors().add({nativeNumberFor(e, false), e.text(), kDataAccessSource, QString()});
        connection_.Close();
        return false;
    }
    const QString engine = odbcEngineName(connection_.db_);
    // A data source may lead to SQLite. The dialect is then SQLite although no SqliteStatements is
    // made here, which is why the methods below test the dialect and sqliteStatements()
    // separately.
    if (engine.contains(QLatin1String("SQLite"), Qt::CaseInsensitive)) connection_.dialect_ = SqlDialect::SQLite;
    else if (engine.contains(QLatin1String("Oracle"), Qt::CaseInsensitive)) connection_.dialect_ = SqlDialect::Oracle;
    else if (engine.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive)) connection_.dialect_ = SqlDialect::SqlServer;
    if (connection_.dialect_ == SqlDialect::SqlServer) {
        // Reads then neither wait for writers nor hold them up, at the price of seeing rows not
        // yet committed.
        QSqlQuery q(connection_.db_);
        q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"));
    }
    connection_.DefaultDatabase = Database;
    return true;
}

// Rewrites the suite's SQL for the engine that answers. Callers that keep statements use the text
// from before this step as their key, so a repeated statement skips the rewriting.
QString DataAccess::PrepareSql(const QString& sql) const {
    switch (connection_.dialect()) {
    case SqlDialect::SQLite: return SqlServerDialect::prepareForSqlite(sql);
    case SqlDialect::SqlServer: {
        // The admin tables live beside the others on our servers.
        static const QRegularExpression admin(QStringLiteral("@ADMIN_"), QRegularExpression::CaseInsensitiveOption);
        return QString(sql).replace(admin, QString());
    }
    case SqlDialect::Oracle: {
        static const QRegularExpression nolock(QStringLiteral("\\s*(with\\s*)?\\(\\s*nolock\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression dbo(QStringLiteral("\\bdbo\\."), QRegularExpression::CaseInsensitiveOption);
        // "FROM dbo.T WITH (NOLOCK)" becomes "FROM T": Oracle knows neither the hint nor that
        // owner. The word boundary keeps a longer name ending in "dbo" whole.
        return QString(sql).replace(nolock, QString()).replace(dbo, QString());
    }
    }
    return sql;
}

// Streams the rows only for a forward-only, read-only recordset. With other cursor or lock types
// it is not streamed, and a lock type other than read-only sets the last flag given to rs.open.
void DataAccess::OpenRecordset(const QString& sql, Recordset& rs, int cursorType, int lockType, const QVariantList& values) {
    // Closed before the connection is tested, so the recordset does not keep its old rows when
    // this raises.
    rs.Close();
    if (!Connected()) throw BuzonError(3709, QStringLiteral("La conexión no está abierta."), kDataAccessSource);
    const bool streamed = cursorType == Ado::adOpenForwardOnly && lockType == Ado::adLockReadOnly;
    if (streamed && connection_.sqliteStatements()) {
        // A read that runs again with other values (a lookup per line, per document) reuses
        // its statement: rewriting and preparing it cost more than the read itself.
        std::shared_ptr<SqliteStatement> kept = keptStatement(sql, true);
        // Copied out first, since kept is moved away in the call below.
        const QString text = kept->text();
        rs.open(&connection_, connection_.openRows(QString(), values, std::move(kept)), text, true, false);
        return;
    }
    const QString text = PrepareSql(sql);
    rs.open(&connection_, connection_.openRows(text, values), text, streamed, !streamed && lockType != Ado::adLockReadOnly);
}

// Looks the statement up by the caller's text and, when it is not there, rewrites, prepares and
// keeps it. With raise a failure goes out through fail, so those callers use the result without a
// null test; otherwise it is added to the error list and null comes back.
std::shared_ptr<SqliteStatement> DataAccess::keptStatement(const QString& sql, bool raise) {
    SqliteStatements* s = connection_.sqliteStatements();
    if (auto kept = s->findKept(sql)) return kept;
    DbError error;
    auto fresh = s->prepare(PrepareSql(sql), error, true);
    if (!fresh) {
        if (raise) connection_.fail(std::move(error), kDataAccessSource);
        connection_.Errors().add(std::move(error));
        return nullptr;
    }
    s->keep(sql, fresh);
    return fresh;
}

// Runs a text without values, which may be a batch. A failed statement does not stop the ones
// after it: the rows of those that succeeded are added up, and the result is false if one failed.
bool DataAccess::Execute(const QString& sql, long* rowsAffected) {
    if (rowsAffected) *rowsAffected = 0;
    if (!Connected()) {
        connection_.Errors().add(
            {SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."), kDataAccessSource, sql});
        return false;
    }
    long rows = 0;
    bool allOk = true;
    if (SqliteStatements* s = connection_.sqliteStatements()) {
        // A statement run before is kept by its text as written; a batch is split each time.
        std::shared_ptr<SqliteStatement> kept = s->findKept(sql);
        if (!kept) {
            const QStringList statements = SqlServerDialect::splitBatch(PrepareSql(sql));
            // A text that splits into no statements also comes this way: nothing runs, and the
            // result is true with 0 rows.
            if (statements.size() != 1) {
                for (const QString& statement : statements) {
                    long n = 0;
                    if (connection_.execute(statement, {}, &n)) rows += n;
                    else allOk = false;
                }
                if (rowsAffected) *rowsAffected = rows;
                return allOk;
            }
            DbError error;
            kept = s->prepare(statements.front(), error, true);
            if (!kept) {
                connection_.Errors().add(std::move(error));
                return false;
            }
            // Kept under the text as written, not the rewritten one, so the next call finds it
            // before rewriting or splitting anything.
            s->keep(sql, kept);
        }
        StatementLease lease(std::move(kept));
        allOk = connection_.execute(*lease, {}, &rows);
        if (rowsAffected) *rowsAffected = rows;
        return allOk;
    }
    const QString text = PrepareSql(sql);
    // Only the SQLite dialect has its batches split; SQL Server and Oracle get the text in one
    // piece.
    const QStringList statements = connection_.isSqlite() ? SqlServerDialect::splitBatch(text) : QStringList{text};
    for (const QString& statement : statements) {
        long n = 0;
        if (connection_.execute(statement, {}, &n)) rows += n;
        else allOk = false;
    }
    if (rowsAffected) *rowsAffected = rows;
    return allOk;
}

// Takes the text as a single statement and does not split it, since the values are bound to the
// marks of one statement.
bool DataAccess::Execute(const QString& sql, const QVariantList& values, long* rowsAffected) {
    if (rowsAffected) *rowsAffected = 0;
    if (!Connected()) {
        connection_.Errors().add(
            {SqlServerNumbers::Other, QStringLiteral("La conexión no está abierta."), kDataAccessSource, sql});
        return false;
    }
    if (connection_.sqliteStatements()) {
        auto kept = keptStatement(sql, false);
        if (!kept) return false;
        StatementLease lease(std::move(kept));
        return connection_.execute(*lease, values, rowsAffected);
    }
    return connection_.execute(PrepareSql(sql), values, rowsAffected);
}

// Execute for callers that want a failure raised: it relies on Execute having added the failure to
// the error list, from which raiseLast takes it.
long DataAccess::Run(const QString& sql, const QVariantList& values) {
    long rows = 0;
    if (!Execute(sql, values, &rows)) connection_.raiseLast(kDataAccessSource);
    return rows;
}

void DataAccess::RunBatch(const QString& sql) {
    DbErrors& errors = connection_.Errors();
    // Emptied first so that item 0 is this batch's own first failure. Execute goes on after a
    // failed statement, and later errors may just follow from that one.
    errors.Clear();
    if (Execute(sql)) return;
    // Copied out before the list is cleared; the failure then travels in the exception alone.
    DbError first = errors.empty() ? DbError{0, QStringLiteral("Error desconocido"), QString(), sql} : errors.Item(0);
    errors.Clear();
    throw DbFailure(std::move(first));
}

// Gives the last error in the list, or an empty text when there is none.
QString DataAccess::ConnectFailure() {
    const DbErrors& errors = connection_.Errors();
    return errors.empty() ? QString() : errors.Item(errors.Count() - 1).Description;
}

// The first column of the first row. With no row the variant is invalid, and a stored Null gives a
// null one, so isNull() is true for both. LookupValue passes the statement it has already found;
// other callers leave it to be looked up by text.
QVariant DataAccess::firstValue(const QString& sql, const QVariantList& values, std::shared_ptr<SqliteStatement> kept) {
    if (!Connected()) throw BuzonError(3709, QStringLiteral("La conexión no está abierta."), kDataAccessSource);
    // After the engine has ended a transaction, a read would run outside it while the caller still
    // believes it is inside, so it is refused.
    if (connection_.transactionEnded()) connection_.fail(DbConnection::refusal(sql), kDataAccessSource);
    if (connection_.sqliteStatements()) {
        StatementLease lease(kept ? std::move(kept) : keptStatement(sql, true));
        DbError error;
        if (!lease->bind(values, error)) connection_.fail(std::move(error), kDataAccessSource);
        sqlite3_stmt* st = lease->handle();
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) return QVariant();
        if (rc != SQLITE_ROW)
            connection_.fail(connection_.sqliteStatements()->lastError(lease->text()), kDataAccessSource);
        // The raw value points into the statement's current row, so it is converted before the
        // lease on the statement ends.
        const RawValue v = sqliteRawValue(st, 0);
        // A date column reads as a date, as it does through a recordset.
        if (v.kind == RawValue::Kind::Text) return ColumnValue::variant(v, lease->columns()->columns.front());
        // For these kinds the conversion does not look at the column, so a blank one spares
        // describing the statement's columns.
        return ColumnValue::variant(v, ColumnInfo());
    }
    QSqlQuery* query = connection_.cachedQuery(sql, PrepareSql(sql));
    if (!query) connection_.raiseLast(kDataAccessSource);
    for (int i = 0; i < values.size(); ++i) query->bindValue(i, connection_.toDatabase(values[i]));
    if (!query->exec()) {
        const QSqlError e = query->lastError();
        connection_.fail({nativeNumberFor(e, connection_.isSqlite()), e.databaseText(), kDataAccessSource, sql},
                         kDataAccessSource);
    }
    QVariant result;
    if (query->next()) {
        result = query->value(0);
        // SQLite through ODBC hands a stored date over as text, so its declared type is asked to
        // have it read as a date; with the other dialects the value passes unchanged.
        ColumnInfo column;
        column.date = connection_.isSqlite() && SqliteColumns::isDateType(SqliteColumns::declaredType(*query, 0));
        result = ColumnValue::variant(RawValue::ofVariant(result), column);
    }
    // The query stays cached for the next call, so its result is released here rather than left
    // open on the server.
    query->finish();
    return result;
}

// Gives the highest number in use plus one: 41 gives 42. The number is not reserved, so the caller
// must hold the transaction open from here until its row is inserted. The condition goes into the
// text as written, and values fill its marks.
qint64 DataAccess::NextId(const QString& table, const QString& field, const QString& condition, const QVariantList& values) {
    if (!isSafeSqlName(table) || !isSafeSqlName(field))
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("Nombre de tabla o campo no válido: %1.%2").arg(table, field),
                         kDataAccessSource);
    // The MAX read below must be serialised against other workstations doing the same. Our
    // transactions on SQLite hold the write lock from their start; through ODBC the driver begins
    // deferred, taking the lock only at the first write: write first (a statement that changes
    // nothing).
    if (connection_.isSqlite() && connection_.inTransaction())
        Run(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 0 = 1").arg(table, field));
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table);
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    const QVariant last = firstValue(sql, values);
    // MAX over no rows is Null, so the first number of an empty table or group is 1.
    return last.isNull() ? 1 : last.toLongLong() + 1;
}

namespace {

// A key value that selects nothing: Null or an empty text (numbers are never empty).
bool isEmptyKey(const QVariant& v) {
    // Numbers count as given even when zero, so a key of 0 is looked for like another.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Double:
        return false;
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isEmpty();
    default: return v.toString().isEmpty();
    }
}

}  // namespace

// A lookup runs thousands of times with the same names and another key: the text built for
// the last few shapes is reused as it is (it is also the kept statement's key), and their names
// were checked when it was built.
DataAccess::KeyedSelect& DataAccess::keyedSelect(const QString& what, const QString& table, const QString& keyField,
                                                 const QVariant& keyValue, int keyType, const QString& condition,
                                                 QVariantList& values) {
    const bool keyGiven = !isEmptyKey(keyValue);
    // Key type 8 binds the key as text, so 123 is sent as "123"; with other types it goes as it
    // came. It stands apart because a reused text needs its key bound again.
    auto bindKey = [&] { values << (keyType == 8 ? QVariant(keyValue.toString()) : keyValue); };
    for (KeyedSelect& k : keyedSelects_) {
        // Whether a key was given is part of the shape: without one the text has no "= ?", and the
        // same names would otherwise find a text with the wrong number of marks.
        if (k.keyGiven == keyGiven && k.what == what && k.table == table && k.keyField == keyField && k.condition == condition &&
            !k.sql.isEmpty()) {
            if (k.keyBound) bindKey();
            return k;
        }
    }
    if (!isSafeSqlName(table) || (what != QLatin1String("*") && !isSafeSqlName(what)))
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("Nombre de tabla o campo no válido: %1.%2").arg(table, what),
                         kDataAccessSource);
    const QString cond = condition.trimmed();
    // A condition that brings its own WHERE replaces the whole clause, and the key is then left
    // out. The character after the word is tested so that a field such as "WHEREABOUTS" is not
    // taken for it.
    const bool whereText =
        cond.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) && (cond.size() == 5 || cond.at(5).isSpace());
    // An empty key or key field drops the test on the key instead of matching nothing, so the
    // condition alone selects, or the whole table when there is none.
    const bool hasKey = !whereText && !keyField.trimmed().isEmpty() && keyGiven;
    if (hasKey && !isSafeSqlName(keyField))
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de campo no válido: %1").arg(keyField),
                         kDataAccessSource);
    QString sql;
    sql.reserve(what.size() + table.size() + keyField.size() + cond.size() + 40);
    sql += QLatin1String("SELECT ");
    sql += what;
    sql += QLatin1String(" FROM ");
    sql += table;
    if (whereText) {
        sql += QLatin1Char(' ');
        sql += cond;
    } else {
        if (hasKey) {
            sql += QLatin1String(" WHERE ");
            sql += keyField;
            sql += QLatin1String(" = ?");
            bindKey();
        }
        // The parentheses keep an OR inside the condition from escaping the key: key C with "A = 1
        // OR B = 2" gives "WHERE C = ? AND (A = 1 OR B = 2)".
        if (!cond.isEmpty()) {
            sql += hasKey ? QLatin1String(" AND (") : QLatin1String(" WHERE ");
            sql += cond;
            if (hasKey) sql += QLatin1Char(')');
        }
    }
    // The slots are refilled in turn, so the oldest text makes way. The reference returned holds
    // until its slot is refilled, and the new entry starts without a statement, so the old shape's
    // one is not used for it.
    KeyedSelect& k = keyedSelects_[nextKeyedSelect_++ % keyedSelects_.size()];
    k = KeyedSelect{what, table, keyField, condition, keyGiven, hasKey, sql, {}};
    return k;
}

std::shared_ptr<SqliteStatement> DataAccess::keptStatement(KeyedSelect& select) {
    // A statement closed with the connection has no handle; one in use by an open recordset
    // is busy: either way the kept statements are asked again, as for any other text.
    if (auto kept = select.kept.lock(); kept && !kept->busy && kept->handle()) return kept;
    auto kept = keptStatement(select.sql, true);
    // Remembered without owning it, hence the lock() above: a statement dropped elsewhere is
    // simply prepared again.
    select.kept = kept;
    return kept;
}

// Opens rs on the matching rows, standing on the first, and tells whether there is one. A
// recordset to be changed takes the general way with a dynamic cursor; a read-only one is
// streamed.
bool DataAccess::FindRecord(const QString& table, const QVariant& keyValue, const QString& keyField, Recordset& rs,
                            int keyType, const QString& condition, bool readOnly) {
    QVariantList values;
    static const QString all = QStringLiteral("*");
    KeyedSelect& select = keyedSelect(all, table, keyField, keyValue, keyType, condition, values);
    const QString sql = select.sql;
    if (!readOnly) {
        OpenRecordset(sql, rs, Ado::adOpenDynamic, Ado::adLockOptimistic, values);
        return !rs.Eof();
    }
    if (!connection_.sqliteStatements()) {
        OpenRecordset(sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, values);
        return !rs.Eof();
    }
    rs.Close();
    if (!Connected()) throw BuzonError(3709, QStringLiteral("La conexión no está abierta."), kDataAccessSource);
    // The same search runs again and again with another key: its statement is kept.
    rs.open(&connection_, connection_.openRows(QString(), values, keptStatement(select)), sql, true, false);
    return !rs.Eof();
}

QVariant DataAccess::LookupValue(const QString& table, const QVariant& keyValue, const QString& resultField,
                                 const QString& keyField, int keyType, const QString& condition) {
    QVariantList values;
    KeyedSelect& select = keyedSelect(resultField, table, keyField, keyValue, keyType, condition, values);
    // Without a connection this way is taken too, so that firstValue raises its own error;
    // keptStatement needs the connection's statements to be there.
    if (!Connected() || !connection_.sqliteStatements()) return firstValue(select.sql, values);
    return firstValue(select.sql, values, keptStatement(select));
}

// Reads the highest value without the write that NextId makes first, so it does not serve to
// number new rows. It is Null when no row matches.
QVariant DataAccess::MaxValue(const QString& table, const QString& field, const QString& condition) {
    if (!isSafeSqlName(table) || !isSafeSqlName(field))
        throw BuzonError(ErrorNumbers::Generic,
                         QStringLiteral("Nombre de tabla o campo no válido: %1.%2").arg(table, field),
                         kDataAccessSource);
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(field, table);
    if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
    return firstValue(sql, {});
}

// Writes a value as a literal for SQL text. Kind "@" asks for a number and gives NULL for a Null
// or a text that is none; other kinds give a quoted text, where a Null becomes '' and not NULL.
QString DataAccess::SqlValue(const QVariant& value, const QString& kind) const {
    if (kind == QLatin1String("@")) {
        if (value.isNull()) return QStringLiteral("NULL");
        bool ok = false;
        double d = 0;
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Double: case QMetaType::Float:
            d = value.toDouble();
            ok = true;
            break;
        default: {
            // Numbers written the suite's way (decimal comma) or the engine's way.
            QString t = value.toString().trimmed();
            // The order decides doubtful texts: where the locale has a decimal comma and groups
            // with dots, "12.500" is 12500 here, though the second reading would make it 12.5.
            d = QLocale().toDouble(t, &ok);
            if (!ok) d = QLocale::c().toDouble(t, &ok);
            break;
        }
        }
        // The shortest digits that read back as the same double, with a decimal point whatever the
        // locale.
        return ok ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("NULL");
    }
    QString text;
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        switch (connection_.dialect()) {
        case SqlDialect::SQLite: text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
        // SQL Server reads a date without hyphens alike under its different language and date
        // order settings.
        case SqlDialect::SqlServer: text = dt.toString(QStringLiteral("yyyyMMdd HH:mm:ss")); break;
        case SqlDialect::Oracle:
            // Returned at once, because the quotes here belong to the expression and must not be
            // doubled below.
            return QStringLiteral("TO_DATE('%1','YYYY-MM-DD HH24:MI:SS')").arg(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
    } else {
        text = value.toString();
    }
    // A quote inside the text would end the literal, so it is doubled: l'obra becomes 'l''obra'.
    text.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

int DataAccess::ReportError(const ErrorInfo& error, int buttons, const QString& routine) const {
    return ReportErrorToOperator(error, buttons, routine);
}
