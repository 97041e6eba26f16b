/*
 * Text checks on one URL or file reference at a time, with no state kept between calls. Two
 * functions read a raw value, one spots a leading pair of slashes, and two deal with names
 * relative to a folder. Both name functions first refuse a broken percent escape, and
 * nombreEnCarpeta puts its resolved result through nombrePropio before returning it.
 */
#include "mail_send/UrlLeida.h"

#include <QUrl>

#include <cctype>

namespace UrlLeida {

// "Java Script:x" gives "javascript". "a/b:c" gives "", because the "/" ends the search before the
// colon is reached, and so does text with no colon.
QString esquema(const QString& valor) {
    QString limpio;
    for (const QChar c : valor) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) continue;
        limpio += c;
    }
    // [A-Za-z][A-Za-z0-9+.-]* then ":"; read by hand, so no expression can give up on it.
    const auto letra = [](QChar c) { return c.unicode() < 128 && std::isalpha(c.unicode()); };
    if (limpio.isEmpty() || !letra(limpio.at(0))) return {};
    for (qsizetype i = 1; i < limpio.size(); ++i) {
        const QChar c = limpio.at(i);
        if (c == QLatin1Char(':')) return limpio.left(i).toLower();
        if (!letra(c) && !(c.unicode() < 128 && std::isdigit(c.unicode())) && c != QLatin1Char('+') &&
            c != QLatin1Char('.') && c != QLatin1Char('-'))
            return {};
    }
    return {};
}

// Unlike esquema, this keeps inner spaces. Trimming comes last, so a blank that stood behind a
// removed control character goes too.
QString valorEscrito(const QString& valor) {
    QString r;
    r.reserve(valor.size());
    for (const QChar c : valor) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        r += c;
    }
    return r.trimmed();
}

bool deOtraMaquina(const QString& v) {
    const auto barra = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    return v.size() >= 2 && barra(v.at(0)) && barra(v.at(1));
}

namespace {
// Whether every "%" begins an escape.
bool escapesEnteros(const QString& v) {
    // "100%" fails because hex() treats a position past the end as no digit.
    for (qsizetype i = v.indexOf(QLatin1Char('%')); i >= 0; i = v.indexOf(QLatin1Char('%'), i + 1)) {
        const auto hex = [&](qsizetype k) {
            return k < v.size() && v.at(k).unicode() < 128 && std::isxdigit(v.at(k).unicode());
        };
        if (!hex(i + 1) || !hex(i + 2)) return false;
    }
    return true;
}
}  // namespace

// Any ".." segment is refused, even in "a/../b", which would stay inside; nombreEnCarpeta resolves
// those first. An empty name passes, so callers must test for it.
bool nombrePropio(const QString& v) {
    if (!escapesEnteros(v)) return false;
    // "%2e%2e/x" looks harmless as written and is caught only in its decoded form, "../x".
    for (const QString& forma : {v, QUrl::fromPercentEncoding(v.toUtf8())}) {
        if (forma.startsWith(QLatin1Char('/')) || forma.startsWith(QLatin1Char('\\')) ||
            forma.contains(QLatin1Char(':')) || forma.contains(QChar(0)))
            return false;
        QString parte;
        // The index runs one past the end so that the last segment is tested as well, as in
        // "a/..".
        for (qsizetype i = 0; i <= forma.size(); ++i) {
            if (i < forma.size() && forma.at(i) != QLatin1Char('/') && forma.at(i) != QLatin1Char('\\')) {
                parte += forma.at(i);
                continue;
            }
            if (parte.trimmed() == QLatin1String("..")) return false;
            parte.clear();
        }
    }
    return true;
}

QString nombreEnCarpeta(const QString& valor) {
    if (!escapesEnteros(valor)) return {};
    QString leido = QUrl::fromPercentEncoding(valor.toUtf8());
    leido.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (leido.startsWith(QLatin1Char('/'))) return {};
    QStringList partes;
    for (const QStringView parte : QStringView(leido).split(QLatin1Char('/'))) {
        if (parte.isEmpty() || parte == QLatin1String(".")) continue;
        if (parte == QLatin1String("..")) {
            // With no segment left to take back, this ".." would climb out of the folder.
            if (partes.isEmpty()) return {};
            partes.removeLast();
            continue;
        }
        partes.append(parte.toString());
    }
    // "%252e%252e/x" arrives here as "%2e%2e/x"; nombrePropio decodes it again to "../x" and the
    // answer is "".
    const QString nombre = partes.join(QLatin1Char('/'));
    // Checked once more as a name of its own: decoded a second time, it must not leave either.
    return !nombre.isEmpty() && nombrePropio(nombre) ? nombre : QString();
}

}  // namespace UrlLeida
