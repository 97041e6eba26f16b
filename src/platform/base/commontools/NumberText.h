#pragma once
#include <QString>
#include <QVariant>

// Numbers and values as texts, the suite's way. Numbers in texts follow the program's locale
// (decimal comma), and a point is accepted as decimal separator too.
namespace CommonTools {

// "" for null/invalid. Numbers with a decimal part are written with the decimal comma and no
// grouping ("1234,5"), dates as dd/mm/yyyy (with " hh:mm:ss" when the time is not midnight).
QString NullToText(const QVariant& value);

// Number texts: "1.234,56", "1234,56" and "1234.56" all read 1234.56. A single separator is the
// decimal one; with both, the last one is; a separator repeated alone groups thousands
// ("1.234.567"). An optional sign goes first. Blank, "-" and anything else give 0.
double ToCurrency(const QString& text);             // rounded to 4 decimals, halves away from zero
double ToDouble(const QString& text);
qint64 ToInteger(const QString& text);              // rounded to a whole number, halves away from zero

// The texts NullToText gives for numbers, under the locale in force when the writer was made:
// a page or list that writes thousands of amounts reads the locale's signs once, and gets
// each text without a string.
class NumberWriter {
public:
    NumberWriter();
    static constexpr int kMaxText = 64;
    // NullToText's text of `d` into `out` (room for kMaxText units) and its length; -1 when
    // only the locale's own formatter writes it (then NullToText(d) is the text).
    int shortest(double d, char16_t* out) const;
    // ToCurrency(NullToText(d)).
    double currency(double d) const;

private:
    char16_t point_ = u'.', minus_ = u'-';
    bool plain_ = false;
};

}  // namespace CommonTools
