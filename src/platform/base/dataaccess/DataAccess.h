#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>

#include "dataaccess/AdoTypes.h"
#include "dataaccess/DbConnection.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"

// One database connection of the suite's data-access component. An empty Server means the
// embedded SQLite database named by Database, a file of the data folder created with the
// schema on first open; a server name means SQL Server through ODBC; the provider "ORACLE"
// (a server written with a leading "#") means Oracle through ODBC.
// SQL text is written in the suite's SQL Server dialect and goes through PrepareSql.
class DataAccess {
public:
    DataAccess() = default;
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

    QString Provider;   // "SQLITE", "SQLSERVER" or "ORACLE"; empty: chosen from Server
    QString Server;
    QString Database;
    QString User;
    QString Password;
    // An embedded database that does not exist yet is created with the schema; the start-up
    // turns this off for the user's database, so a mistyped name does not make an empty one.
    bool CreateIfMissing = true;
    QString DefaultProvider() const;
    QString ConnectionString() const;  // never holds the password

    // Opens the connection with the properties above. False when it cannot be opened;
    // ConnectFailure() then says why.
    bool Connect(bool askWhenIncomplete = false, int mode = 3, const QString& connectionText = QString(),
                 bool flag = true, bool main = false);
    bool Connected() const { return connection_.isOpen(); }
    // Why the last Connect failed (the engine's text or our own); empty when nothing is known.
    QString ConnectFailure();
    void Disconnect() { connection_.Close(); }
    DbConnection& Connection() { return connection_; }
    SqlDialect dialect() const { return connection_.dialect(); }

    // Opens a recordset. Cursor 0 / lock 1: forward-only, read-only, streamed; cursor 2 (or 1, 3)
    // with lock 3: every row read, editable. `values` are bound to the statement's "?" marks.
    // A failure raises a BuzonError (and is in the error list too).
    void OpenRecordset(const QString& sql, Recordset& rs, int cursorType = Ado::adOpenForwardOnly,
                       int lockType = Ado::adLockReadOnly, const QVariantList& values = {});
    void CloseRecordset(Recordset& rs) { rs.Close(); }

    // The way to write: runs one statement with its bound values and returns the rows it
    // changed. A failure raises a DbFailure with the engine's number and text (and is in the
    // error list too, where the suite's ErrorActualizarDatos reads it: a caller that catches
    // and goes on clears the list). Several writes that belong together go inside one
    // Transaction.
    long Run(const QString& sql, const QVariantList& values = {});
    // A batch (as Execute takes it) whose every statement is tried, as the suite's batches
    // are; then the first failure, if any, is raised as a DbFailure ("Error desconocido" when
    // the engine gave none). The error list is left empty.
    void RunBatch(const QString& sql);

    // The suite's batch form: one statement or a batch (split into statements, literals may
    // hold line breaks). Failures are added to the error list, never raised; the other
    // statements still run. Returns true when every statement succeeded.
    [[nodiscard]] bool Execute(const QString& sql, long* rowsAffected = nullptr);
    // One statement with bound values; a failure is only added to the error list.
    [[nodiscard]] bool Execute(const QString& sql, const QVariantList& values, long* rowsAffected = nullptr);

    // The next number of a column numbered MAX + 1 (1 on an empty table), among the rows that
    // meet `condition` (with "?" marks bound to `values`). Call it inside the Transaction that
    // inserts the row: SQLite then holds the write lock from the read on, so two workstations
    // cannot take the same number. Raises on failure.
    qint64 NextId(const QString& table, const QString& field, const QString& condition = QString(),
                  const QVariantList& values = {});

    // True when `table` has a row whose `keyField` equals `keyValue` (bound, compared as text
    // for keyType 8, as a number for 3) and that meets `condition`; the recordset stands on it.
    // A condition that begins with "WHERE" replaces the key test and may end with ORDER BY.
    bool FindRecord(const QString& table, const QVariant& keyValue, const QString& keyField, Recordset& rs,
                    int keyType = 8, const QString& condition = QString(), bool readOnly = true);
    // The value of `resultField` in the first such row; a null QVariant when there is none.
    QVariant LookupValue(const QString& table, const QVariant& keyValue, const QString& resultField,
                         const QString& keyField, int keyType = 8, const QString& condition = QString());
    // The largest value of a column (null when the table is empty).
    QVariant MaxValue(const QString& table, const QString& field, const QString& condition = QString());

    // The SQL literal of a value: kind "'" quotes (apostrophes doubled; dates in the engine's
    // form), kind "@" gives a bare number (NULL when the text is no number).
    QString SqlValue(const QVariant& value, const QString& kind = QStringLiteral("'")) const;
    // The statement as this connection's engine must receive it.
    QString PrepareSql(const QString& sql) const;

    int ReportError(const ErrorInfo& error, int buttons = Dialogs::ErrorButtons, const QString& routine = QString()) const;

    static bool IsTextType(int t) { return Ado::IsTextType(t); }
    static bool IsNumericType(int t) { return Ado::IsNumericType(t); }
    static bool IsCurrencyType(int t) { return Ado::IsCurrencyType(t); }
    static bool IsBooleanType(int t) { return Ado::IsBooleanType(t); }
    static bool IsDateType(int t) { return Ado::IsDateType(t); }

    // The SQLite file behind an embedded database name (empty for names that are not plain).
    static QString embeddedPath(const QString& database);

    // Through Qt SQL even on SQLite: only for tests that compare both paths.
    void useQtSqlOnly(bool on) { connection_.useQtSqlOnly(on); }

private:
    bool openSqlite();
    bool openOdbc(bool oracle);
    // The statement kept for `sql` as written here (SQLite), prepared from its rewrite the
    // first time; a failure is raised, or (raise false) only added to the error list.
    std::shared_ptr<SqliteStatement> keptStatement(const QString& sql, bool raise);
    // The first column of the first row (null when there is none), through a kept statement.
    QVariant firstValue(const QString& sql, const QVariantList& values,
                        std::shared_ptr<SqliteStatement> kept = nullptr);
    struct KeyedSelect {
        QString what, table, keyField, condition;
        bool keyGiven = false;
        bool keyBound = false;
        QString sql;
        // The statement last kept for sql (SQLite): found again without hashing its text.
        std::weak_ptr<SqliteStatement> kept;
    };
    // "SELECT what FROM table" with the key test (its value added to `values`) and the
    // condition, as FindRecord and LookupValue describe them.
    KeyedSelect& keyedSelect(const QString& what, const QString& table, const QString& keyField,
                             const QVariant& keyValue, int keyType, const QString& condition, QVariantList& values);
    // The kept statement of a keyed select, as keptStatement gives it.
    std::shared_ptr<SqliteStatement> keptStatement(KeyedSelect& select);
    std::array<KeyedSelect, 4> keyedSelects_;
    unsigned nextKeyedSelect_ = 0;
    DbConnection connection_;
};

// A table or column name that comes from code or a configuration: letters, digits, "_", "@",
// "#", "$", dots and brackets only, so it cannot change what a statement does.
bool isSafeSqlName(const QString& name);
