#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

#include "dataaccess/Field.h"

class DbConnection;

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

    bool Bof() const;
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    long RecordCount();
    long AbsolutePosition() const;  // 1-based, as ADO; 0 when not on a row

    int FieldCount() const { return static_cast<int>(fields_.size()); }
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

    void openStreaming(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql, const QVariantList& params);
    void openBuffered(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql, const QVariantList& params, bool editable);
    void attach(DbConnection* conn, std::unique_ptr<QSqlQuery> query, const QString& sql, const QVariantList& params,
                bool streaming, bool editable);
    void describeColumns();
    void readRow(std::vector<QVariant>& row);
    bool fetchFromQuery(std::vector<QVariant>& row);
    const std::vector<QVariant>* currentRow() const;
    void requireRow() const;
    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant& value);
    void appendChunk(int index, const QByteArray& chunk);
    void findKeyColumns();

    DbConnection* conn_ = nullptr;
    std::unique_ptr<QSqlQuery> query_;
    QString sql_;
    QVariantList params_;
    bool open_ = false;
    bool streaming_ = true;
    bool editable_ = false;

    std::vector<Field> fields_;
    QHash<QString, int> byName_;        // lower-case name -> index
    std::vector<int> dateColumns_;      // columns whose stored text becomes a date-time

    // Streaming state.
    std::vector<QVariant> current_;
    std::deque<std::vector<QVariant>> pending_;
    bool streamEnd_ = false;

    // Buffered state.
    std::vector<std::vector<QVariant>> rows_;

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
