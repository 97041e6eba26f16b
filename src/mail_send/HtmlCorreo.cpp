/*
 * Turns typed text and stored colour numbers into HTML for outgoing mail. The two text converters
 * are independent: one escapes character by character and yields a whole document, the other
 * leaves the escaping to CompactHtml and yields a single block.
 */
#include "mail_send/HtmlCorreo.h"

#include "htmleditor/CompactHtml.h"

QString TextoAHtml(QString& cuerpo) {
    QString html;
    html.reserve(cuerpo.size() + 16);
    for (qsizetype i = 0; i < cuerpo.size(); ++i) {
        const QChar c = cuerpo.at(i);
        switch (c.unicode()) {
        case '\r':
            html += QLatin1String("<BR>");
            break;
        case '\n':
            if (i == 0 || cuerpo.at(i - 1) != QLatin1Char('\r')) html += QLatin1String("<BR>");
            html += c;
            break;
        case '&':
            html += QLatin1String("&amp;");
            break;
        case '<':
            html += QLatin1String("&lt;");
            break;
        case '>':
            html += QLatin1String("&gt;");
            break;
        default:
            html += c;
        }
    }
    // Written back after the loop, which still reads it; a second call on the same string would
    // escape the ampersands of its entities again.
    cuerpo = html;
    return QStringLiteral("<HTML><BODY>") + html + QStringLiteral("</BODY></HTML>");
}

QString TextoComoHtml(const QString& texto) {
    if (texto.isEmpty()) return {};
    return QStringLiteral("<div style=\"white-space:pre-wrap\">") + CompactHtml::bodyOfText(texto) +
           QStringLiteral("</div>");
}

QString ColorAHtml(const QString& color) {
    bool ok = false;
    qint64 numero = color.trimmed().toLongLong(&ok);
    // Text such as "255.0" fails as an integer and is read as a double, its fraction dropped.
    if (!ok) numero = static_cast<qint64>(color.trimmed().toDouble(&ok));
    if (!ok) numero = 0;
    // The stored number is blue-green-red; the page wants red-green-blue.
    const QString bgr = QString::number(static_cast<quint32>(numero) & 0xFFFFFFu, 16).toUpper().rightJustified(6, u'0');
    // 33023 is 80FF, padded to 0080FF; its pairs taken from the end give #FF8000.
    return QLatin1Char('#') + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2);
}
