// The T-SQL functions and the collation of the suite's SQL, as SQLite functions. Built twice:
// into the program (plain SQLite API) and into the loadable extension, where every call goes
// through the API table the extension entry received.
#ifdef BUZON_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <string_view>

#include "dataaccess/SqlServerDates.h"
#include "dataaccess/SqlServerFunctions.h"
#include "dataaccess/SqlServerText.h"

namespace SqlServerFunctions {
namespace {

using SqlServerDates::DateTime;
using SqlServerText::Utf8Reader;

std::atomic<ClockFn> g_clock{nullptr};

// ---------------------------------------------------------------- values and results

// Reals as SQL Server shows a number: whole values without ".0", others with up to 15
// significant digits. std::to_chars, unlike printf, ignores the process locale (a comma
// locale must not leak into SQL results).
std::string realText(double x) {
    char buf[64];
    std::to_chars_result r;
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(x));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    }
    return std::string(buf, r.ptr);
}

// The text of a value as the string functions see it (a number becomes its digits).
std::string_view textOf(sqlite3_value* v, std::string& scratch) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        scratch = realText(sqlite3_value_double(v));
        return scratch;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    }
    return false;
}

// An empty view may carry a null pointer, which SQLite would take for NULL.
void resultText(sqlite3_context* ctx, std::string_view text) {
    sqlite3_result_text(ctx, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Conversion failures carry SQLITE_MISMATCH, which the data layer reports as SQL Server's
// conversion error. The texts follow SQL Server's, without the offending value (it may be data
// that must not reach a log).
void conversionError(sqlite3_context* ctx, const char* message) {
    sqlite3_result_error(ctx, message, -1);
    sqlite3_result_error_code(ctx, SQLITE_MISMATCH);
}

bool tooLong(sqlite3_context* ctx, long long bytes) {
    if (bytes <= sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)) return false;
    sqlite3_result_error_toobig(ctx);
    return true;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (Utf8Reader r(s.data(), s.size()); !r.atEnd(); r.next()) ++n;
    return n;
}

// Byte offset of the character at index `chars` (0-based), or the size when beyond the end.
std::size_t byteOffset(std::string_view s, long long chars) {
    Utf8Reader r(s.data(), s.size());
    for (long long i = 0; i < chars && !r.atEnd(); ++i) r.next();
    return static_cast<std::size_t>(r.p - reinterpret_cast<const unsigned char*>(s.data()));
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool dateOf(sqlite3_value* v, bool monthFirst, DateTime& out) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return SqlServerDates::fromDayNumber(sqlite3_value_double(v), out);
    std::string scratch;
    const std::string_view t = textOf(v, scratch);
    return SqlServerDates::parse(t.data(), t.size(), monthFirst, out);
}

void resultDate(sqlite3_context* ctx, const DateTime& d) {
    char buf[32];
    const int n = SqlServerDates::formatIso(d, buf, sizeof buf);
    sqlite3_result_text(ctx, buf, n, SQLITE_TRANSIENT);
}

const char kDateError[] = "Conversion failed when converting date and/or time from character string.";

// ---------------------------------------------------------------- collation, LIKE, case

int collate(void*, int n1, const void* a, int n2, const void* b) {
    return SqlServerText::compare(a, static_cast<std::size_t>(n1), b, static_cast<std::size_t>(n2));
}

// like(pattern, value[, escape]): SQLite hands "value LIKE pattern" over in that order.
void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;  // NULL
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const auto n = static_cast<std::size_t>(sqlite3_value_bytes(argv[2]));
        Utf8Reader r(e, n);
        if (r.atEnd() || (escape = r.next(), !r.atEnd())) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    std::string s1, s2;
    const std::string_view pattern = textOf(argv[0], s1);
    const std::string_view value = textOf(argv[1], s2);
    sqlite3_result_int(ctx, SqlServerText::like(reinterpret_cast<const unsigned char*>(pattern.data()), pattern.size(),
                                                reinterpret_cast<const unsigned char*>(value.data()), value.size(),
                                                escape, argc == 3));
}

template <char32_t (*Map)(char32_t)>
void mapCaseFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    std::string scratch;
    const std::string_view s = textOf(argv[0], scratch);
    std::string out;
    out.reserve(s.size());
    char buf[4];
    for (Utf8Reader r(s.data(), s.size()); !r.atEnd();) out.append(buf, static_cast<std::size_t>(SqlServerText::encodeUtf8(Map(r.next()), buf)));
    resultText(ctx, out);
}

