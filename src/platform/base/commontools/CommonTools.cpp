/*
 * Puts values and texts into the forms that codes, columns, prints and SQL need. The helpers keep
 * no state and leave their arguments unchanged, so they can be called in any order; NullToText
 * also depends on the program's default locale for its numbers. The replacing functions all end in
 * the three-argument RemoveText.
 */
#include "commontools/CommonTools.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace CommonTools {

QString NullToText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back as the same double, so 0.1 does not show its binary
        // tail.
        return QLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // Midnight stands for "no time given", so a moment that really falls at 00:00:00 also
        // prints as a bare date.
        return when.time() == QTime(0, 0) ? when.toString(QStringLiteral("dd/MM/yyyy"))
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

QString PadCode(const QString& text, int width) {
    const QString code = text.trimmed();
    // An empty text would pass the digit loop and come back as a code made of blanks.
    if (code.isEmpty()) return code;
    for (const QChar c : code) {
        // Compares with '0' to '9' directly, so digits of other scripts, signs and points make the
        // text a non-code: "-5" is not padded.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return code;
    }
    return code.rightJustified(width, QLatin1Char(' '), false);
}

QString FixWidth(const QString& text, int width) {
    return text.trimmed().rightJustified(width, QLatin1Char(' '), false);
}

// QString::left returns the whole text for a negative length; the qMax makes that case empty.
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
        // In a CR LF pair the CR is dropped and the LF writes the blank, so "A\r\nB" becomes "A B"
        // with a single blank.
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

QString RemoveText(const QString& text, const QString& find) { return RemoveText(text, find, QString()); }

QString RemoveText(const QString& text, const QString& find, const QString& replacement) {
    // QString::replace with an empty search text would insert the replacement between the
    // characters.
    if (find.isEmpty()) return text;
    QString out = text;
    return out.replace(find, replacement);
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement) {
    return RemoveText(text, find, replacement);
}

int CountParts(const QString& text) {
    // simplified turns runs of tabs and line ends into one blank, so they separate words too; a
    // blank text counts 0.
    return static_cast<int>(text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

bool InList(const QString& value, const QStringList& list) {
    const QString wanted = value.trimmed();
    for (const QString& item : list) {
        if (item.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString SqlText(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString WithBackslash(const QString& path) {
    QString out = path.trimmed();
    if (out.isEmpty()) return out;
    // Done before trailing slashes are cut, so "C:\datos\\" ends as "C:/datos/". A lone "/" is cut
    // and put back.
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (out.endsWith(QLatin1Char('/'))) out.chop(1);
    return out + QLatin1Char('/');
}

}  // namespace CommonTools
