#include "dataaccess/Recordset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <functional>

#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DbConnection.h"
#include "dataaccess/SqliteColumns.h"
#include "errors/ErrorInfo.h"

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void raise(int number, const QString& text) { throw BuzonError(number, text, kSource); }

[[noreturn]] void noCurrentRow() {
    raise(3021, QStringLiteral("BOF o EOF es verdadero, o el registro actual se eliminó; la operación necesita un registro actual."));
}

QString quoteName(const QString& name) { return QStringLiteral("[") + name + QStringLiteral("]"); }

}  // namespace

// --- Field -------------------------------------------------------------------------------

QVariant Field::Value() const { return owner_->fieldValue(index_); }
QString Field::Text() const { return CommonTools::NullToText(Value()); }
void Field::setValue(const QVariant& value) { owner_->setFieldValue(index_, value); }
void Field::AppendChunk(const QByteArray& chunk) { owner_->appendChunk(index_, chunk); }

// --- Recordset ---------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::Close() {
    query_.reset();
    open_ = false;
    fields_.clear();
    byName_.clear();
    dateColumns_.clear();
    current_.clear();
    pending_.clear();
    rows_.clear();
    position_ = 0;
    eof_ = bof_ = true;
    total_ = -1;
    editMode_ = EditMode::None;
    table_.clear();
    keyColumns_.clear();
}

void Recordset::describeColumns() {
    const QSqlRecord record = query_->record();
    fields_.clear();
    byName_.clear();
    dateColumns_.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        Ado::ColumnType t;
        const QString declared = conn_->isSqlite() ? SqliteColumns::declaredType(*query_, i) : QString();
        if (!declared.isEmpty()) {
            t = Ado::fromDeclaredType(declared);
        } else if (!conn_->isSqlite()) {
            t = Ado::fromOdbcType(f.typeID(), f.length());
        } else {
            // An expression: its type is what the engine computed.
            switch (f.metaType().id()) {
            case QMetaType::Int: case QMetaType::LongLong: t = {Ado::adInteger, 4}; break;
            case QMetaType::Double: t = {Ado::adDouble, 8}; break;
            case QMetaType::QByteArray: t = {Ado::adLongVarBinary, 2147483647}; break;
            default: t = {Ado::adVarWChar, 4000}; break;
            }
        }
        fields_.push_back(Field(this, i, f.name(), t.type, t.definedSize));
        byName_.insert(f.name().toLower(), i);
        if (conn_->isSqlite() && (t.type == Ado::adDBTimeStamp || t.type == Ado::adDBDate)) dateColumns_.push_back(i);
    }
}

void Recordset::readRow(std::vector<QVariant>& row) {
    const int n = static_cast<int>(fields_.size());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = query_->value(i);
    for (int i : dateColumns_) row[static_cast<size_t>(i)] = SqliteColumns::dateFromText(row[static_cast<size_t>(i)]);
}

bool Recordset::fetchFromQuery(std::vector<QVariant>& row) {
    if (streamEnd_ || !query_->next()) {
        streamEnd_ = true;
        return false;
    }
    readRow(row);
    return true;
}

void Recordset::attach(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql, const QVariantList& params,
                       bool streaming, bool editable) {
    Close();
    conn_ = conn;
    query_ = std::move(query);
    sql_ = sql;
    params_ = params;
    streaming_ = streaming;
    editable_ = editable;
    open_ = true;
    describeColumns();
}

void Recordset::openStreaming(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql,
                              const QVariantList& params) {
    attach(conn, std::move(query), sql, params, true, false);
    streamEnd_ = false;
    position_ = 0;
    if (fetchFromQuery(current_)) {
        bof_ = eof_ = false;
    } else {
        bof_ = eof_ = true;
        total_ = 0;
    }
}

void Recordset::openBuffered(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql,
                             const QVariantList& params, bool editable) {
    attach(conn, std::move(query), sql, params, false, editable);
    while (query_->next()) {
        rows_.emplace_back();
        readRow(rows_.back());
    }
    query_->finish();
    total_ = static_cast<long>(rows_.size());
    position_ = 0;
    bof_ = eof_ = rows_.empty();
    if (editable_) findKeyColumns();
}

const std::vector<QVariant>* Recordset::currentRow() const {
    if (!open_ || eof_ || bof_) return nullptr;
    if (streaming_) return &current_;
    if (position_ < 0 || position_ >= static_cast<long>(rows_.size())) return nullptr;
    return &rows_[static_cast<size_t>(position_)];
}

void Recordset::requireRow() const {
    if (!currentRow()) noCurrentRow();
}

bool Recordset::Bof() const { return bof_; }
bool Recordset::Eof() const { return eof_; }