// ---------------------------------------------------------------- string functions

// LEN: characters without the trailing blanks.
void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    std::string scratch;
    std::string_view s = textOf(argv[0], scratch);
    s = s.substr(0, SqlServerText::trimmedLength(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
    sqlite3_result_int64(ctx, static_cast<long long>(charCount(s)));
}

bool matchesAt(Utf8Reader h, std::string_view needle) {
    for (Utf8Reader n(needle.data(), needle.size()); !n.atEnd();) {
        if (h.atEnd() || !SqlServerText::sameLetter(h.next(), n.next())) return false;
    }
    return true;
}

// CHARINDEX(needle, haystack[, start]): 1-based position, 0 when absent; letters compared as
// the collation compares them.
void charindexFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;
    std::string s1, s2;
    const std::string_view needle = textOf(argv[0], s1);
    const std::string_view hay = textOf(argv[1], s2);
    const long long start = argc == 3 ? sqlite3_value_int64(argv[2]) : 1;
    if (needle.empty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    Utf8Reader h(hay.data(), hay.size());
    long long position = 1;
    for (; position < start && !h.atEnd(); ++position) h.next();
    for (; !h.atEnd(); ++position) {
        if (matchesAt(h, needle)) {
            sqlite3_result_int64(ctx, position);
            return;
        }
        h.next();
    }
    sqlite3_result_int(ctx, 0);
}

// The characters from 1-based `start` for `length`, clipped to the text as SQL Server clips
// them: a start before 1 still counts its length from there.
void sliceResult(sqlite3_context* ctx, sqlite3_value* value, long long start, long long length) {
    const long long first = start < 1 ? 1 : start;
    long long last;  // exclusive
    if (__builtin_add_overflow(start, length, &last)) last = start < 0 ? INT64_MIN : INT64_MAX;
    const bool blob = sqlite3_value_type(value) == SQLITE_BLOB;
    if (last <= first) {
        if (blob) sqlite3_result_zeroblob(ctx, 0);
        else resultText(ctx, std::string_view());
        return;
    }
    if (blob) {
        const auto* b = static_cast<const char*>(sqlite3_value_blob(value));
        const long long n = sqlite3_value_bytes(value);
        const long long stop = last - 1 < n ? last - 1 : n;  // inclusive
        if (stop < first) return sqlite3_result_zeroblob(ctx, 0);
        sqlite3_result_blob(ctx, b + first - 1, static_cast<int>(stop - first + 1), SQLITE_TRANSIENT);
        return;
    }
    std::string scratch;
    const std::string_view s = textOf(value, scratch);
    const std::size_t from = byteOffset(s, first - 1);
    const std::size_t to = from + byteOffset(s.substr(from), last - first);
    resultText(ctx, s.substr(from, to - from));
}

void substringFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;
    const long long length = sqlite3_value_int64(argv[2]);
    if (length < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the substring function.", -1);
        return;
    }
    sliceResult(ctx, argv[0], sqlite3_value_int64(argv[1]), length);
}

void leftFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the left function.", -1);
        return;
    }
    sliceResult(ctx, argv[0], 1, n);
}

void rightFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the right function.", -1);
        return;
    }
    std::string scratch;
    const std::string_view s = textOf(argv[0], scratch);
    const auto count = static_cast<long long>(charCount(s));
    const std::size_t from = byteOffset(s, count > n ? count - n : 0);
    resultText(ctx, s.substr(from));
}

void spaceFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const long long n = sqlite3_value_int64(argv[0]);
    if (n < 0 || tooLong(ctx, n)) return;  // SQL Server gives NULL for a negative count
    resultText(ctx, std::string(static_cast<std::size_t>(n), ' '));
}

void replicateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) return;
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) return;
    std::string scratch;
    const std::string_view s = textOf(argv[0], scratch);
    if (s.empty() || n == 0) return resultText(ctx, std::string_view());
    long long bytes;
    if (__builtin_mul_overflow(n, static_cast<long long>(s.size()), &bytes)) bytes = INT64_MAX;
    if (tooLong(ctx, bytes)) return;
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) out.append(s);
    resultText(ctx, out);
}

// CONCAT: NULL counts as an empty text, any number of arguments.
void concatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string out, scratch;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) out.append(textOf(argv[i], scratch));
    }
    if (tooLong(ctx, static_cast<long long>(out.size()))) return;
    resultText(ctx, out);
}

