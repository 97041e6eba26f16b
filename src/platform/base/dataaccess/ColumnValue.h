#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <variant>
#include <vector>

// The columns of a result and their values as the engine hands them over. A value stays in
// the engine's form (an integer, a real, UTF-8 text, bytes) until a field is read, and is
// converted then into what the field asks for: a Null test converts nothing, a text becomes
// UTF-16 only when it is read as text, a stored date is parsed only when its value is asked.

struct ColumnInfo {
    QString name;
    int type = 0;           // ADO type code
    int definedSize = 0;
    bool date = false;      // SQLite: the stored ISO text reads back as a date
    bool typeFromValue = false;  // no declared type (an expression): typed by the first row's value
};

// The described columns of a statement, shared by every recordset opened on it.
struct ColumnSet {
    std::vector<ColumnInfo> columns;
    QHash<QString, int> byName;  // names as the engine gives them
    // The column named `name` ignoring case, -1 when there is none.
    int indexOf(const QString& name) const;
};

// A value of the current row, valid until the row moves. Text is UTF-8.
struct RawValue {
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob, Variant };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr;  // Text and Blob
    qsizetype size = 0;
    const QVariant* variant = nullptr;  // a value Qt SQL read, or one the program set

    static RawValue ofVariant(const QVariant& v) {
        RawValue r;
        r.kind = Kind::Variant;
        r.variant = &v;
        return r;
    }
};

// A value kept beyond its row (buffered recordsets, rows read ahead), still unconverted.
class KeptValue {
public:
    KeptValue() = default;
    explicit KeptValue(const RawValue& raw);
    explicit KeptValue(QVariant value) : value_(std::move(value)) {}
    RawValue raw() const;

private:
    struct Text { QByteArray utf8; };
    struct Blob { QByteArray bytes; };
    std::variant<std::monostate, qint64, double, Text, Blob, QVariant> value_;
};
using KeptRow = std::vector<KeptValue>;

namespace ColumnValue {
QString textSlow(const RawValue& v, const ColumnInfo& column);
double numberSlow(const RawValue& v, const ColumnInfo& column);

// What Qt SQL gives for the value (a Null is a null QString variant, whole numbers qlonglong,
// reals double, texts QString, blobs QByteArray), a stored date as a QDateTime.
QVariant variant(const RawValue& v, const ColumnInfo& column);
inline bool isNull(const RawValue& v) {
    return v.kind == RawValue::Kind::Variant ? v.variant->isNull() : v.kind == RawValue::Kind::Null;
}
// The value as text, "" for Null (CommonTools::NullToText of the variant).
inline QString text(const RawValue& v, const ColumnInfo& column) {
    if (v.kind == RawValue::Kind::Text && !column.date) return QString::fromUtf8(v.data, v.size);
    return textSlow(v, column);
}
// The value as a number, 0 for Null or a text that is no number.
inline double number(const RawValue& v, const ColumnInfo& column) {
    switch (v.kind) {
    case RawValue::Kind::Integer: return static_cast<double>(v.integer);
    case RawValue::Kind::Real: return v.real;
    case RawValue::Kind::Null: return 0;
    default: return numberSlow(v, column);
    }
}
// The value as a date-time; invalid for Null or a text that is no date.
QDateTime date(const RawValue& v, const ColumnInfo& column);
}  // namespace ColumnValue
