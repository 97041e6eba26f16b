/*
 * Trims, pads and cleans texts for fixed columns and print, with no shared state. Padding never
 * shortens a text; Truncate is the one that cuts to a length.
 */
#include "commontools/FixedWidth.h"

namespace CommonTools {

QString PadCode(const QString& text, int width) {
    const QString code = text.trimmed();
    if (code.isEmpty()) return code;
    for (const QChar c : code) {
        // One letter, sign or inner blank leaves the whole code unpadded: "A1" stays "A1".
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return code;
    }
    return code.rightJustified(width, QLatin1Char(' '), false);
}

QString FixWidth(const QString& text, int width) {
    return text.trimmed().rightJustified(width, QLatin1Char(' '), false);
}

// left() returns the whole text for a negative length, hence the floor at 0.
QString Truncate(const QString& text, int maximum) { return text.left(qMax(0, maximum)); }

QString FixedText(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QChar(0))) --end;
    return text.left(end);
}

QString TextForPrint(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The LF that follows becomes the blank, so "a", CR, LF, "b" gives "a b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) continue;
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out.append(QLatin1Char(' '));
        } else if (c.category() != QChar::Other_Control) {
            out.append(c);
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1).isSpace()) --end;
    out.truncate(end);
    return out;
}

}  // namespace CommonTools