void Recordset::MoveNext() {
    if (editMode_ != EditMode::None) Update();
    if (eof_) noCurrentRow();
    bof_ = false;
    ++position_;
    if (streaming_) {
        if (!pending_.empty()) {
            current_ = std::move(pending_.front());
            pending_.pop_front();
        } else if (!fetchFromQuery(current_)) {
            eof_ = true;
            total_ = position_;
        }
    } else if (position_ >= static_cast<long>(rows_.size())) {
        eof_ = true;
        position_ = static_cast<long>(rows_.size());
    }
}

void Recordset::MovePrevious() {
    if (editMode_ != EditMode::None) Update();
    if (streaming_) raise(3219, QStringLiteral("La operación no está permitida en un conjunto de registros de sólo avance."));
    if (bof_) noCurrentRow();
    eof_ = false;
    --position_;
    if (position_ < 0) {
        position_ = -1;
        bof_ = true;
    }
}

void Recordset::MoveFirst() {
    if (editMode_ != EditMode::None) Update();
    if (!open_) noCurrentRow();
    if (streaming_) {
        if (position_ == 0 && !eof_) return;
        if (total_ == 0) return;
        // Forward-only: going back means running the query again, as the engine would.
        pending_.clear();
        streamEnd_ = false;
        if (!query_->exec()) conn_->raiseLast(kSource);
        position_ = 0;
        if (fetchFromQuery(current_)) {
            bof_ = eof_ = false;
        } else {
            bof_ = eof_ = true;
        }
        return;
    }
    position_ = 0;
    bof_ = eof_ = rows_.empty();
}

void Recordset::MoveLast() {
    if (editMode_ != EditMode::None) Update();
    if (streaming_) {
        if (eof_ && bof_) return;
        if (eof_) noCurrentRow();
        std::vector<QVariant> row;
        while (!pending_.empty() || !streamEnd_) {
            if (!pending_.empty()) {
                current_ = std::move(pending_.front());
                pending_.pop_front();
                ++position_;
            } else if (fetchFromQuery(row)) {
                current_ = std::move(row);
                ++position_;
            }
        }
        total_ = position_ + 1;
        return;
    }
    if (rows_.empty()) return;
    position_ = static_cast<long>(rows_.size()) - 1;
    bof_ = eof_ = false;
}

long Recordset::RecordCount() {
    if (!open_) return -1;
    if (total_ >= 0) return total_;
    // Forward-only: read the rest now and serve it from memory afterwards.
    std::vector<QVariant> row;
    while (fetchFromQuery(row)) pending_.push_back(std::move(row));
    total_ = eof_ ? position_ : position_ + 1 + static_cast<long>(pending_.size());
    return total_;
}

long Recordset::AbsolutePosition() const { return currentRow() ? position_ + 1 : 0; }

