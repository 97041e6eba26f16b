#include "commontools/NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

unsigned code(QChar c) { return c.unicode(); }
unsigned code(char16_t c) { return c; }

struct NumberParts {
    bool negative = false;
    QString whole;     // digits
    QString fraction;  // digits
};

// Reads the number texts the suite's users and files write: es-AR ("1.234,56"), plain
// ("1234,56") and the point form ("1234.56").
std::optional<NumberParts> parseNumber(const QString& text) {
    QString t = text.trimmed();
    NumberParts parts;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        parts.negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype points = t.count(QLatin1Char('.')), commas = t.count(QLatin1Char(','));
    QChar decimal, group;
    if (points > 0 && commas > 0) {
        const bool commaLast = t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'));
        decimal = commaLast ? QLatin1Char(',') : QLatin1Char('.');
        group = commaLast ? QLatin1Char('.') : QLatin1Char(',');
        if ((commaLast ? commas : points) != 1) return std::nullopt;
    } else if (points + commas == 1) {
        decimal = points ? QLatin1Char('.') : QLatin1Char(',');
    } else if (points + commas > 1) {
        group = points ? QLatin1Char('.') : QLatin1Char(',');
    }
    const qsizetype at = decimal.isNull() ? -1 : t.indexOf(decimal);
    parts.whole = at < 0 ? t : t.left(at);
    parts.fraction = at < 0 ? QString() : t.mid(at + 1);
    if (!group.isNull()) parts.whole.remove(group);
    if (parts.whole.isEmpty() && parts.fraction.isEmpty()) return std::nullopt;
    for (const QString* s : {&parts.whole, &parts.fraction}) {
        for (const QChar c : *s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        }
    }
    return parts;
}

// The value times 10^decimals as a whole number, rounded half away from zero on the decimal
// digits themselves (so "1,00005" rounds up, which a binary double would not). Nothing when it
// does not fit.
std::optional<qint64> scaled(const NumberParts& parts, int decimals) {
    QString digits = parts.whole + parts.fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    const bool roundUp = parts.fraction.size() > decimals && parts.fraction.at(decimals) >= QLatin1Char('5');
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    bool ok = false;
    qint64 value = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok) return std::nullopt;
    if (roundUp) {
        if (value == std::numeric_limits<qint64>::max()) return std::nullopt;
        ++value;
    }
    return parts.negative ? -value : value;
}

// A double as QLocale().toString(d, 'f', QLocale::FloatingPointShortest) writes it. Long lists
// and pages write thousands of amounts, and the locale's formatter costs several times what
// std::to_chars does for the same shortest digits; so where both give the same text (the
// locale writes plain digits without grouping, and the value is one whose fixed form holds
// just its shortest digits) the digits come from to_chars with the locale's decimal point and
// minus sign. Anything else goes to the locale.
struct LocaleSigns {
    char16_t point = u'.', minus = u'-';
    bool plain = false;
};

LocaleSigns signsOf(const QLocale& locale) {
    LocaleSigns s;
    const QString point = locale.decimalPoint(), minus = locale.negativeSign();
    s.plain = locale.zeroDigit() == QLatin1String("0") && point.size() == 1 && minus.size() == 1 &&
              (locale.numberOptions() & QLocale::OmitGroupSeparator);
    if (s.plain) {
        s.point = point.at(0).unicode();
        s.minus = minus.at(0).unicode();
    }
    return s;
}

// Most amounts have at most four decimals, and their shortest digits are those decimals: when
// d is the double nearest to r/10^4 and doubles lie closer than 10^-4 (below 2^36), that
// decimal is the only one of at most four decimals that reads as d, and any other that reads as
// d has more digits. So its fixed text (what to_chars writes, the point as '.') is laid out
// from the whole number r, without the general shortest search. The end of the text in
// `digits`, null for any other value.
const char* fourDecimals(double d, char* digits) {
    const double magnitude = std::fabs(d);
    if (!(magnitude >= 1e-4 && magnitude < 0x1p36)) return nullptr;
    const double r = std::round(d * 10000.0);
    if (r / 10000.0 != d) return nullptr;
    const auto scaled = static_cast<qint64>(std::fabs(r));
    char* p = digits;
    if (d < 0) *p++ = '-';
    p = std::to_chars(p, p + 24, scaled / 10000).ptr;
    qint64 fraction = scaled % 10000;
    if (fraction != 0) {
        int decimals = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
        *p++ = '.';
        for (int i = decimals - 1; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
        p += decimals;
    }
    return p;
}

// The text into `out` (room for NumberWriter::kMaxText), its length; -1 when the locale must
// write it.
int plainShortest(double d, const LocaleSigns& s, char16_t* out) {
    if (!s.plain) return -1;
    const double magnitude = std::fabs(d);
    if (!(magnitude >= 1e-15 && magnitude < 1e15)) return -1;
    char digits[CommonTools::NumberWriter::kMaxText];
    const char* end = fourDecimals(d, digits);
    if (!end) {
        const auto r = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
        if (r.ec != std::errc()) return -1;
        end = r.ptr;
    }
    int n = 0;
    for (const char* p = digits; p != end; ++p) out[n++] = *p == '.' ? s.point : *p == '-' ? s.minus : char16_t(*p);
    return n;
}

QString shortestText(double d) {
    const QLocale locale;
    static thread_local std::optional<std::pair<QLocale, LocaleSigns>> signs;
    if (!signs || !(signs->first == locale)) signs.emplace(locale, signsOf(locale));
    char16_t text[CommonTools::NumberWriter::kMaxText];
    const int n = plainShortest(d, signs->second, text);
    if (n >= 0) return QString(reinterpret_cast<const QChar*>(text), n);
    return locale.toString(d, 'f', QLocale::FloatingPointShortest);
}

// ToCurrency's reading of the common case straight from the characters: an optional sign,
// digits and at most one separator, nothing else (amounts as the program writes them).
// Nothing when the text is any other.
template <typename Char>
std::optional<double> plainCurrency(const Char* c, qsizetype n) {
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && (code(c[0]) == '-' || code(c[0]) == '+')) {
        negative = code(c[0]) == '-';
        i = 1;
    }
    qint64 whole = 0;
    int wholeDigits = 0, fractionDigits = 0, separators = 0;
    qint64 fraction = 0;  // the first four decimals
    bool roundUp = false, plain = true;
    for (; i < n && plain; ++i) {
        const unsigned u = code(c[i]);
        if (u >= '0' && u <= '9') {
            if (separators == 0) {
                whole = whole * 10 + (u - '0');
                plain = ++wholeDigits <= 14;
            } else {
                if (fractionDigits < 4) fraction = fraction * 10 + (u - '0');
                else if (fractionDigits == 4) roundUp = u >= '5';
                ++fractionDigits;
            }
        } else if (u == '.' || u == ',') {
            plain = ++separators == 1;
        } else {
            plain = false;
        }
    }
    if (!plain || wholeDigits + fractionDigits == 0) return std::nullopt;
    for (int k = std::min(fractionDigits, 4); k < 4; ++k) fraction *= 10;
    qint64 value = whole * 10000 + fraction + (roundUp ? 1 : 0);
    if (negative) value = -value;
    return static_cast<double>(value) / 10000.0;
}

}  // namespace

