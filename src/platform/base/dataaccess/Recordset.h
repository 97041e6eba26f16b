#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

#include "dataaccess/ColumnValue.h"
#include "dataaccess/Field.h"

class DbConnection;
class RowSource;
class SqliteStatement;

// The rows of a query, ADO style: it stands on the first row after opening (BOF and EOF both
// true when there is none), moves, counts and gives fields by name ignoring case.
// Forward-only read-only recordsets stream their rows from the engine; RecordCount reads the
// rest into memory only when it is asked. Other cursor types read all rows at open, and with
// an optimistic lock they are editable: AddNew/Update/Delete become INSERT/UPDATE/DELETE by key
// on the one table the query reads.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const { return open_; }
    void Close();

    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long RecordCount();
    long AbsolutePosition() const;  // 1-based, as ADO; 0 when not on a row

    int FieldCount() const { return open_ ? static_cast<int>(fields_.size()) : 0; }
    Field& Fields(int index);
    Field& Fields(const QString& name);   // raises error 3265 when there is no such column
    bool hasField(const QString& name) const;
    QVariant value(const QString& name) { return Fields(name).Value(); }
    QString text(const QString& name) { return Fields(name).Text(); }

    bool editable() const { return editable_; }
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

private:
    friend class DataAccess;
    friend class Field;
    enum class EditMode { None, Edit, Add };

    // Takes the rows of an executed statement: streamed (forward-only, read-only) or all read
    // now (buffered), editable or not.
    void open(DbConnection* conn, std::unique_ptr<RowSource> rows, const QString& sql, bool streaming, bool editable);
    void makeFields(bool onRow);
    KeptRow keepRow() const;
    bool onRow() const { return open_ && !eof_ && !bof_; }
    RawValue raw(int index) const;
    RawValue fieldRaw(int index) const;  // raw(), straight from the engine's row when it is current
    const ColumnInfo& column(int index) const { return columns_->columns[static_cast<size_t>(index)]; }
    QVariant fieldValue(int index) const;
    std::vector<QVariant> currentValues() const;
    void setFieldValue(int index, const QVariant& value);
    void appendChunk(int index, const QByteArray& chunk);
    void findKeyColumns();
    void fetchStreamed();

    DbConnection* conn_ = nullptr;
    std::unique_ptr<RowSource> rows_source_;
    std::shared_ptr<const ColumnSet> columns_;
    QString sql_;
    bool open_ = false;
    bool streaming_ = true;
    bool editable_ = false;
    std::vector<Field> fields_;
    std::shared_ptr<const ColumnSet> previousColumns_;  // what fields_ were made from
    bool fixedTypes_ = false;                         // ...and every type came from a declaration

    // Streaming state: the current row is the engine's own row (live) or one read ahead.
    bool live_ = false;
    SqliteStatement* sqliteRows_ = nullptr;  // the SQLite statement the rows come from, if they do
    SqliteStatement* liveRow_ = nullptr;     // set while its current row is ours: fields read it straight
    void setLive(bool live) {
        live_ = live;
        liveRow_ = live ? sqliteRows_ : nullptr;
    }
    KeptRow current_;
    std::deque<KeptRow> pending_;
    bool streamEnd_ = false;

    // Buffered state.
    std::vector<KeptRow> rows_;

    long position_ = 0;     // index of the current row
    bool eof_ = true;
    bool bof_ = true;
    long total_ = -1;       // known row count

    // Editing.
    QString table_;
    QStringList keyColumns_;
    EditMode editMode_ = EditMode::None;
    std::vector<QVariant> editRow_;
    std::vector<bool> dirty_;
};
