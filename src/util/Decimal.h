#pragma once
#include <QString>
#include <optional>

// An exact base-10 number: a 96-bit unsigned magnitude, a sign and a power-of-ten scale of 0
// to 28, the range the suite's decimal type had. Only what the JSON reader needs: reading a
// number text and giving its text form.
class Decimal {
public:
    Decimal() = default;

    // Reads an optional sign, digits with at most one ".", and an optional exponent ("e", an
    // optional sign, digits). The point is always "." whatever the program locale: JSON
    // numbers are written that way, and the Spanish locale would read "1.5" as fifteen.
    // Digits beyond 28 decimals are rounded off; a value too large for 96 bits, or text of
    // any other form, gives no value and `error` says why.
    static std::optional<Decimal> fromText(const QString& text, QString* error = nullptr);

    // Plain decimal notation with "." and no trailing fractional zeros ("1000", "-0.25").
    QString toString() const;

    bool operator==(const Decimal& other) const { return toString() == other.toString(); }

private:
    unsigned __int128 magnitude_ = 0;
    bool negative_ = false;
    int scale_ = 0;
};
