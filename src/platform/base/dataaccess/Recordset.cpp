/*
 * Walks the rows of a query with a cursor and writes edits of the current row back to its table.
 * open() takes the first step of a row source, builds the fields, then either streams rows as the
 * engine yields them or copies the whole result into rows_. A Field asks its owner by column index
 * at each read, so what it returns follows the cursor. Changes gather in editRow_ and dirty_ until
 * Update() turns them into an INSERT or UPDATE; the Move methods call Update() first, while
 * Close() drops them. position_ counts from 0, and total_ is -1 while the row count is unknown.
 */
#include "dataaccess/Recordset.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlIndex>
#include <functional>

#include "dataaccess/AdoTypes.h"
#include "dataaccess/DbConnection.h"
#include "dataaccess/RowSource.h"
#include "dataaccess/SqliteValue.h"
#include "errors/ErrorInfo.h"

namespace {

[[noreturn]] void raise(int number, const QString& text) { throw BuzonError(number, text, kRecordsetSource); }

[[noreturn]] void noCurrentRow() {
    raise(3021, QStringLiteral("BOF o EOF es verdadero, o el registro actual se eliminó; la operación necesita un registro actual."));
}

[[noreturn]] void readOnly() {
    raise(3251, QStringLiteral("El conjunto de registros es de sólo lectura: no admite cambios."));
}

QString quoteName(const QString& name) { return QStringLiteral("[") + name + QStringLiteral("]"); }

// The type of a column without a declared type, from the value of the first row, as the
// engine computed it.
Ado::ColumnType typeOfValue(const RawValue& v) {
    switch (v.kind) {
    case RawValue::Kind::Integer: return {Ado::adInteger, 4};
    case RawValue::Kind::Real: return {Ado::adDouble, 8};
    case RawValue::Kind::Blob: return {Ado::adLongVarBinary, 2147483647};
    // Text lands here, and so does a NULL: a computed column whose first row is NULL is typed as
    // text for this open, even if later rows hold integers.
    default: return {Ado::adVarWChar, 4000};
    }
}

}  // namespace

// --- Field -------------------------------------------------------------------------------

// A streamed row of SQLite is read straight from the statement (gone once the connection
// closed: raw() says so); anything else through raw().
inline RawValue Recordset::fieldRaw(int index) const {
    if (liveRow_) {
        if (sqlite3_stmt* st = liveRow_->handle()) return sqliteRawValue(st, index);
    }
    return raw(index);
}

QVariant Field::Value() const { return ColumnValue::variant(owner_->fieldRaw(index_), owner_->column(index_)); }
bool Field::IsNull() const {
    // On a live row SQLite is asked for the column's type alone, so a long text or blob is not
    // fetched just to learn whether it is there.
    if (owner_->liveRow_) {
        if (sqlite3_stmt* st = owner_->liveRow_->handle()) return sqlite3_column_type(st, index_) == SQLITE_NULL;
    }
    return ColumnValue::isNull(owner_->raw(index_));
}
QString Field::Text() const { return ColumnValue::text(owner_->fieldRaw(index_), owner_->column(index_)); }
QByteArrayView Field::Utf8() const {
    const RawValue raw = owner_->fieldRaw(index_);
    const ColumnInfo& column = owner_->column(index_);
    // Text that is not a date is handed out as a view, without a copy. On a streamed row the bytes
    // belong to the engine and last until the next step, so a caller that moves on must copy them
    // first.
    if (raw.kind == RawValue::Kind::Text && !column.date) return QByteArrayView(raw.data, raw.size);
    // The view returned needs an owner, so the converted bytes stay in the field; the next
    // conversion on the same field replaces them.
    converted_ = ColumnValue::text(raw, column).toUtf8();
    return converted_;
}
double Field::Number() const { return ColumnValue::number(owner_->fieldRaw(index_), owner_->column(index_)); }
QDateTime Field::Date() const { return ColumnValue::date(owner_->fieldRaw(index_), owner_->column(index_)); }
RawValue Field::Raw() const { return owner_->fieldRaw(index_); }
const ColumnInfo& Field::Column() const { return owner_->column(index_); }
void Field::setValue(const QVariant& value) { owner_->setFieldValue(index_, value); }
void Field::AppendChunk(const QByteArray& chunk) { owner_->appendChunk(index_, chunk); }

// --- Recordset ---------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::Close() {
    rows_source_.reset();
    columns_.reset();  // the fields and previousColumns_ stay, for the next open on the same statement
    open_ = false;
    sqliteRows_ = nullptr;
    setLive(false);
    current_.clear();
    pending_.clear();
    rows_.clear();
    position_ = 0;
    // Both flags true is also how an empty result looks, so MoveNext() on a closed recordset
    // raises 3021.
    eof_ = bof_ = true;
    total_ = -1;
    editMode_ = EditMode::None;
    editRow_.clear();
    dirty_.clear();
    table_.clear();
    keyColumns_.clear();
}

