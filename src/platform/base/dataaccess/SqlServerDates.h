#pragma once
// Date-time text as the embedded database keeps it ("YYYY-MM-DD HH:MM:SS") and as SQL Server's
// CONVERT reads and writes it. Free of Qt and of SQLite (built into the loadable extension too).
#include <cstddef>
#include <cstdio>

namespace SqlServerDates {

struct DateTime {
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

inline bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
inline int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
inline long long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
inline void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// SQL Server counts numbers converted to dates in days from 1900-01-01.
inline bool fromDayNumber(double days, DateTime& out) {
    if (!(days > -693595.0 && days < 2958464.0)) return false;  // years 1..9999
    long long whole = static_cast<long long>(days);
    if (static_cast<double>(whole) > days) --whole;  // floor
    long long seconds = static_cast<long long>((days - static_cast<double>(whole)) * 86400.0 + 0.5);
    if (seconds >= 86400) {
        ++whole;
        seconds -= 86400;
    }
    civilFromDays(whole + daysFromCivil(1900, 1, 1), out.year, out.month, out.day);
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    return true;
}

namespace detail {
struct Cursor {
    const char* p;
    const char* end;
    bool at(char c) const { return p < end && *p == c; }
    bool digit() const { return p < end && *p >= '0' && *p <= '9'; }
    // Reads 1..maxDigits digits; returns how many were read.
    int number(int maxDigits, int& value) {
        int n = 0;
        value = 0;
        while (n < maxDigits && digit()) {
            value = value * 10 + (*p++ - '0');
            ++n;
        }
        return n;
    }
    void skipBlanks() {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
    }
};

inline bool parseTime(Cursor& c, DateTime& out) {
    int h = 0, mi = 0, s = 0;
    if (c.number(2, h) == 0 || !c.at(':')) return false;
    ++c.p;
    if (c.number(2, mi) != 2) return false;
    if (c.at(':')) {
        ++c.p;
        if (c.number(2, s) != 2) return false;
        if (c.at('.')) {  // fractions of a second: the stored form keeps whole seconds
            ++c.p;
            while (c.digit()) ++c.p;
        }
    }
    c.skipBlanks();
    if (c.end - c.p >= 2 && (c.p[1] == 'M' || c.p[1] == 'm')) {
        const char ap = c.p[0];
        if (ap == 'A' || ap == 'a' || ap == 'P' || ap == 'p') {
            if (h < 1 || h > 12) return false;
            h = (h % 12) + ((ap == 'P' || ap == 'p') ? 12 : 0);
            c.p += 2;
        }
    }
    if (h > 23 || mi > 59 || s > 59) return false;
    out.hour = h;
    out.minute = mi;
    out.second = s;
    return true;
}
}  // namespace detail

// Reads "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (also with T, "/" or "."), "YYYYMMDD[ time]",
// "D/M/YYYY[ time]" (M/D/YYYY when monthFirst; "-" and "." too; two-digit years as SQL Server:
// below 50 is 20yy) or a time alone (on 1900-01-01). Blanks around are ignored.
inline bool parse(const char* text, std::size_t size, bool monthFirst, DateTime& out) {
    detail::Cursor c{text, text + size};
    c.skipBlanks();
    while (c.end > c.p && (c.end[-1] == ' ' || c.end[-1] == '\t')) --c.end;
    DateTime r;
    const char* start = c.p;
    int first = 0;
    const int n = c.number(8, first);
    bool hasDate = true;
    if (n == 8) {
        r.year = first / 10000;
        r.month = first / 100 % 100;
        r.day = first % 100;
    } else if (n == 4 && (c.at('-') || c.at('/') || c.at('.'))) {
        const char sep = *c.p++;
        r.year = first;
        if (c.number(2, r.month) == 0 || !c.at(sep)) return false;
        ++c.p;
        if (c.number(2, r.day) == 0) return false;
    } else if ((n == 1 || n == 2) && (c.at('/') || c.at('-') || c.at('.'))) {
        const char sep = *c.p++;
        int second = 0, year = 0;
        if (c.number(2, second) == 0 || !c.at(sep)) return false;
        ++c.p;
        const int yearDigits = c.number(4, year);
        if (yearDigits == 2) year += year < 50 ? 2000 : 1900;
        else if (yearDigits != 4) return false;
        r.year = year;
        r.day = monthFirst ? second : first;
        r.month = monthFirst ? first : second;
    } else if ((n == 1 || n == 2) && c.at(':')) {
        c.p = start;
        hasDate = false;
    } else {
        return false;
    }
    if (r.year < 1 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > daysInMonth(r.year, r.month)) return false;
    if (hasDate && c.p < c.end) {
        if (*c.p == 'T') ++c.p;
        else if (*c.p == ' ' || *c.p == '\t') c.skipBlanks();
        else return false;
    }
    if (c.p < c.end && !detail::parseTime(c, r)) return false;
    if (c.p != c.end) return false;
    out = r;
    return true;
}

// The stored form, "YYYY-MM-DD HH:MM:SS" (19 characters; buffer of at least 20).
inline int formatIso(const DateTime& d, char* buf, std::size_t size) {
    return std::snprintf(buf, size, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                         d.second);
}

// CONVERT's character styles for dates. Returns the length written, or -1 for a style SQL
// Server does not have for dates (the caller reports it). Buffer of at least 32.
// Two two-digit fields and a four-digit year joined by `sep`, as "%02d%c%02d%c%04d" writes
// them, digit by digit: a page of the grid converts every one of its dates through here.
inline int twoTwoFour(int a, int b, int year, char sep, char* buf, std::size_t size) {
    if (size < 11 || a < 0 || a > 99 || b < 0 || b > 99 || year < 0 || year > 9999)
        return std::snprintf(buf, size, "%02d%c%02d%c%04d", a, sep, b, sep, year);
    buf[0] = static_cast<char>('0' + a / 10);
    buf[1] = static_cast<char>('0' + a % 10);
    buf[2] = sep;
    buf[3] = static_cast<char>('0' + b / 10);
    buf[4] = static_cast<char>('0' + b % 10);
    buf[5] = sep;
    buf[6] = static_cast<char>('0' + year / 1000);
    buf[7] = static_cast<char>('0' + year / 100 % 10);
    buf[8] = static_cast<char>('0' + year / 10 % 10);
    buf[9] = static_cast<char>('0' + year % 10);
    buf[10] = '\0';
    return 10;
}

inline int formatStyle(const DateTime& d, int style, char* buf, std::size_t size) {
    const int yy = d.year % 100;
    switch (style) {
    case 1: return std::snprintf(buf, size, "%02d/%02d/%02d", d.month, d.day, yy);
    case 101: return twoTwoFour(d.month, d.day, d.year, '/', buf, size);
    case 2: return std::snprintf(buf, size, "%02d.%02d.%02d", yy, d.month, d.day);
    case 102: return std::snprintf(buf, size, "%04d.%02d.%02d", d.year, d.month, d.day);
    case 3: return std::snprintf(buf, size, "%02d/%02d/%02d", d.day, d.month, yy);
    case 103: return twoTwoFour(d.day, d.month, d.year, '/', buf, size);
    case 4: return std::snprintf(buf, size, "%02d.%02d.%02d", d.day, d.month, yy);
    case 104: return twoTwoFour(d.day, d.month, d.year, '.', buf, size);
    case 5: return std::snprintf(buf, size, "%02d-%02d-%02d", d.day, d.month, yy);
    case 105: return twoTwoFour(d.day, d.month, d.year, '-', buf, size);
    case 8:
    case 108: return std::snprintf(buf, size, "%02d:%02d:%02d", d.hour, d.minute, d.second);
    case 10: return std::snprintf(buf, size, "%02d-%02d-%02d", d.month, d.day, yy);
    case 110: return twoTwoFour(d.month, d.day, d.year, '-', buf, size);
    case 11: return std::snprintf(buf, size, "%02d/%02d/%02d", yy, d.month, d.day);
    case 111: return std::snprintf(buf, size, "%04d/%02d/%02d", d.year, d.month, d.day);
    case 12: return std::snprintf(buf, size, "%02d%02d%02d", yy, d.month, d.day);
    case 112: return std::snprintf(buf, size, "%04d%02d%02d", d.year, d.month, d.day);
    case 20:
    case 120: return formatIso(d, buf, size);
    case 21:
    case 121:
        return std::snprintf(buf, size, "%04d-%02d-%02d %02d:%02d:%02d.000", d.year, d.month, d.day, d.hour,
                             d.minute, d.second);
    case 23: return std::snprintf(buf, size, "%04d-%02d-%02d", d.year, d.month, d.day);
    case 126:
        return std::snprintf(buf, size, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                             d.second);
    default: return -1;
    }
}

}  // namespace SqlServerDates