// ---------------------------------------------------------------- dates

LocalDateTime systemNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void getdateFn(sqlite3_context* ctx, int, sqlite3_value**) {
    const ClockFn clock = g_clock.load();
    const LocalDateTime now = clock ? clock() : systemNow();
    resultDate(ctx, DateTime{now.year, now.month, now.day, now.hour, now.minute, now.second});
}

// FN_SOLO_FECHA: the suite's function for "the day of a date-time", at midnight.
void soloFechaFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    DateTime d;
    if (!dateOf(argv[0], false, d)) return conversionError(ctx, kDateError);
    d.hour = d.minute = d.second = 0;
    resultDate(ctx, d);
}

template <int DateTime::*Part>
void datePartFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    DateTime d;
    if (!dateOf(argv[0], false, d)) return conversionError(ctx, kDateError);
    sqlite3_result_int(ctx, d.*Part);
}

// ---------------------------------------------------------------- CONVERT

struct TargetType {
    enum Kind { Text, FixedText, Integer, Bit, Decimal, Float, DateTimeKind, DateKind } kind = Text;
    long long length = 30;  // characters for the text kinds; -1 is MAX
    long long minimum = 0, maximum = 0;
    int precision = 18, scale = 0;
    std::string name;
    // For the decimal kinds, worked out once: 10^scale, 10^(precision - scale), 10^precision.
    double factor = 1, limit = 0, wholeLimit = 0;
};

bool parseTargetTypeText(std::string_view text, TargetType& t);

// The target of a CONVERT as its text gives it, with the powers of ten of a decimal ready.
bool parseTargetType(std::string_view text, TargetType& t) {
    if (!parseTargetTypeText(text, t)) return false;
    if (t.kind == TargetType::Decimal) {
        t.factor = std::pow(10.0, t.scale);
        t.limit = std::pow(10.0, t.precision - t.scale);
        t.wholeLimit = std::pow(10.0, t.precision);
    }
    return true;
}

bool parseTargetTypeText(std::string_view text, TargetType& t) {
    text = trimBlanks(text);
    std::size_t i = 0;
    while (i < text.size() && text[i] != '(' && text[i] != ' ') {
        const char c = text[i++];
        t.name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    long long args[2] = {-2, -2};  // -2: not given; -1: MAX
    int argCount = 0;
    std::string_view rest = trimBlanks(text.substr(i));
    if (!rest.empty()) {
        if (rest.front() != '(' || rest.back() != ')') return false;
        rest = rest.substr(1, rest.size() - 2);
        while (argCount < 2) {
            const std::size_t comma = rest.find(',');
            const std::string_view arg = trimBlanks(rest.substr(0, comma));
            if (arg.size() == 3 && (arg[0] | 32) == 'm' && (arg[1] | 32) == 'a' && (arg[2] | 32) == 'x') {
                args[argCount] = -1;
            } else {
                const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), args[argCount]);
                if (r.ec != std::errc() || r.ptr != arg.data() + arg.size() || args[argCount] < 0) return false;
            }
            ++argCount;
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
            if (argCount == 2) return false;
        }
    }
    const std::string& n = t.name;
    if (n == "VARCHAR" || n == "NVARCHAR" || n == "CHAR" || n == "NCHAR") {
        t.kind = (n == "CHAR" || n == "NCHAR") ? TargetType::FixedText : TargetType::Text;
        if (argCount > 1) return false;
        if (argCount == 1) t.length = args[0];
        // SQL Server's character types hold at most 8000 bytes (MAX aside).
        if (t.length == 0 || t.length > 8000 || (t.length == -1 && t.kind == TargetType::FixedText)) return false;
        return true;
    }
    if (argCount > 0 && !(n == "DECIMAL" || n == "NUMERIC" || n == "DEC" || n == "FLOAT" || n == "DATETIME2")) return false;
    if (n == "TEXT" || n == "NTEXT") {
        t.length = -1;
    } else if (n == "INT" || n == "INTEGER") {
        t.kind = TargetType::Integer;
        t.minimum = -2147483648LL;
        t.maximum = 2147483647LL;
    } else if (n == "BIGINT") {
        t.kind = TargetType::Integer;
        t.minimum = INT64_MIN;
        t.maximum = INT64_MAX;
    } else if (n == "SMALLINT") {
        t.kind = TargetType::Integer;
        t.minimum = -32768;
        t.maximum = 32767;
    } else if (n == "TINYINT") {
        t.kind = TargetType::Integer;
        t.minimum = 0;
        t.maximum = 255;
    } else if (n == "BIT") {
        t.kind = TargetType::Bit;
    } else if (n == "DECIMAL" || n == "NUMERIC" || n == "DEC") {
        t.kind = TargetType::Decimal;
        if (argCount >= 1) t.precision = static_cast<int>(args[0]);
        if (argCount == 2) t.scale = static_cast<int>(args[1]);
        if (t.precision < 1 || t.precision > 38 || t.scale < 0 || t.scale > t.precision) return false;
    } else if (n == "MONEY" || n == "SMALLMONEY") {
        t.kind = TargetType::Decimal;
        t.precision = 19;
        t.scale = 4;
    } else if (n == "FLOAT" || n == "REAL") {
        t.kind = TargetType::Float;
    } else if (n == "DATETIME" || n == "SMALLDATETIME" || n == "DATETIME2") {
        t.kind = TargetType::DateTimeKind;
    } else if (n == "DATE") {
        t.kind = TargetType::DateKind;
    } else {
        return false;
    }
    return true;
}