void Recordset::makeFields(bool onRow) {
    auto columns = rows_source_->columns();
    // The same kept statement read again (FindRecord in a loop): its fields stand as they are,
    // unless a column is typed by its value.
    if (columns == previousColumns_ && fixedTypes_ && fields_.size() == columns->columns.size()) {
        // The Field objects are not rebuilt, so references a caller took from Fields() still stand
        // after this reopen.
        columns_ = std::move(columns);
        return;
    }
    columns_ = std::move(columns);
    // This second reference outlives Close(). It keeps the old column list alive, so a new list
    // cannot take the same address and pass for the old one in the comparison above.
    previousColumns_ = columns_;
    fixedTypes_ = true;
    const auto& cols = columns_->columns;
    fields_.clear();
    fields_.reserve(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        const ColumnInfo& c = cols[i];
        Ado::ColumnType t{c.type, c.definedSize};
        if (c.typeFromValue) {
            // One such column is enough to rule out reuse at the next open, because its type
            // depends on that run's first row. Without a first row the type the source gave stays.
            fixedTypes_ = false;
            if (onRow) t = typeOfValue(rows_source_->raw(static_cast<int>(i)));
        }
        fields_.push_back(Field(this, static_cast<int>(i), c.name, t.type, t.definedSize));
    }
}

// Copies the source's current row out of the engine, so it must run before the next call to
// next(). It counts columns by fields_, which is why open() calls makeFields() before keeping any
// row.
KeptRow Recordset::keepRow() const {
    KeptRow row;
    row.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) row.emplace_back(rows_source_->raw(static_cast<int>(i)));
    return row;
}

void Recordset::open(DbConnection* conn, std::unique_ptr<RowSource> rows, const QString& sql, bool streaming, bool editable) {
    Close();
    conn_ = conn;
    rows_source_ = std::move(rows);
    sql_ = sql;
    streaming_ = streaming;
    editable_ = editable;
    position_ = 0;
    // The first step runs the statement (SQLite reports a table dropped since the statement
    // was kept only here): a failure leaves the recordset closed, as a failed open must.
    bool first = false;
    try {
        first = rows_source_->next();
    } catch (...) {
        Close();
        throw;
    }
    open_ = true;
    makeFields(first);
    if (streaming_) {
        sqliteRows_ = rows_source_->sqliteRow();
        streamEnd_ = !first;
        setLive(first);
        bof_ = eof_ = !first;
        // An empty stream is known to have no rows at once; MoveFirst() relies on this 0 to avoid
        // running the query again.
        if (!first) total_ = 0;
        return;
    }
    if (first) {
        rows_.push_back(keepRow());
        while (rows_source_->next()) rows_.push_back(keepRow());
    }
    rows_source_->finish();
    total_ = static_cast<long>(rows_.size());
    bof_ = eof_ = rows_.empty();
    // Only a result read whole looks for its table. In a streamed one table_ stays empty, and
    // Update() refuses an edit with 3251.
    if (editable_) findKeyColumns();
}

RawValue Recordset::raw(int index) const {
    // The edit comes before the check for a current row: after AddNew() on an empty result there
    // is no row, yet the fields must read back what was just set.
    if (editMode_ != EditMode::None) return RawValue::ofVariant(editRow_[static_cast<size_t>(index)]);
    if (!onRow()) noCurrentRow();
    // A streamed row is either still in the engine (live_) or was copied to current_ by a read
    // ahead; once the engine has stepped past it, only the copy is right.
    if (streaming_) return live_ ? rows_source_->raw(index) : current_[static_cast<size_t>(index)].raw();
    if (position_ < 0 || position_ >= static_cast<long>(rows_.size())) noCurrentRow();
    return rows_[static_cast<size_t>(position_)][static_cast<size_t>(index)].raw();
}

QVariant Recordset::fieldValue(int index) const { return ColumnValue::variant(fieldRaw(index), column(index)); }

std::vector<QVariant> Recordset::currentValues() const {
    std::vector<QVariant> values;
    values.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) values.push_back(fieldValue(static_cast<int>(i)));
    return values;
}

