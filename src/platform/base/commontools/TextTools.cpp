/*
 * Replaces, counts, compares and escapes short texts. The functions return new values, except
 * AppendJsonString, which extends the caller's string. The three-argument RemoveText does the work
 * for the shorter overload and for ReplaceText.
 */
#include "commontools/TextTools.h"

namespace CommonTools {

QString RemoveText(const QString& text, const QString& find) { return RemoveText(text, find, QString()); }

QString RemoveText(const QString& text, const QString& find, const QString& replacement) {
    // QString::replace would insert the replacement around every character for an empty search
    // text.
    if (find.isEmpty()) return text;
    QString out = text;
    return out.replace(find, replacement);
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement) {
    return RemoveText(text, find, replacement);
}

int CountParts(const QString& text) {
    // simplified() first turns tabs and line ends into blanks, so "a", tab, "b" counts 2 and a
    // blank text 0.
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
    // The enclosing quotes are left to the caller: d'or becomes d''or.
    return out.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString WithBackslash(const QString& path) {
    QString out = path.trimmed();
    if (out.isEmpty()) return out;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (out.endsWith(QLatin1Char('/'))) out.chop(1);
    // "/" alone was emptied by the loop and gets its slash back here.
    return out + QLatin1Char('/');
}

void AppendJsonString(QString& json, const QString& text) {
    static const char kHex[] = "0123456789abcdef";
    json += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            json += QLatin1Char('\\');
            json += c;
        } else if (u < 0x20) {
            json += QLatin1String("\\u00");
            // Codes below 0x20 fit in two hex digits: a tab (9) ends in "09".
            json += QLatin1Char(kHex[u >> 4]);
            json += QLatin1Char(kHex[u & 0xF]);
        } else {
            json += c;
        }
    }
    json += QLatin1Char('"');
}

}  // namespace CommonTools