// A decimal number as SQL Server reads one from text: optional sign, digits, optional point
// and digits; exponents only where allowed (float).
bool parseNumber(std::string_view s, bool allowExponent, double& out) {
    s = trimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    const auto fmt = allowExponent ? std::chars_format::general : std::chars_format::fixed;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, fmt);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if (negative) out = -out;
    return true;
}

bool parseWhole(std::string_view s, long long& out) {
    s = trimBlanks(s);
    if (s.empty()) {  // SQL Server converts an empty text to 0
        out = 0;
        return true;
    }
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Half away from zero at `scale` decimals. The product is read back at 15 significant digits
// first, so 2.675 (stored as 2.67499999...) rounds as the decimal it stands for.
double roundDecimal(double x, double factor) {
    double y = x * factor;
    // Already within a hair of a whole number (an amount stored with its cents): reading it back
    // at 15 digits cannot move it past a half, so the round trip through text is skipped.
    const double whole = std::round(y);
    if (std::fabs(y - whole) <= 1e-9 && std::fabs(y) < 1e13) return whole / factor;
    char buf[64];
    const auto w = std::to_chars(buf, buf + sizeof buf, y, std::chars_format::general, 15);
    std::from_chars(buf, w.ptr, y);
    return std::round(y) / factor;
}

void convertToText(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v, int style) {
    std::string scratch;
    std::string_view s = textOf(v, scratch);
    char buf[40];
    // Dates are text in the embedded database: a style formats text that reads as a date and
    // leaves any other text as it is, as SQL Server does for character sources.
    if (style != 0 && style != 100 && sqlite3_value_type(v) == SQLITE_TEXT) {
        DateTime d;
        if (SqlServerDates::parse(s.data(), s.size(), false, d)) {
            const int n = SqlServerDates::formatStyle(d, style, buf, sizeof buf);
            if (n < 0) {
                char message[96];
                std::snprintf(message, sizeof message,
                              "%d is not a valid style number when converting from datetime to a character string.",
                              style);
                sqlite3_result_error(ctx, message, -1);
                return;
            }
            s = std::string_view(buf, static_cast<std::size_t>(n));
        }
    }
    if (t.length < 0) return resultText(ctx, s);
    // SQL Server cuts to the declared length (30 when none is given) without an error.
    const std::size_t cut = byteOffset(s, t.length);
    if (t.kind == TargetType::Text) return resultText(ctx, s.substr(0, cut));
    std::string out(s.substr(0, cut));
    if (t.kind == TargetType::FixedText) {
        const auto have = static_cast<long long>(charCount(out));
        if (have < t.length) out.append(static_cast<std::size_t>(t.length - have), ' ');
    }
    resultText(ctx, out);
}

void convertToInteger(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v) {
    long long value = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: value = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(v));  // SQL Server truncates
        if (!(d >= -9.2e18 && d <= 9.2e18)) return conversionError(ctx, "Arithmetic overflow error converting expression to data type int.");
        value = static_cast<long long>(d);
        break;
    }
    case SQLITE_TEXT: {
        std::string scratch;
        const std::string_view s = textOf(v, scratch);
        if (t.kind == TargetType::Bit) {
            const std::string_view w = trimBlanks(s);
            if (w.size() == 4 && (w[0] | 32) == 't' && (w[1] | 32) == 'r' && (w[2] | 32) == 'u' && (w[3] | 32) == 'e') value = 1;
            else if (w.size() == 5 && (w[0] | 32) == 'f' && (w[1] | 32) == 'a' && (w[2] | 32) == 'l' && (w[3] | 32) == 's' && (w[4] | 32) == 'e') value = 0;
            else if (!parseWhole(s, value)) return conversionError(ctx, "Conversion failed when converting the value to data type bit.");
            break;
        }
        if (!parseWhole(s, value)) return conversionError(ctx, "Conversion failed when converting the value to data type int.");
        break;
    }
    default: return conversionError(ctx, "Conversion failed when converting the value to data type int.");
    }
    if (t.kind == TargetType::Bit) return sqlite3_result_int(ctx, value != 0 ? 1 : 0);
    if (value < t.minimum || value > t.maximum) return conversionError(ctx, "Arithmetic overflow error converting expression to data type int.");
    sqlite3_result_int64(ctx, value);
}

