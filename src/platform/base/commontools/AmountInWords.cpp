/*
 * Spells an amount by recursion: words picks the largest unit that fits, scale writes how many
 * there are and hands the remainder back to words, and belowThousand ends the chain. AmountInWords
 * rounds to whole cents before splitting them off, so a carry reaches the words: 0.999 gives "UNO
 * CON 00/100".
 */
#include "commontools/AmountInWords.h"

#include <cmath>

#include "commontools/NumberText.h"

namespace {

// The index is the number itself. Spanish writes 0 to 29 as single words, so tens and units are
// combined only from 30 up, which is why kTens starts with three blanks.
const char* const kUnits[] = {
    "CERO", "UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE",
    "DIEZ", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE", "DIECISÉIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE",
    "VEINTE", "VEINTIUNO", "VEINTIDÓS", "VEINTITRÉS", "VEINTICUATRO", "VEINTICINCO", "VEINTISÉIS",
    "VEINTISIETE", "VEINTIOCHO", "VEINTINUEVE",
};
const char* const kTens[] = {"", "", "", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kHundreds[] = {"", "CIENTO", "DOSCIENTOS", "TRESCIENTOS", "CUATROCIENTOS", "QUINIENTOS",
                                 "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

QString u(const char* text) { return QString::fromUtf8(text); }

// 1..999
QString belowThousand(int n) {
    QStringList words;
    // Only an exact hundred is "CIEN"; 101 goes on to "CIENTO UNO".
    if (n == 100) return QStringLiteral("CIEN");
    if (n >= 100) words << u(kHundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 30) {
        words << u(kTens[rest / 10]);
        if (rest % 10) words << QStringLiteral("Y") << u(kUnits[rest % 10]);
    } else if (rest > 0) {
        words << u(kUnits[rest]);
    }
    return words.join(QLatin1Char(' '));
}

QString words(qint64 n);

// Before MIL, MILLONES and BILLONES "UNO" loses its last letter: "VEINTIÚN MIL", "CIENTO UN MILLONES".
QString apocopated(qint64 n) {
    QString w = words(n);
    // The longer ending is tested first because "VEINTIUNO" also ends in "UNO" and needs the
    // accent: "VEINTI" plus "ÚN".
    if (w.endsWith(QLatin1String("VEINTIUNO"))) {
        w.chop(3);
        w += QString::fromUtf8("ÚN");
    } else if (w.endsWith(QLatin1String("UNO"))) {
        w.chop(1);
    }
    return w;
}

QString scale(qint64 n, qint64 unit, const char* one, const char* many) {
    const qint64 count = n / unit, rest = n % unit;
    // A count of one uses the fixed phrase, so 1000 is "MIL" and 2000 is "DOS MIL".
    QString head = count == 1 && one ? u(one) : apocopated(count) + QLatin1Char(' ') + u(many);
    return rest ? head + QLatin1Char(' ') + words(rest) : head;
}

QString words(qint64 n) {
    // A billion here is a million millions, so 1000000000 counts 1000 millions and reads "MIL
    // MILLONES".
    constexpr qint64 kThousand = 1000, kMillion = 1000000, kBillion = 1000000000000;
    if (n >= kBillion) return scale(n, kBillion, "UN BILLÓN", "BILLONES");
    if (n >= kMillion) return scale(n, kMillion, "UN MILLÓN", "MILLONES");
    if (n >= kThousand) return scale(n, kThousand, "MIL", "MIL");
    return n == 0 ? u(kUnits[0]) : belowThousand(static_cast<int>(n));
}

}  // namespace

namespace CommonTools {

QString AmountInWords(double amount) {
    // Below this limit the cents fit a qint64 and the count of BILLONES stays under 1000. Beyond
    // it, or for NaN, the result is empty.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e15) return QString();
    // Round on the currency's four decimals first, so 0.125 stored as 0.12499999... gives 13 cents.
    const qint64 cents = std::llround(std::round(std::fabs(amount) * 10000.0) / 100.0);
    const QString text = words(cents / 100) + QStringLiteral(" CON ") +
                         QString::number(cents % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral("/100");
    // The sign depends on the rounded cents, so -0.001 reads as zero without "MENOS".
    return cents > 0 && amount < 0 ? QStringLiteral("MENOS ") + text : text;
}

QString AmountInWords(const QString& amountText) { return AmountInWords(ToCurrency(amountText)); }

}  // namespace CommonTools