Field& Recordset::Fields(int index) {
    if (index < 0 || index >= static_cast<int>(fields_.size()))
        raise(3265, QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de orden pedido (%1).").arg(index));
    return fields_[static_cast<size_t>(index)];
}

Field& Recordset::Fields(const QString& name) {
    const auto it = byName_.constFind(name.toLower());
    if (it == byName_.constEnd())
        raise(3265, QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de orden pedido (%1).").arg(name));
    return fields_[static_cast<size_t>(*it)];
}

bool Recordset::hasField(const QString& name) const { return byName_.contains(name.toLower()); }

QVariant Recordset::fieldValue(int index) const {
    if (editMode_ != EditMode::None) return editRow_[static_cast<size_t>(index)];
    const auto* row = currentRow();
    if (!row) noCurrentRow();
    return (*row)[static_cast<size_t>(index)];
}

void Recordset::setFieldValue(int index, const QVariant& value) {
    if (!editable_) raise(3251, QStringLiteral("El conjunto de registros es de sólo lectura: no admite cambios."));
    if (editMode_ == EditMode::None) {
        requireRow();
        editRow_ = *currentRow();
        dirty_.assign(fields_.size(), false);
        editMode_ = EditMode::Edit;
    }
    editRow_[static_cast<size_t>(index)] = value;
    dirty_[static_cast<size_t>(index)] = true;
}

void Recordset::appendChunk(int index, const QByteArray& chunk) {
    QByteArray data;
    if (editMode_ != EditMode::None) data = editRow_[static_cast<size_t>(index)].toByteArray();
    else if (currentRow()) data = (*currentRow())[static_cast<size_t>(index)].toByteArray();
    data.append(chunk);
    setFieldValue(index, data);
}

void Recordset::findKeyColumns() {
    static const QRegularExpression fromTable(
        QStringLiteral("\\bFROM\\s+((?:\\[[^\\]]+\\]|[\\w@#$]+)(?:\\.(?:\\[[^\\]]+\\]|[\\w@#$]+))*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = fromTable.match(sql_);
    if (!m.hasMatch()) return;
    QString t = m.captured(1);
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) t = t.mid(dot + 1);
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    table_ = t;
    const QSqlIndex pk = conn_->database().primaryIndex(table_);
    for (int i = 0; i < pk.count(); ++i) {
        if (hasField(pk.fieldName(i))) keyColumns_ << pk.fieldName(i);
    }
    if (keyColumns_.size() != pk.count()) keyColumns_.clear();
}

void Recordset::AddNew() {
    if (!editable_) raise(3251, QStringLiteral("El conjunto de registros es de sólo lectura: no admite cambios."));
    if (editMode_ != EditMode::None) Update();
    editRow_.assign(fields_.size(), QVariant());
    dirty_.assign(fields_.size(), false);
    editMode_ = EditMode::Add;
}

void Recordset::CancelUpdate() {
    editMode_ = EditMode::None;
    editRow_.clear();
    dirty_.clear();
}

namespace {

// The WHERE clause that finds the row as it was read: by key when the table has one, else by
// every column (a NULL compares with IS NULL).
QString whereForRow(const std::vector<Field>& fields, const QStringList& keys, const std::vector<QVariant>& row,
                    QVariantList& values, const std::function<int(const QString&)>& indexOf) {
    QStringList parts;
    auto add = [&](int i) {
        const QVariant& v = row[static_cast<size_t>(i)];
        const QString name = quoteName(fields[static_cast<size_t>(i)].Name());
        if (v.isNull()) {
            parts << name + QStringLiteral(" IS NULL");
        } else {
            parts << name + QStringLiteral(" = ?");
            values << v;
        }
    };
    if (!keys.isEmpty()) {
        for (const QString& k : keys) add(indexOf(k));
    } else {
        for (size_t i = 0; i < fields.size(); ++i) add(static_cast<int>(i));
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

void Recordset::Update() {
    if (editMode_ == EditMode::None) return;
    if (table_.isEmpty()) raise(3251, QStringLiteral("No se puede actualizar: la consulta no lee una tabla."));
    auto indexOf = [this](const QString& name) { return byName_.value(name.toLower(), -1); };
    QSqlQuery q(conn_->database());
    QVariantList values;
    QString sql;
    if (editMode_ == EditMode::Add) {
        QStringList names, marks;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!dirty_[i]) continue;
            names << quoteName(fields_[i].Name());
            marks << QStringLiteral("?");
            values << editRow_[i];
        }
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table_))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(table_), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (!conn_->run(q, sql, values)) conn_->raiseLast(kSource);
        // A key the engine numbered (an identity column) becomes visible on the new row.
        const QVariant id = q.lastInsertId();
        for (const QString& k : keyColumns_) {
            const int i = indexOf(k);
            if (i >= 0 && editRow_[static_cast<size_t>(i)].isNull() && id.isValid()) editRow_[static_cast<size_t>(i)] = id;
        }
        rows_.push_back(editRow_);
        position_ = static_cast<long>(rows_.size()) - 1;
        total_ = static_cast<long>(rows_.size());
        bof_ = eof_ = false;
    } else {
        QStringList sets;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!dirty_[i]) continue;
            sets << quoteName(fields_[i].Name()) + QStringLiteral(" = ?");
            values << editRow_[i];
        }
        if (!sets.isEmpty()) {
            const auto& original = rows_[static_cast<size_t>(position_)];
            const QString where = whereForRow(fields_, keyColumns_, original, values, indexOf);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteName(table_), sets.join(QStringLiteral(", ")), where);
            if (!conn_->run(q, sql, values)) conn_->raiseLast(kSource);
            if (q.numRowsAffected() == 0) {
                CancelUpdate();
                raise(-2147217864, QStringLiteral("No se encuentra la fila para actualizar: otro usuario la cambió o la borró."));
            }
        }
        rows_[static_cast<size_t>(position_)] = editRow_;
    }
    CancelUpdate();
}

void Recordset::Delete() {
    if (!editable_) raise(3251, QStringLiteral("El conjunto de registros es de sólo lectura: no admite cambios."));
    CancelUpdate();
    requireRow();
    auto indexOf = [this](const QString& name) { return byName_.value(name.toLower(), -1); };
    QVariantList values;
    const QString where = whereForRow(fields_, keyColumns_, rows_[static_cast<size_t>(position_)], values, indexOf);
    QSqlQuery q(conn_->database());
    if (!conn_->run(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(table_), where), values)) conn_->raiseLast(kSource);
    rows_.erase(rows_.begin() + position_);
    total_ = static_cast<long>(rows_.size());
    if (position_ >= total_) eof_ = true;
    if (rows_.empty()) bof_ = eof_ = true;
}
