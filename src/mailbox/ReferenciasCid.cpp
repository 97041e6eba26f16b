#include "mailbox/ReferenciasCid.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace ReferenciasCid {

QString nombrarPartes(const QString& html, const QList<QPair<QString, QString>>& partes) {
    QList<QPair<QString, QString>> orden;
    for (const auto& p : partes)
        if (!p.first.trimmed().isEmpty() && !p.second.isEmpty()) orden << p;
    if (orden.isEmpty() || !html.contains(QLatin1String("cid:"), Qt::CaseInsensitive)) return html;
    // The longest identifier first: "a1" must not be taken for the start of "a12".
    std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QString r = html;
    for (const auto& [id, nombre] : std::as_const(orden)) {
        // The whole identifier, as a value of an attribute or of url(): it starts and ends where
        // the value does, so the same words in the text stay as they are.
        const QRegularExpression referencia(QStringLiteral("(?<=[\"'=(])cid:") + QRegularExpression::escape(id.trimmed()) +
                                                QStringLiteral("(?=[\"'\\s)>]|$)"),
                                            QRegularExpression::CaseInsensitiveOption);
        r.replace(referencia, QString::fromLatin1(QUrl::toPercentEncoding(nombre)));
    }
    return r;
}

}  // namespace ReferenciasCid