namespace CommonTools {

namespace {

void dosDigitos(QChar*& p, int v) {
    *p++ = QLatin1Char(static_cast<char>('0' + v / 10));
    *p++ = QLatin1Char(static_cast<char>('0' + v % 10));
}

// "dd/MM/yyyy", with " HH:mm:ss" when `hora` is given, written digit by digit: a list or a
// print buffer writes thousands of dates, and Qt reads its format text again for each. Dates
// outside the years 1 to 9999 go to Qt, which writes them its own way.
std::optional<QString> fechaTexto(const QDate& fecha, const QTime* hora) {
    const int anio = fecha.year();
    if (!fecha.isValid() || anio < 1 || anio > 9999 || (hora && !hora->isValid())) return std::nullopt;
    QString texto(hora ? 19 : 10, Qt::Uninitialized);
    QChar* p = texto.data();
    dosDigitos(p, fecha.day());
    *p++ = QLatin1Char('/');
    dosDigitos(p, fecha.month());
    *p++ = QLatin1Char('/');
    dosDigitos(p, anio / 100);
    dosDigitos(p, anio % 100);
    if (hora) {
        *p++ = QLatin1Char(' ');
        dosDigitos(p, hora->hour());
        *p++ = QLatin1Char(':');
        dosDigitos(p, hora->minute());
        *p++ = QLatin1Char(':');
        dosDigitos(p, hora->second());
    }
    return texto;
}

}  // namespace

QString NullToText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestText(value.toDouble());
    case QMetaType::QDate: {
        const QDate fecha = value.toDate();
        if (auto texto = fechaTexto(fecha, nullptr)) return *texto;
        return fecha.toString(QStringLiteral("dd/MM/yyyy"));
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        const QTime hora = when.time();
        const bool soloFecha = hora == QTime(0, 0);
        if (when.isValid()) {
            if (auto texto = fechaTexto(when.date(), soloFecha ? nullptr : &hora)) return *texto;
        }
        return soloFecha ? when.toString(QStringLiteral("dd/MM/yyyy"))
                         : when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

double ToCurrency(const QString& text) {
    if (const auto value = plainCurrency(text.constData(), text.size())) return *value;
    const auto parts = parseNumber(text);
    if (!parts) return 0;
    const auto value = scaled(*parts, 4);
    return value ? static_cast<double>(*value) / 10000.0 : 0;
}

double ToDouble(const QString& text) {
    const auto parts = parseNumber(text);
    if (!parts) return 0;
    const QString plain = (parts->negative ? QStringLiteral("-") : QString()) +
                          (parts->whole.isEmpty() ? QStringLiteral("0") : parts->whole) + QLatin1Char('.') +
                          (parts->fraction.isEmpty() ? QStringLiteral("0") : parts->fraction);
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0;
}

qint64 ToInteger(const QString& text) {
    const auto parts = parseNumber(text);
    if (!parts) return 0;
    return scaled(*parts, 0).value_or(0);
}

NumberWriter::NumberWriter() {
    const LocaleSigns s = signsOf(QLocale());
    point_ = s.point;
    minus_ = s.minus;
    plain_ = s.plain;
}

int NumberWriter::shortest(double d, char16_t* out) const { return plainShortest(d, {point_, minus_, plain_}, out); }

double NumberWriter::currency(double d) const {
    // An amount of at most four decimals reads back as itself: when d is the double nearest to
    // r/10^4 and doubles lie closer than 10^-4 (below 2^36), that decimal is the only one of at
    // most four decimals that reads as d, so it is the shortest text, and ToCurrency gives
    // r/10^4 again. The signs must be ones ToCurrency reads.
    const double magnitude = std::fabs(d);
    if (plain_ && (point_ == u',' || point_ == u'.') && minus_ == u'-' && magnitude >= 1e-4 && magnitude < 0x1p36) {
        const double r = std::round(d * 10000.0);
        if (r / 10000.0 == d) return d;
    }
    char16_t text[kMaxText];
    const int n = shortest(d, text);
    if (n < 0) return ToCurrency(NullToText(d));
    if (const auto value = plainCurrency(text, n)) return *value;
    return ToCurrency(QString(reinterpret_cast<const QChar*>(text), n));
}

}  // namespace CommonTools
