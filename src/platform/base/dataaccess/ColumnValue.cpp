/*
 * Converts the engine's raw values into the variant, text, number or date a field asks for.
 * KeptValue copies a RawValue so that it outlives its row, and raw() hands it back as a RawValue
 * pointing into that copy, so kept and current values take the same conversions. Stored dates go
 * through one digit reader, used for UTF-8 from the engine and UTF-16 from Qt strings; where it
 * refuses a text, variant and textSlow give the text itself and date gives an invalid date-time.
 */
#include "dataaccess/ColumnValue.h"

#include "commontools/NumberText.h"

// The hash answers a name written as the engine gives it; another spelling of the case costs the
// scan, where the first matching column wins.
int ColumnSet::indexOf(const QString& name) const {
    const auto it = byName.constFind(name);
    if (it != byName.constEnd()) return *it;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Copies the bytes of texts and blobs, since raw.data is valid only until the row moves. A Null
// sets nothing and leaves value_ at its first alternative, which raw() reads back as Null.
KeptValue::KeptValue(const RawValue& raw) {
    switch (raw.kind) {
    case RawValue::Kind::Null: break;
    case RawValue::Kind::Integer: value_ = raw.integer; break;
    case RawValue::Kind::Real: value_ = raw.real; break;
    case RawValue::Kind::Text: value_ = Text{QByteArray(raw.data, raw.size)}; break;
    case RawValue::Kind::Blob: value_ = Blob{raw.data ? QByteArray(raw.data, raw.size) : QByteArray()}; break;
    case RawValue::Kind::Variant: value_ = *raw.variant; break;
    }
}

RawValue KeptValue::raw() const {
    RawValue r;
    // The case numbers are positions in value_'s list of types (1 whole number, 2 real, 3 Text, 4
    // Blob, 5 QVariant), so a change of that order must be made here too. What is returned points
    // into this object, which must outlive it unchanged.
    switch (value_.index()) {
    case 1:
        r.kind = RawValue::Kind::Integer;
        r.integer = std::get<1>(value_);
        break;
    case 2:
        r.kind = RawValue::Kind::Real;
        r.real = std::get<2>(value_);
        break;
    case 3: {
        const QByteArray& t = std::get<3>(value_).utf8;
        r.kind = RawValue::Kind::Text;
        r.data = t.constData();
        r.size = t.size();
        break;
    }
    case 4: {
        const QByteArray& b = std::get<4>(value_).bytes;
        r.kind = RawValue::Kind::Blob;
        r.data = b.isNull() ? nullptr : b.constData();
        r.size = b.size();
        break;
    }
    case 5:
        r.kind = RawValue::Kind::Variant;
        r.variant = &std::get<5>(value_);
        break;
    default: break;
    }
    return r;
}

namespace ColumnValue {

namespace {

// Both overloads give an unsigned code, so leerFecha tests bytes and UTF-16 units with the same
// comparisons.
unsigned code(char c) { return static_cast<unsigned char>(c); }
unsigned code(QChar c) { return c.unicode(); }

// A stored date's parts: stored as "YYYY-MM-DD HH:MM:SS" (or the date alone).
struct PartesFecha {
    // The time parts stay at zero for a date alone, which therefore reads as midnight.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
};

// Read digit by digit, since a format-driven parse costs more than the rest of a row's
// reading put together. False when the text is no valid date.
template <typename Char>
bool leerFecha(const Char* s, qsizetype size, PartesFecha& p) {
    auto digits = [s](int from, int count, int& out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            const unsigned c = code(s[i]);
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<int>(c - '0');
        }
        return true;
    };
    // The size is tested first, so the fixed positions 0 to 9 can be read without running past the
    // text.
    if (size < 10 || !digits(0, 4, p.y) || code(s[4]) != '-' || !digits(5, 2, p.mo) || code(s[7]) != '-' ||
        !digits(8, 2, p.d))
        return false;
    // The time needs the full 19 characters: "2024-03-15 08:05:00" gives 8, 5 and 0, and what
    // follows them, such as fractions of a second, is not read.
    if (size >= 19 && !(digits(11, 2, p.h) && digits(14, 2, p.mi) && digits(17, 2, p.se))) return false;
    // Digits in the right places are not enough: "2023-02-29" passes the tests above and is
    // refused here.
    return QDate::isValid(p.y, p.mo, p.d) && QTime::isValid(p.h, p.mi, p.se);
}

template <typename Char>
QDateTime parseDate(const Char* s, qsizetype size) {
    PartesFecha p;
    if (!leerFecha(s, size, p)) return {};
    return QDateTime(QDate(p.y, p.mo, p.d), QTime(p.h, p.mi, p.se));
}

// A stored date's text as NullToText gives it for the date value ("dd/MM/yyyy", and
// " HH:mm:ss" unless it is midnight), laid out from the stored digits: a list of thousands of
// dates otherwise builds and formats a date-time per cell. Empty when the text is no date
// (NullToText then gives the text itself).
QString dateText(const char* s, qsizetype size) {
    PartesFecha p;
    if (!leerFecha(s, size, p)) return {};
    const auto [y, mo, d, h, mi, se] = p;
    // Room for ten characters of date and nine of " HH:mm:ss".
    char16_t out[19];
    auto put = [&out](int at, int value, int width) {
        // Fills from the right, so short values get leading zeros: put(3, 7, 2) writes "07" at
        // positions 3 and 4.
        for (int i = width - 1; i >= 0; --i, value /= 10) out[at + i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, d, 2);
    out[2] = u'/';
    put(3, mo, 2);
    out[5] = u'/';
    put(6, y, 4);
    if (h == 0 && mi == 0 && se == 0) return QString(reinterpret_cast<const QChar*>(out), 10);
    out[10] = u' ';
    put(11, h, 2);
    out[13] = u':';
    put(14, mi, 2);
    out[16] = u':';
    put(17, se, 2);
    return QString(reinterpret_cast<const QChar*>(out), 19);
}

QVariant textVariant(const QString& s, const ColumnInfo& column) {
    if (column.date) {
        const QDateTime when = parseDate(s.constData(), s.size());
        if (when.isValid()) return when;
    }
    return s;
}

}  // namespace

QVariant variant(const RawValue& v, const ColumnInfo& column) {
    switch (v.kind) {
    case RawValue::Kind::Null: return QVariant(QMetaType::fromType<QString>());
    case RawValue::Kind::Integer: return QVariant(static_cast<qlonglong>(v.integer));
    case RawValue::Kind::Real: return QVariant(v.real);
    case RawValue::Kind::Text:
        if (column.date) {
            const QDateTime when = parseDate(v.data, v.size);
            if (when.isValid()) return when;
        }
        return QString::fromUtf8(v.data, v.size);
    case RawValue::Kind::Blob: return QByteArray(v.data, v.size);
    case RawValue::Kind::Variant:
        // A stored date that Qt SQL or the program handed over as a string is parsed like the
        // engine's own text.
        if (column.date && v.variant->typeId() == QMetaType::QString) return textVariant(v.variant->toString(), column);
        return *v.variant;
    }
    return {};
}

// Answers directly where the text can be had without building a variant; reals, blobs and the
// remaining variants go through NullToText at the end, so both ways must give the same text.
QString textSlow(const RawValue& v, const ColumnInfo& column) {
    switch (v.kind) {
    case RawValue::Kind::Null: return QString();
    case RawValue::Kind::Integer: return QString::number(v.integer);  // what the value's variant gives
    case RawValue::Kind::Text: {
        if (!column.date) return QString::fromUtf8(v.data, v.size);
        QString when = dateText(v.data, v.size);
        return when.isNull() ? QString::fromUtf8(v.data, v.size) : when;
    }
    case RawValue::Kind::Variant:
        if (!column.date && v.variant->typeId() == QMetaType::QString) return v.variant->toString();
        break;
    default: break;
    }
    return CommonTools::NullToText(variant(v, column));
}

double numberSlow(const RawValue& v, const ColumnInfo& column) {
    switch (v.kind) {
    case RawValue::Kind::Null: return 0;
    case RawValue::Kind::Integer: return static_cast<double>(v.integer);
    case RawValue::Kind::Real: return v.real;
    default: return variant(v, column).toDouble();
    }
}

// Parses a text whether or not the column is marked as a date, unlike variant: asking for a date
// is reason enough to try.
QDateTime date(const RawValue& v, const ColumnInfo& column) {
    switch (v.kind) {
    case RawValue::Kind::Null: return {};
    case RawValue::Kind::Text: return parseDate(v.data, v.size);
    case RawValue::Kind::Variant:
        if (v.variant->typeId() == QMetaType::QString) {
            const QString s = v.variant->toString();
            return parseDate(s.constData(), s.size());
        }
        return v.variant->toDateTime();
    default: return variant(v, column).toDateTime();
    }
}

}  // namespace ColumnValue
