/*
 * Turns number text into a scaled integer and back without passing through floating point.
 * fromText gathers the significant digits and a power of ten, then fits them to 96 bits and 28
 * decimals by rounding decimals away or multiplying up, so the stored value is magnitude /
 * 10^scale. toString drops trailing fractional zeros, and equality relies on that: 1.50 and 1.5
 * keep different magnitudes but give the same text.
 */
#include "util/Decimal.h"

namespace {

using u128 = unsigned __int128;
const u128 kLimit = u128(1) << 96;
constexpr int kMaxScale = 28;
constexpr int kMaxDigits = 29;  // 10^29 > 2^96, so 29 digits always fit in 128 bits

}  // namespace

std::optional<Decimal> Decimal::fromText(const QString& text, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<Decimal> {
        if (error) *error = why;
        return std::nullopt;
    };
    const QString mismatch = QStringLiteral("No coinciden los tipos");

    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

    QString digits;
    qint64 exponent = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            sawDigit = true;
            // Leading zeros are not stored, but decimals still count: "0.05" gives digits "5" and
            // exponent -2.
            if (!(digits.isEmpty() && c == u'0')) digits.append(c);
            if (sawPoint) --exponent;
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit) return fail(mismatch);
    if (i < n) {
        if (text[i] != u'e' && text[i] != u'E') return fail(mismatch);
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
        if (i >= n) return fail(mismatch);
        qint64 value = 0;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (!(c.isDigit() && c.unicode() < 128)) return fail(mismatch);
            // Beyond this any non-zero value overflows or rounds to zero anyway.
            if (value < 100000) value = value * 10 + (c.unicode() - '0');
        }
        exponent += expNegative ? -value : value;
    }

    Decimal result;
    if (digits.isEmpty()) return result;  // zero, whatever the exponent

    // Drop digits that do not fit (too many, or beyond 28 decimals), rounding half up.
    bool roundUp = false;
    while (exponent < 0 && (digits.size() > kMaxDigits || -exponent > kMaxScale)) {
        // Digits go from the right, so the last one dropped decides the rounding: 5e-29 loses its
        // 5, and magnitude 0 goes up to 1 at scale 28.
        roundUp = !digits.isEmpty() && digits.back() >= u'5';
        if (!digits.isEmpty()) digits.chop(1);
        ++exponent;
    }
    if (digits.size() > kMaxDigits) return fail(QStringLiteral("Desbordamiento"));
    u128 magnitude = 0;
    for (QChar c : digits) magnitude = magnitude * 10 + (c.unicode() - '0');
    if (roundUp) ++magnitude;
    while (exponent > 0) {
        // Checked before multiplying, so the product stays below 2^96 and a huge exponent is
        // refused early.
        if (magnitude >= kLimit / 10 + 1) return fail(QStringLiteral("Desbordamiento"));
        magnitude *= 10;
        --exponent;
    }
    // 29 digits can still pass 2^96, and giving up one decimal is enough: twenty-nine 9s with 28
    // decimals become 10^28 at scale 27.
    while (magnitude >= kLimit && exponent < 0) {
        const bool up = magnitude % 10 >= 5;
        magnitude = magnitude / 10 + (up ? 1 : 0);
        ++exponent;
    }
    if (magnitude >= kLimit) return fail(QStringLiteral("Desbordamiento"));

    result.magnitude_ = magnitude;
    // A negative value rounded to nothing loses its sign, as -1e-40 does.
    result.negative_ = negative && magnitude != 0;
    result.scale_ = int(-exponent);
    return result;
}

QString Decimal::toString() const {
    QString digits;
    u128 m = magnitude_;
    do {
        digits.prepend(QChar(char16_t(u'0' + int(m % 10))));
        m /= 10;
    } while (m != 0);
    QString out;
    // Zeros in front guarantee a digit before the point: magnitude 25 at scale 3 is padded to
    // "0025" and gives "0.025".
    if (scale_ > 0) {
        while (digits.size() <= scale_) digits.prepend(u'0');
        QString fraction = digits.right(scale_);
        while (fraction.endsWith(u'0')) fraction.chop(1);
        out = digits.left(digits.size() - scale_);
        if (!fraction.isEmpty()) out += u'.' + fraction;
    } else {
        out = digits;
    }
    return negative_ && out != QStringLiteral("0") ? u'-' + out : out;
}
