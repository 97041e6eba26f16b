/*
 * Copies a page's HTML, adding "#" to bare six-digit colours inside tags and leaving the text
 * between tags untouched. One expression finds the tags, a second edits the attributes within
 * each, and `desde` marks how far the source has been copied.
 */
#include "richtext/ColoresHtml.h"

#include <QRegularExpression>

namespace {

// A tag, and inside it a COLOR or BGCOLOR of six hex digits, bare or quoted, with no "#".
const QRegularExpression kEtiqueta(QStringLiteral("<[A-Za-z][^>]*>"));
// Group 1 is the attribute up to its opening quote, group 2 that quote or nothing, group 3 the
// digits. The lookahead wants the same quote again and then the end of the value, so "#aeaaea" or
// a value of seven digits does not match, and running the function twice adds no second "#".
const QRegularExpression kColor(QStringLiteral("(\\b(?:bg)?color\\s*=\\s*([\"']?))([0-9A-Fa-f]{6})(?=\\2(?:[\\s/>]|$))"),
                                QRegularExpression::CaseInsensitiveOption);

}  // namespace

QString ColoresParaQt(const QString& html) {
    QString salida;
    salida.reserve(html.size() + 64);
    qsizetype desde = 0;
    for (auto it = kEtiqueta.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString etiqueta = m.captured(0);
        // Skipping leaves `desde` where it was, so this tag is copied later along with the text
        // around it.
        if (!etiqueta.contains(QLatin1String("color"), Qt::CaseInsensitive)) continue;
        salida += QStringView(html).mid(desde, m.capturedStart(0) - desde);
        // The closing quote is only looked at, not matched, so it survives the replacement.
        salida += etiqueta.replace(kColor, QStringLiteral("\\1#\\3"));
        // In "<p>a<td bgcolor=aeaaea>b" the td tag spans 4 to 23: "<p>a" is copied, then the
        // edited tag, and the copy resumes at 23 with "b".
        desde = m.capturedEnd(0);
    }
    // The rest after the last edited tag, or the whole page when none had a colour.
    salida += QStringView(html).mid(desde);
    return salida;
}
