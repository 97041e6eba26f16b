#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "dataaccess/ColumnValue.h"

class Recordset;

// One column of a recordset, read (and, on an editable recordset, written) on the current row.
// The value stays in the engine's form until it is read: IsNull converts nothing, Text makes a
// string only, Date parses the stored date only when it is asked.
class Field {
public:
    const QString& Name() const { return name_; }
    int Type() const { return type_; }
    int DefinedSize() const { return definedSize_; }
    QVariant Value() const;             // null QVariant for NULL
    bool IsNull() const;
    QString Text() const;               // the value as text, "" for NULL
    // The same text as UTF-8 bytes, not converted when the engine stores it as text: for
    // callers that compare, hash or write bytes (UIDLs, exports). Valid until the row moves.
    QByteArrayView Utf8() const;
    double Number() const;              // the value as a number, 0 for NULL or a text that is none
    QDateTime Date() const;             // the value as a date-time, invalid for NULL or no date
    // The value as the engine holds it, and its column: for callers that write thousands of
    // values and convert each only as far as they need (ColumnValue). Valid until the row moves.
    RawValue Raw() const;
    const ColumnInfo& Column() const;
    void setValue(const QVariant& value);  // editable recordsets only
    void AppendChunk(const QByteArray& chunk);

private:
    friend class Recordset;
    Field(Recordset* owner, int index, QString name, int type, int size)
        : owner_(owner), index_(index), name_(std::move(name)), type_(type), definedSize_(size) {}
    Recordset* owner_;
    int index_;
    QString name_;
    int type_;
    int definedSize_;
    mutable QByteArray converted_;  // Utf8() of a value that is not stored text
};
