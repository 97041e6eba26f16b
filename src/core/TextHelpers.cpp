/*
 * Turns the rich-text hex escapes of accented vowels into letters inside the caller's own string,
 * one replacement pass for each table entry, and tests a text for an apostrophe.
 */
#include "core/TextHelpers.h"

QString DecodificaAcentosRtf(QString& texto) {
    struct Escape {
        const char* digits;
        const char* letter;
    };
    static const Escape escapes[] = {
        {"e1", "á"}, {"e9", "é"}, {"ed", "í"}, {"f3", "ó"}, {"fa", "ú"},
        {"c1", "Á"}, {"c9", "É"}, {"cd", "Í"}, {"d3", "Ó"}, {"da", "Ú"},
    };
    for (const auto& e : escapes) {
        texto.replace(QStringLiteral("\\'") + QLatin1String(e.digits), QString::fromUtf8(e.letter), Qt::CaseInsensitive);
    }
    return texto;
}

bool TieneApostrofe(const QString& texto) { return texto.contains(QLatin1Char('\'')); }
