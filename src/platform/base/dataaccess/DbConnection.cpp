#include "dataaccess/DbConnection.h"

#include <QDateTime>
#include <QSqlQuery>

#include "errors/ErrorInfo.h"

DbConnection::~DbConnection() { Close(); }

bool DbConnection::isOpen() const { return db_.isValid() && db_.isOpen(); }

void DbConnection::Close() {
    cache_.clear();
    if (connectionName_.isEmpty()) return;
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    transactionDepth_ = 0;
}

bool DbConnection::BeginTrans() {
    if (transactionDepth_ == 0 && !db_.transaction()) {
        errors_.add({nativeNumberFor(db_.lastError(), isSqlite()), db_.lastError().text(), QStringLiteral("DataAccess"), QStringLiteral("BEGIN TRANSACTION")});
        return false;
    }
    ++transactionDepth_;
    return true;
}

bool DbConnection::CommitTrans() {
    if (transactionDepth_ == 0) return false;
    if (--transactionDepth_ > 0) return true;
    if (!db_.commit()) {
        errors_.add({nativeNumberFor(db_.lastError(), isSqlite()), db_.lastError().text(), QStringLiteral("DataAccess"), QStringLiteral("COMMIT")});
        db_.rollback();
        return false;
    }
    return true;
}

bool DbConnection::RollbackTrans() {
    if (transactionDepth_ == 0) return false;
    transactionDepth_ = 0;
    return db_.rollback();
}

QSqlQuery* DbConnection::cachedQuery(const QString& sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second.get();
    if (cache_.size() >= 64) cache_.clear();
    auto query = std::make_unique<QSqlQuery>(db_);
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        const QSqlError e = query->lastError();
        errors_.add({nativeNumberFor(e, isSqlite()), e.databaseText().isEmpty() ? e.text() : e.databaseText(), QStringLiteral("DataAccess"), sql});
        return nullptr;
    }
    return cache_.emplace(sql, std::move(query)).first->second.get();
}

QVariant DbConnection::toDatabase(const QVariant& value) const {
    if (!isSqlite() || value.isNull()) return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("1899-12-30 HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

bool DbConnection::run(QSqlQuery& query, const QString& sql, const QVariantList& values, bool forwardOnly) {
    query.setForwardOnly(forwardOnly);
    bool ok = query.prepare(sql);
    if (ok) {
        for (int i = 0; i < values.size(); ++i) query.bindValue(i, toDatabase(values[i]));
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError e = query.lastError();
        QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        errors_.add({nativeNumberFor(e, isSqlite()), text, QStringLiteral("DataAccess"), sql});
    }
    return ok;
}

void DbConnection::raiseLast(const QString& source) const {
    if (errors_.empty()) throw DbFailure(DbError{SqlServerNumbers::Other, QStringLiteral("Error de base de datos"), source, QString()});
    DbError e = errors_.Item(errors_.Count() - 1);
    e.Source = source;
    throw DbFailure(std::move(e));
}