void convertToNumber(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v) {
    double value = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: value = sqlite3_value_double(v); break;
    case SQLITE_TEXT: {
        std::string scratch;
        const std::string_view s = textOf(v, scratch);
        if (t.kind == TargetType::Float && trimBlanks(s).empty()) break;  // '' is 0 for float
        if (!parseNumber(s, t.kind == TargetType::Float, value))
            return conversionError(ctx, t.kind == TargetType::Float ? "Error converting data type varchar to float."
                                                                    : "Error converting data type varchar to numeric.");
        break;
    }
    default: return conversionError(ctx, "Error converting data type varbinary to numeric.");
    }
    if (t.kind == TargetType::Float) return sqlite3_result_double(ctx, value);
    if (sqlite3_value_type(v) == SQLITE_INTEGER && t.scale == 0) {
        const long long whole = sqlite3_value_int64(v);
        if (t.precision < 19 && std::fabs(static_cast<double>(whole)) >= t.wholeLimit)
            return conversionError(ctx, "Arithmetic overflow error converting int to data type numeric.");
        return sqlite3_result_int64(ctx, whole);
    }
    const double rounded = roundDecimal(value, t.factor);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= t.limit)
        return conversionError(ctx, "Arithmetic overflow error converting numeric to data type numeric.");
    if (t.scale == 0 && std::fabs(rounded) < 9e15) return sqlite3_result_int64(ctx, static_cast<long long>(rounded));
    sqlite3_result_double(ctx, rounded);
}

void deleteTargetType(void* p) { delete static_cast<TargetType*>(p); }

// CONVERT('type', value[, style]): the rewrite of the statement quotes the type. The type is a
// constant of the statement: it is read once and kept with the statement for its next rows.
void convertFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    TargetType parsed;
    const auto* kept = static_cast<const TargetType*>(sqlite3_get_auxdata(ctx, 0));
    if (!kept) {
        std::string typeScratch;
        if (!parseTargetType(textOf(argv[0], typeScratch), parsed)) {
            std::string message = "Type ";
            message.append(textOf(argv[0], typeScratch));
            message.append(" is not a defined system type.");
            sqlite3_result_error(ctx, message.c_str(), -1);
            return;
        }
        // SQLite may drop the copy at once (a type that is no constant): this call uses its own.
        if (auto* copy = new (std::nothrow) TargetType(parsed)) sqlite3_set_auxdata(ctx, 0, copy, deleteTargetType);
    }
    const TargetType& t = kept ? *kept : parsed;
    sqlite3_value* v = argv[1];
    if (sqlite3_value_type(v) == SQLITE_NULL) return;
    const int style = (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) ? sqlite3_value_int(argv[2]) : 0;
    switch (t.kind) {
    case TargetType::Text:
    case TargetType::FixedText: return convertToText(ctx, t, v, style);
    case TargetType::Integer:
    case TargetType::Bit: return convertToInteger(ctx, t, v);
    case TargetType::Decimal:
    case TargetType::Float: return convertToNumber(ctx, t, v);
    case TargetType::DateTimeKind:
    case TargetType::DateKind: {
        DateTime d;
        const bool monthFirst = style == 1 || style == 101 || style == 10 || style == 110;
        if (!dateOf(v, monthFirst, d)) return conversionError(ctx, kDateError);
        // A date is midnight of its day in the stored form, so it compares with stored
        // date-times as SQL Server compares a date with a datetime.
        if (t.kind == TargetType::DateKind) d.hour = d.minute = d.second = 0;
        return resultDate(ctx, d);
    }
    }
}