// The next streamed row: one read ahead if there is one, else the engine's next.
void Recordset::fetchStreamed() {
    // Rows read ahead come before the engine's, or the order would break after a RecordCount() in
    // the middle of the stream.
    if (!pending_.empty()) {
        current_ = std::move(pending_.front());
        pending_.pop_front();
        setLive(false);
    } else if (!streamEnd_ && rows_source_->next()) {
        setLive(true);
    } else {
        // Remembers the end so that next() is not called again once it has returned false.
        streamEnd_ = true;
        setLive(false);
        eof_ = true;
    }
}

void Recordset::MoveNext() {
    if (editMode_ != EditMode::None) Update();
    if (eof_) noCurrentRow();
    bof_ = false;
    // It advances on the step past the end too, so at EOF it equals the row count: with three rows
    // it goes 0, 1, 2, then 3, and a stream takes total_ = 3 from it.
    ++position_;
    if (streaming_) {
        fetchStreamed();
        if (eof_) total_ = position_;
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
    // From EOF this lands on the last row: with three rows, 3 becomes 2. Before the first row it
    // rests at -1, from where MoveNext() reaches 0.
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
        // Still on the first row, so the query is not run again, even if later rows were already
        // read ahead.
        if (position_ == 0 && !eof_) return;
        if (total_ == 0) return;
        // Forward-only: going back means running the query again, as the engine would.
        pending_.clear();
        // Rows left from the earlier run must go before fetchStreamed(), which would otherwise
        // serve them ahead of the new run's first row.
        current_.clear();
        rows_source_->rerun();
        streamEnd_ = false;
        eof_ = false;
        position_ = 0;
        fetchStreamed();
        // The new run may find no rows where the earlier one did; fetchStreamed() has then set
        // eof_, and both flags must agree.
        bof_ = eof_;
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
        RecordCount();  // reads the rest ahead
        // Each row read ahead replaces the one before, so the last stays in current_. On the first
        // of four uncounted rows, three are pending and position_ goes from 0 to 3, which gives a
        // total of 4.
        while (!pending_.empty()) {
            current_ = std::move(pending_.front());
            pending_.pop_front();
            ++position_;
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
    // Forward-only: read the rest now and serve it from memory afterwards. The current row
    // is the engine's until the next step, so it is kept first.
    if (live_) {
        current_ = keepRow();
        setLive(false);
    }
    while (!streamEnd_ && rows_source_->next()) pending_.push_back(keepRow());
    streamEnd_ = true;
    // Counts the rows passed, the current one and those read ahead: on the third row (position_ 2)
    // with five pending, 2 + 1 + 5 = 8. At EOF position_ is already the count.
    total_ = eof_ ? position_ : position_ + 1 + static_cast<long>(pending_.size());
    return total_;
}

// Counts from 1; 0 means there is no current row.
long Recordset::AbsolutePosition() const { return onRow() ? position_ + 1 : 0; }

Field& Recordset::Fields(int index) {
    if (index < 0 || index >= FieldCount())
        raise(3265, QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de orden pedido (%1).").arg(index));
    return fields_[static_cast<size_t>(index)];
}

Field& Recordset::Fields(const QString& name) {
    // Close() drops columns_ but leaves fields_, so a name asked of a closed recordset is refused
    // here instead of finding a field of the earlier query.
    const int i = columns_ ? columns_->indexOf(name) : -1;
    if (i < 0)
        raise(3265, QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o número de orden pedido (%1).").arg(name));
    return fields_[static_cast<size_t>(i)];
}

bool Recordset::hasField(const QString& name) const { return columns_ && columns_->indexOf(name) >= 0; }

void Recordset::setFieldValue(int index, const QVariant& value) {
    if (!editable_) readOnly();
    if (editMode_ == EditMode::None) {
        if (!onRow()) noCurrentRow();
        // The first change copies the whole row, so unchanged fields still read correctly during
        // the edit. This must come before editMode_ is set, since raw() reads editRow_ from then
        // on.
        editRow_ = currentValues();
        dirty_.assign(fields_.size(), false);
        editMode_ = EditMode::Edit;
    }
    editRow_[static_cast<size_t>(index)] = value;
    // Marked even when the value equals the old one; Update() goes by this mark and does not
    // compare.
    dirty_[static_cast<size_t>(index)] = true;
}

void Recordset::appendChunk(int index, const QByteArray& chunk) {
    QByteArray data;
    // Within an edit the chunk joins what earlier chunks built up. The first chunk on a row read
    // from the table is added to the stored value and does not replace it; after AddNew() it
    // starts from nothing.
    if (editMode_ != EditMode::None) data = editRow_[static_cast<size_t>(index)].toByteArray();
    else if (onRow()) data = fieldValue(index).toByteArray();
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
    // Keeps the last part of a qualified name: "[dbo].[Clientes]" gives "[Clientes]", and then
    // "Clientes" without its brackets.
    if (dot >= 0) t = t.mid(dot + 1);
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    table_ = t;
    const QSqlIndex pk = conn_->database().primaryIndex(table_);
    for (int i = 0; i < pk.count(); ++i) {
        if (hasField(pk.fieldName(i))) keyColumns_ << pk.fieldName(i);
    }
    // Part of a compound key could match several rows, so unless the result holds all its columns
    // the key is not used and the row is found by comparing every column.
    if (keyColumns_.size() != pk.count()) keyColumns_.clear();
}

void Recordset::AddNew() {
    if (!editable_) readOnly();
    if (editMode_ != EditMode::None) Update();
    // The new row lives only in editRow_ until Update(): position_ does not move, so
    // CancelUpdate() returns to the row that was current.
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
            // Added behind what `values` already holds, because the marks are filled by position.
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

KeptRow keptRow(const std::vector<QVariant>& values) {
    KeptRow row;
    row.reserve(values.size());
    for (const QVariant& v : values) row.emplace_back(v);
    return row;
}

}  // namespace

void Recordset::Update() {
    if (editMode_ == EditMode::None) return;
    if (table_.isEmpty()) raise(3251, QStringLiteral("No se puede actualizar: la consulta no lee una tabla."));
    auto indexOf = [this](const QString& name) { return columns_->indexOf(name); };
    QVariantList values;
    QString sql;
    if (editMode_ == EditMode::Add) {
        QStringList names, marks;
        for (size_t i = 0; i < fields_.size(); ++i) {
            // Columns never set are left out of the INSERT, so the database applies its own
            // defaults instead of receiving NULL.
            if (!dirty_[i]) continue;
            names << quoteName(fields_[i].Name());
            marks << QStringLiteral("?");
            values << editRow_[i];
        }
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table_))
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(table_), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        qint64 id = 0;
        if (!conn_->execute(sql, values, nullptr, &id)) conn_->raiseLast(kRecordsetSource);
        // A key the engine numbered (an identity column) becomes visible on the new row.
        for (const QString& k : keyColumns_) {
            const int i = indexOf(k);
            if (i >= 0 && editRow_[static_cast<size_t>(i)].isNull() && id != 0) editRow_[static_cast<size_t>(i)] = id;
        }
        rows_.push_back(keptRow(editRow_));
        // The added row becomes the current one, at the end of rows_ whatever the query's order.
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
            // The row is looked for by its values as read, not as edited; otherwise a changed key
            // would search for a row that does not exist yet.
            std::vector<QVariant> original;
            original.reserve(fields_.size());
            for (const KeptValue& v : rows_[static_cast<size_t>(position_)])
                original.push_back(ColumnValue::variant(v.raw(), column(static_cast<int>(original.size()))));
            // Runs after the SET values are gathered: a new name on the row with key 7 gives "SET
            // [Nombre] = ? WHERE [Id] = ?" with the name first and 7 second.
            const QString where = whereForRow(fields_, keyColumns_, original, values, indexOf);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteName(table_), sets.join(QStringLiteral(", ")), where);
            long changed = 0;
            if (!conn_->execute(sql, values, &changed)) conn_->raiseLast(kRecordsetSource);
            if (changed == 0) {
                // The edit is dropped before raising, or the next Move would call Update() and
                // fail on the same row again.
                CancelUpdate();
                raise(-2147217864, QStringLiteral("No se encuentra la fila para actualizar: otro usuario la cambió o la borró."));
            }
        }
        rows_[static_cast<size_t>(position_)] = keptRow(editRow_);
    }
    // Reached only when nothing above raised, so an edit whose statement raised stays open and can
    // be corrected or cancelled.
    CancelUpdate();
}

void Recordset::Delete() {
    if (!editable_) readOnly();
    // Must come before currentValues(), which during an edit would return the edited values, and
    // the WHERE would not describe the stored row.
    CancelUpdate();
    if (!onRow()) noCurrentRow();
    auto indexOf = [this](const QString& name) { return columns_->indexOf(name); };
    QVariantList values;
    const QString where = whereForRow(fields_, keyColumns_, currentValues(), values, indexOf);
    if (!conn_->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(table_), where), values))
        conn_->raiseLast(kRecordsetSource);
    // position_ stays, so the following row becomes current: deleting the second of three leaves
    // position_ 1 on the former third, and a MoveNext() then passes over it. Deleting the last row
    // leaves the cursor at EOF.
    rows_.erase(rows_.begin() + position_);
    total_ = static_cast<long>(rows_.size());
    if (position_ >= total_) eof_ = true;
    if (rows_.empty()) bof_ = eof_ = true;
}