// ---------------------------------------------------------------- "+"

// A value as an operand of SQL Server's arithmetic "+": numbers as they are, a text read as a
// number ('' is 0, as SQL Server converts it). False when the text is not a number.
bool plusOperand(sqlite3_value* v, bool& whole, long long& i, double& d) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        whole = true;
        i = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT:
        whole = false;
        d = sqlite3_value_double(v);
        return true;
    default: {
        std::string scratch;
        const std::string_view s = textOf(v, scratch);
        if (parseWhole(s, i)) return whole = true;
        whole = false;
        return parseNumber(s, true, d);
    }
    }
}

// Adds argv[from..] to the running sum (whole in i, else d) and gives the result.
void plusNumbers(sqlite3_context* ctx, int argc, sqlite3_value** argv, int from, bool whole, long long i, double d) {
    for (int a = from; a < argc; ++a) {
        bool w = false;
        long long vi = 0;
        double vd = 0;
        if (!plusOperand(argv[a], w, vi, vd))
            return conversionError(ctx, "Conversion failed when converting the varchar value to a number.");
        long long sum = 0;
        if (whole && w && !__builtin_add_overflow(i, vi, &sum)) {
            i = sum;
            continue;
        }
        d = (whole ? static_cast<double>(i) : d) + (w ? static_cast<double>(vi) : vd);
        whole = false;
    }
    if (whole) sqlite3_result_int64(ctx, i);
    else sqlite3_result_double(ctx, d);
}

// SQLSERVER_PLUS(a, b, ...): ((a + b) + ...) as SQL Server's "+" evaluates it. Two texts
// join; a number with a number or a text adds, the text read as a number; NULL gives NULL.
void plusFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc == 0 || anyNull(argc, argv)) return;
    const auto isText = [](sqlite3_value* v) {
        return sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB;
    };
    int a = 0;
    if (isText(argv[0])) {
        std::string out, scratch;
        out.assign(textOf(argv[0], scratch));
        for (a = 1; a < argc && isText(argv[a]); ++a) {
            out.append(textOf(argv[a], scratch));
            if (tooLong(ctx, static_cast<long long>(out.size()))) return;
        }
        if (a == argc) return resultText(ctx, out);
        // A number follows: the text joined so far is read as a number.
        bool whole = false;
        long long i = 0;
        double d = 0;
        const bool ok = parseWhole(out, i) ? (whole = true) : parseNumber(out, true, d);
        if (!ok) return conversionError(ctx, "Conversion failed when converting the varchar value to a number.");
        return plusNumbers(ctx, argc, argv, a, whole, i, d);
    }
    bool whole = false;
    long long i = 0;
    double d = 0;
    plusOperand(argv[0], whole, i, d);
    plusNumbers(ctx, argc, argv, 1, whole, i, d);
}

// ---------------------------------------------------------------- registration

struct FunctionDef {
    const char* name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const FunctionDef kFunctions[] = {
    {"like", 2, true, likeFn},
    {"like", 3, true, likeFn},
    {"upper", 1, true, mapCaseFn<SqlServerText::upperCase>},
    {"lower", 1, true, mapCaseFn<SqlServerText::foldCase>},
    {"getdate", 0, false, getdateFn},
    {"len", 1, true, lenFn},
    {"charindex", 2, true, charindexFn},
    {"charindex", 3, true, charindexFn},
    {"substring", 3, true, substringFn},
    {"left", 2, true, leftFn},
    {"right", 2, true, rightFn},
    {"space", 1, true, spaceFn},
    {"replicate", 2, true, replicateFn},
    {"concat", -1, true, concatFn},
    {"sqlserver_plus", -1, true, plusFn},
    {"convert", 2, true, convertFn},
    {"convert", 3, true, convertFn},
    {"fn_solo_fecha", 1, true, soloFechaFn},
    {"year", 1, true, datePartFn<&DateTime::year>},
    {"month", 1, true, datePartFn<&DateTime::month>},
    {"day", 1, true, datePartFn<&DateTime::day>},
};

}  // namespace

void setClock(ClockFn clock) { g_clock.store(clock); }

int registerAll(sqlite3* db) {
    int rc = sqlite3_create_collation_v2(db, "SQLSERVER", SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc != SQLITE_OK) return rc;
    for (const FunctionDef& f : kFunctions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace SqlServerFunctions
